#include <cstdio>

#include "app/RunnerOptions.h"

int RunWindowed(const RunnerOptions&) {
  std::fprintf(stderr, "runner: no window in this build yet; run with --headless\n");
  return 1;
}
