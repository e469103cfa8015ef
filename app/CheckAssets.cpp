#include <cstdio>

#include "app/RunnerOptions.h"

int RunCheckAssets(const std::string&) {
  std::fprintf(stderr, "runner: the asset checker is not built yet\n");
  return 1;
}
