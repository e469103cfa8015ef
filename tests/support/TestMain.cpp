#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests check what they expect to be logged through LogCapture; the rest stays quiet.
  engine::Log::SetMinLevel(engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
