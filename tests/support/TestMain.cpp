#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests check what they expect to be logged through LogCapture; the rest stays quiet.
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  // A test's engine must end with nothing alive: whatever is left is named and fails the test.
  engine::Engine::SetLeakHandler([](const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& p : paths) list += "\n  " + p;
    ADD_FAILURE() << "the engine shut down with " << paths.size() << " object(s) alive:" << list;
  });
  return RUN_ALL_TESTS();
}
