#include "engine/host/sdl/SdlHost.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <vector>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <epoxy/gl.h>

#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchPhases.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/sdl/TtfFont.h"

namespace engine {

namespace {

KeyCode MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_F1: return KeyCode::F1;
    default: return KeyCode::None;
  }
}

#ifdef __EMSCRIPTEN__
SdlHost* gWebHost = nullptr;  // the page's one window
#endif

double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Sleeps until `deadline` (seconds on Now's clock): coarse sleep, then a short spin.
void WaitUntil(double deadline) {
  for (;;) {
    double left = deadline - Now();
    if (left <= 0) return;
    if (left > 0.002)
      SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    else
      SDL_Delay(0);
  }
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::Create(EngineConfig config, const WindowConfig& window, std::string& error) {
  // Touches stay touches and the mouse stays the mouse: no synthetic duplicates either way.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return nullptr;
  }
  LaunchPhases::Mark("sdl");
  // With no display SDL falls back to drivers that draw nowhere; a window nobody can see is a
  // mistake unless asked for by name (SDL_VIDEODRIVER).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") && !(asked && *asked)) {
    error = "no display available (SDL found only its '" + std::string(driver) + "' video driver)";
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<SdlHost> host(new SdlHost());
  host->windowConfig_ = window;
  // The sound device opens while the window and GL come up: both are slow, neither needs the
  // other. The result is held after the host, so a failed start drops a device before SDL quits.
#ifdef __EMSCRIPTEN__
  // No threads on the web: the browser's sound opens here, on the main thread (it starts silent
  // until the page's first touch lets it play).
  std::unique_ptr<SdlAudioBackend> webAudio = SdlAudioBackend::Open(true);
#else
  std::promise<std::unique_ptr<SdlAudioBackend>> opened;
  std::future<std::unique_ptr<SdlAudioBackend>> audio = opened.get_future();
  host->audioThread_ = std::thread([opened = std::move(opened)]() mutable {
    auto backend = SdlAudioBackend::Open(false);
    const bool failed = !backend;
    opened.set_value(std::move(backend));
    if (failed) SdlAudioBackend::ShutFailedOpen();
    // SDL keeps per-thread state (its error text) that only its own threads free on exit.
    SDL_TLSCleanup();
  });
#endif

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, window.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, window.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, window.gles ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  // A portrait window that fits the desktop: shrink both sides alike on a short screen.
  int w = window.width, h = window.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h) {
    float k = static_cast<float>(usable.h) / static_cast<float>(h);
    if (k > 0.3f) {
      w = static_cast<int>(static_cast<float>(w) * k);
      h = static_cast<int>(static_cast<float>(h) * k);
    }
  }
  host->window_ = SDL_CreateWindow(window.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!host->window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return nullptr;
  }
  LaunchPhases::Mark("window");
  host->context_ = SDL_GL_CreateContext(host->window_);
  if (!host->context_) {
    error = std::string(window.gles ? "no OpenGL ES 3.0 context (" : "no OpenGL 3.3 core context (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_GL_MakeCurrent(host->window_, host->context_);
  LaunchPhases::Mark("gl context");

  host->vsyncAsked_ = window.vsync && !window.uncapped && SDL_GL_SetSwapInterval(1) == 0;
  if (window.uncapped) SDL_GL_SetSwapInterval(0);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 30 && mode.refresh_rate <= 240)
    host->frameTarget_ = 1.0 / mode.refresh_rate;
  host->pace_ = !window.uncapped && !host->vsyncAsked_;

  // The data folder: flag, then environment, then SDL's per-user folder for the app.
  if (config.dataDir.empty()) {
    const char* env = std::getenv("RUNNER_DATA_DIR");
    if (!env || !*env) {
      if (char* pref = SDL_GetPrefPath("runner-kit", "runner")) {
        config.dataDir = pref;
        SDL_free(pref);
      }
    }
  }
  config.headless = false;
  host->RefreshSize();
  config.screenWidth = host->metrics_.drawableWidth;
  config.screenHeight = host->metrics_.drawableHeight;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) config.dpi = ddpi;
  host->engine_ = std::make_unique<Engine>(config);
  host->RefreshSize();  // the engine now knows the game's shape: the viewport within the window
  LaunchPhases::Mark("engine");

  InstallTtfFonts(host->engine_->Config().assetsDir);
  LaunchPhases::Mark("fonts");
  host->renderer_ = std::make_unique<gl::GlRenderer>(window.gles, window.msaaSamples);
  host->renderer_->SetDrawableSize(host->metrics_.drawableWidth, host->metrics_.drawableHeight);
  host->engine_->System<RenderSystem>().SetBackend(host->renderer_.get());
  LaunchPhases::Mark("renderer");
  // Last, so the shaders compile while the device may still be opening; nothing plays before.
#ifdef __EMSCRIPTEN__
  InstallSdlAudioBackend(std::move(webAudio));
  gWebHost = host.get();
#else
  InstallSdlAudioBackend(audio.get());  // without a device the silent backend stays (one log line)
#endif
  LaunchPhases::Mark("audio");
  Log::Info("host", "window ", host->metrics_.windowWidth, "x", host->metrics_.windowHeight, ", drawable ",
            host->metrics_.drawableWidth, "x", host->metrics_.drawableHeight, ", game ", Screen::Width(), "x",
            Screen::Height(), ", ", host->renderer_->Samples(), "x multisampling, ",
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", GL ",
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return host;
}

SdlHost::~SdlHost() {
#ifdef __EMSCRIPTEN__
  if (gWebHost == this) gWebHost = nullptr;
#endif
  if (engine_) {
    if (auto* rs = engine_->FindSystem<RenderSystem>()) rs->SetBackend(nullptr);
    engine_.reset();  // scene objects may still hold GPU-free data only; the backend goes next
  }
  UninstallTtfFonts();  // texts are gone with the engine; their fonts may go now
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (audioThread_.joinable()) audioThread_.join();
  SDL_Quit();
}

void SdlHost::RefreshSize() {
  SDL_GetWindowSize(window_, &metrics_.windowWidth, &metrics_.windowHeight);
  SDL_GL_GetDrawableSize(window_, &metrics_.drawableWidth, &metrics_.drawableHeight);
  if (engine_) {
    Screen::SetSize(metrics_.drawableWidth, metrics_.drawableHeight);
    ScreenRect v = Screen::GameViewport();
    metrics_.viewportX = v.x;
    metrics_.viewportY = v.y;
  }
  if (renderer_) renderer_->SetDrawableSize(metrics_.drawableWidth, metrics_.drawableHeight);
}

int SdlHost::FingerSlot(int64_t fingerId, bool create) {
  if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
  if (!create) return -1;
  int slot = 0;
  for (;; ++slot) {
    bool used = mouseDown_ && slot == 0;
    for (auto& [id, s] : fingers_) used = used || s == slot;
    if (!used) break;
  }
  fingers_[fingerId] = slot;
  return slot;
}

void SdlHost::DeliverFocus(bool focused) { SetFocus(focused); }

void SdlHost::SetFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  if (!focused) {
    // A finger held while the app leaves never comes up: cancel it.
    InputState& in = engine_->GetInput();
    if (mouseDown_) in.InjectTouchCancel(0);
    for (auto& [id, slot] : fingers_) in.InjectTouchCancel(slot);
    mouseDown_ = false;
    fingers_.clear();
  }
  engine_->DeliverApplicationFocus(focused);
}

void SdlHost::HandleEvent(const SDL_Event& e) {
  InputState& in = engine_->GetInput();
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: closeRequested_ = true; break;
    case SDL_APP_WILLENTERBACKGROUND: SetFocus(false); break;
    case SDL_APP_DIDENTERFOREGROUND: SetFocus(true); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: SetFocus(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetFocus(true); break;
#ifdef __EMSCRIPTEN__
        // A browser tab put away or brought back: as a phone app sent to the background.
        case SDL_WINDOWEVENT_HIDDEN: SetFocus(false); break;
        case SDL_WINDOWEVENT_SHOWN: SetFocus(true); break;
#endif
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: RefreshSize(); break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
        mouseDown_ = true;
        in.InjectTouchDown(0, WindowPointToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), metrics_));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
        in.InjectTouchMove(0, WindowPointToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), metrics_));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        in.InjectTouchUp(0, WindowPointToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), metrics_));
      }
      break;
    case SDL_FINGERDOWN:
      in.InjectTouchDown(FingerSlot(e.tfinger.fingerId, true), NormalizedPointToPixels(e.tfinger.x, e.tfinger.y, metrics_));
      break;
    case SDL_FINGERMOTION:
      if (int slot = FingerSlot(e.tfinger.fingerId, false); slot >= 0)
        in.InjectTouchMove(slot, NormalizedPointToPixels(e.tfinger.x, e.tfinger.y, metrics_));
      break;
    case SDL_FINGERUP:
      if (int slot = FingerSlot(e.tfinger.fingerId, false); slot >= 0) {
        in.InjectTouchUp(slot, NormalizedPointToPixels(e.tfinger.x, e.tfinger.y, metrics_));
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat)
        if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) in.InjectKeyDown(k);
      break;
    case SDL_KEYUP:
      if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) in.InjectKeyUp(k);
      break;
    case SDL_TEXTINPUT: in.InjectText(e.text.text); break;
    default: break;
  }
}

int SdlHost::Run(int maxFrames, const std::function<void()>& afterLast) {
  BeginRun(maxFrames, afterLast);
  while (Tick()) Pace();
  return EndRun();
}

int SdlHost::Run(int maxFrames, const std::function<void(int)>& beforeFrame, const std::function<void()>& afterLast) {
  CallbackStepHook hook;
  hook.beforeFrame = [&](int frame, Engine&) { beforeFrame(frame); };
  engine_->SetStepHook(&hook);
  const int frames = Run(maxFrames, afterLast);
  engine_->SetStepHook(nullptr);
  return frames;
}

void SdlHost::BeginRun(int maxFrames, std::function<void()> afterLast) {
  maxFrames_ = maxFrames;
  afterLast_ = std::move(afterLast);
  runStart_ = lastFrameStart_ = deadline_ = Now();
  swapIntervals_.clear();
  engine_->SetStepLimit(maxFrames);
  engine_->SetPresent([this] {
    if (afterLast_ && maxFrames_ > 0 && engine_->StepsRun() >= maxFrames_) afterLast_();
    // The first frames of the start, each as its step and its swap (where a software rasteriser
    // does the drawing); whoever knows when the start screen is up reports the phases, else they
    // are reported after these frames.
    constexpr int kLaunchFrames = 10;
    const int frame = engine_->StepsRun();
    if (frame <= kLaunchFrames) LaunchPhases::Mark("frame " + std::to_string(frame));
    SDL_GL_SwapWindow(window_);
    if (frame <= kLaunchFrames) {
      LaunchPhases::Mark("swap");
      if (frame == kLaunchFrames) LaunchPhases::Report("the first frames were on screen");
    }
  });
}

bool SdlHost::Tick() {
  if (closeRequested_ || !engine_->KeepStepping()) return false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  if (closeRequested_) return false;

  frameStart_ = Now();
  const bool first = engine_->StepsRun() == 0;
  float delta = windowConfig_.fixedDelta > 0 ? windowConfig_.fixedDelta
                : first                      ? static_cast<float>(frameTarget_)
                                             : static_cast<float>(frameStart_ - lastFrameStart_);
  lastFrameStart_ = frameStart_;
  const bool more = engine_->Step(FrameInput{delta});
  const RenderStats& drawn = engine_->System<RenderSystem>().LastStats();
  stats_.drawCalls += drawn.drawCalls;
  stats_.triangles += drawn.triangles;
  for (int p = 0; p < static_cast<int>(RenderPass::Count); ++p) {
    stats_.passes[p].drawCalls += drawn.passes[p].drawCalls;
    stats_.passes[p].triangles += drawn.passes[p].triangles;
  }
  double frameEnd = Now();
  stats_.workSeconds += frameEnd - frameStart_;

  // A swap that returns at once means vsync is not really there (software GL, some
  // compositors): fall back to pacing at the display rate ourselves.
  if (vsyncAsked_ && !pace_ && swapIntervals_.size() < 30) {
    swapIntervals_.push_back(frameEnd - frameStart_);
    if (swapIntervals_.size() == 30) {
      std::sort(swapIntervals_.begin(), swapIntervals_.end());
      if (swapIntervals_[15] < frameTarget_ * 0.5) {
        pace_ = true;
        Log::Debug("host", "vsync does not wait; pacing frames at ", 1.0 / frameTarget_, " Hz");
      }
    }
  }
  return more && !closeRequested_;
}

void SdlHost::Pace() {
  // Nothing was on screen before the first frame: the display rate counts from when it is shown,
  // not from the start of the loop, so it never waits for a slot of its own.
  if (pace_ && engine_->StepsRun() > 1) {
    const double frameEnd = Now();
    deadline_ += frameTarget_;
    if (deadline_ < frameEnd - frameTarget_) deadline_ = frameEnd;  // fell behind: do not race to catch up
    WaitUntil(deadline_);
  } else {
    deadline_ = Now();
  }
}

int SdlHost::EndRun() {
  stats_.frames = engine_->StepsRun();
  stats_.seconds = Now() - runStart_;
  stats_.vsync = vsyncAsked_ && !pace_;
  engine_->SetPresent({});
  afterLast_ = {};
  NotifyQuit();
  return stats_.frames;
}

void SdlHost::Redraw() {
  engine_->System<RenderSystem>().OnRender();
}

bool SdlHost::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  return renderer_ && renderer_->ReadPixels(width, height, rgba);
}

void SdlHost::NotifyQuit() {
  if (quitNotified_) return;
  quitNotified_ = true;
  // Said as quitting first: a listener that would hold the game for a comeback knows there is none.
  engine_->App().RequestQuit();
  engine_->DeliverApplicationFocus(false);
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The page calls this as it is hidden or shown: a hidden page gets no frames, so the focus change
// (the run paused, the save written) is delivered at once, not when the page comes back.
extern "C" EMSCRIPTEN_KEEPALIVE void runner_page_visible(int visible) {
  if (engine::gWebHost) engine::gWebHost->DeliverFocus(visible != 0);
}
#endif
