// Timed input scripts: parse, then inject every step as the runner would.
#include "FuzzSupport.h"
#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& host = fuzz::Host("input");
  InputScript script;
  std::string error;
  if (!script.Parse(fuzz::Bytes(data, size), error)) return 0;
  engine::InputState& input = host.GetInput();
  int applied = 0;
  for (const auto& step : script.Steps()) {
    script.Apply(step.frame, input);
    if (++applied > 1000) break;
  }
  host.Step();
  return 0;
}
