#include "engine/physics/SolidSolver.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <future>
#include <system_error>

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

// What one attempt to load the module found. Made without logging, so it can run on a thread.
struct Loaded {
  SolidSolverFactory factory = nullptr;
  int64_t micros = -1;
  std::string reasons;
};

// Main thread only, except for the load itself when it runs in the background.
struct Module {
  bool started = false;  // a background load was started
  bool settled = false;  // its outcome was taken (and logged)
  std::future<Loaded> pending;
  SolidSolverFactory factory = nullptr;
  int64_t loadMicros = -1;
};

Module& TheModule() {
  static Module module;
  return module;
}

[[maybe_unused]] std::string BesideExecutable() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = '\0';
  return (std::filesystem::path(buf).parent_path() / ENGINE_SOLVER_MODULE_NAME).string();
}

#ifdef __EMSCRIPTEN__
}  // namespace
}  // namespace engine
// The web has no modules: the solver is linked in, and loading it is taking its address.
extern "C" engine::SolidSolver* engine_make_solid_solver(engine::PhysicsWorld&, size_t, size_t);
namespace engine {
namespace {
Loaded Load() {
  Loaded out;
  out.factory = &engine_make_solid_solver;
  out.micros = 0;
  return out;
}
#else
Loaded Load() {
  Loaded out;
  auto start = std::chrono::steady_clock::now();
  for (const std::string& path : {std::string(ENGINE_SOLVER_MODULE), BesideExecutable()}) {
    if (path.empty()) continue;
    std::string error;
    out.factory = OpenSolidSolverModule(path, error);
    if (out.factory) break;
    out.reasons += (out.reasons.empty() ? "" : "; ") + error;
  }
  if (out.factory)
    out.micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  return out;
}
#endif

}  // namespace

SolidSolverFactory OpenSolidSolverModule(const std::string& path, std::string& error) {
  // Functions are bound as they are first called (binding all of Bullet's now would double the
  // load); the tests run with LD_BIND_NOW, so a function the executable does not export fails
  // there. Kept open for the life of the process: the library's globals and code stay in use.
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : path + ": cannot be opened";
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

void StartLoadingSolidSolver() {
  Module& m = TheModule();
  if (m.started || m.settled) return;
#ifdef __EMSCRIPTEN__
  return;  // no threads there, and nothing to wait for
#endif
  try {
    m.pending = std::async(std::launch::async, Load);
    m.started = true;
  } catch (const std::system_error&) {
    // no thread to spare: it loads when it is first needed
  }
}

bool PreloadSolidSolver() {
  Module& m = TheModule();
  if (m.settled) return m.factory != nullptr;
  m.settled = true;
  Loaded loaded = m.started ? m.pending.get() : Load();
  m.factory = loaded.factory;
  if (!m.factory) {
    Log::Error("physics", "the solver module ", ENGINE_SOLVER_MODULE_NAME, " did not load (", loaded.reasons,
               "): dynamic bodies stay where they are");
    return false;
  }
  m.loadMicros = loaded.micros;
  Log::Info("physics", "solver module loaded in ", m.loadMicros / 1000.0, " ms", m.started ? " (in the background)" : "");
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
