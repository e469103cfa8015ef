#include "engine/physics/SolidSolver.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#ifndef ENGINE_SOLVER_MODULE
#define ENGINE_SOLVER_MODULE ""
#endif
#ifndef ENGINE_SOLVER_MODULE_NAME
#define ENGINE_SOLVER_MODULE_NAME "libengine_solver.so"
#endif

namespace engine {
namespace {

struct Module {
  bool tried = false;
  SolidSolverFactory factory = nullptr;
  int64_t loadMicros = -1;
};

Module& TheModule() {
  static Module module;
  return module;
}

std::string BesideExecutable() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = '\0';
  return (std::filesystem::path(buf).parent_path() / ENGINE_SOLVER_MODULE_NAME).string();
}

}  // namespace

SolidSolverFactory OpenSolidSolverModule(const std::string& path, std::string& error) {
  // Functions are bound as they are first called (binding all of Bullet's now would double the
  // load); the tests run with LD_BIND_NOW, so a function the executable does not export fails
  // there. Kept open for the life of the process: the library's globals and code stay in use.
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : "cannot be opened";
    return nullptr;
  }
  void* symbol = dlsym(handle, kSolidSolverFactoryName);
  if (!symbol) {
    error = path + ": has no " + kSolidSolverFactoryName;
    dlclose(handle);
    return nullptr;
  }
  return reinterpret_cast<SolidSolverFactory>(symbol);
}

bool PreloadSolidSolver() {
  Module& m = TheModule();
  if (m.tried) return m.factory != nullptr;
  m.tried = true;
  auto start = std::chrono::steady_clock::now();
  std::string reasons;
  for (const std::string& path : {std::string(ENGINE_SOLVER_MODULE), BesideExecutable()}) {
    if (path.empty()) continue;
    std::string error;
    m.factory = OpenSolidSolverModule(path, error);
    if (m.factory) break;
    reasons += (reasons.empty() ? "" : "; ") + error;
  }
  if (!m.factory) {
    Log::Error("physics", "the solver module ", ENGINE_SOLVER_MODULE_NAME, " did not load (", reasons,
               "): dynamic bodies stay where they are");
    return false;
  }
  m.loadMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  return true;
}

std::unique_ptr<SolidSolver> MakeSolidSolver(PhysicsWorld& world) {
  if (!PreloadSolidSolver()) return nullptr;
  SolidSolver* solver = TheModule().factory(world, sizeof(PhysicsWorld), sizeof(PhysicsWorld::Group));
  if (!solver)
    Log::Error("physics", "the solver module was built from other engine sources: dynamic bodies stay where they are");
  return std::unique_ptr<SolidSolver>(solver);
}

int64_t SolidSolverLoadMicros() { return TheModule().loadMicros; }

}  // namespace engine
