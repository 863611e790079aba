/*
 * Drives the player from SDL start-up to exit. open() builds either a window with a GL context or
 * an events-only null backend, and most methods later branch on which of the two exists. run()
 * then repeats one fixed sequence: scripted events enter SDL's queue, the queue is drained to the
 * listeners, the component, step routines and hooks run, captures are taken, and the back buffer
 * is swapped. frame_ ties these together, since scripts, screenshots and state dumps are all
 * matched against it. close() tears down in reverse order and also runs from the destructor.
 */
#include "host/runtime.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "host/frame_pacer.h"
#include "host/gl.h"
#include "host/log.h"
#include "host/null_graphics.h"

namespace host {

Runtime* Runtime::sCurrent = nullptr;

namespace {
// Script touches come from a touch device of our own, so they never mix with real ones.
constexpr SDL_TouchID kScriptTouchDevice = 0x4f52564c;
constexpr float kVirtualWidth = 960.0f;
constexpr float kVirtualHeight = 540.0f;
// The game's target frame rate, to which windowed runs are paced.
constexpr double kTargetFrameRate = 60.0;

// Reads a monotonic clock, so a change of the system time cannot disturb pacing. The epoch is
// arbitrary; only differences between two calls mean anything.
double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Offscreen and dummy video drivers have no display to pace to.
bool hasDisplay() {
  // SDL returns null while no video driver is initialised, as on the null backend, and that counts
  // as having no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
}  // namespace

Runtime::Runtime() {
  // Registered first, so input_ is already up to date when listeners added later see the same
  // event.
  addEventListener([this](const SDL_Event& e) { input_.handleEvent(e); });
}

Runtime::~Runtime() { close(); }

// Succeeds at once when already open, and the new settings are then ignored. Failures after the
// window exists go through close(), which copes with a half-built state, so open() may be tried
// again.
bool Runtime::open(const WindowSettings& settings) {
  if (window_ || nullOpen_) return true;
  if (settings.nullGraphics) {
    // Events only: scripted input still arrives through the event queue.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
      error_ = std::string("cannot start the event system: ") + SDL_GetError();
      return false;
    }
    nullOpen_ = true;
    nullWidth_ = settings.width;
    nullHeight_ = settings.height;
    NullGraphics::setActive(true);
    log("host: null graphics backend");
    return true;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error_ = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                             settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    // close() calls SDL_Quit only when there is a window, so this path has to shut SDL down
    // itself.
    SDL_Quit();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error_ = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    close();
    return false;
  }
  // Entry points can be looked up only with a current context, which SDL_GL_CreateContext has just
  // provided. No gl() call may come before this.
  if (const char* missing = loadGl()) {
    error_ = std::string("the OpenGL driver lacks ") + missing;
    close();
    return false;
  }
  GLint major = 0, minor = 0;
  gl().GetIntegerv(GL_MAJOR_VERSION, &major);
  gl().GetIntegerv(GL_MINOR_VERSION, &minor);
  const char* version = reinterpret_cast<const char*>(gl().GetString(GL_VERSION));
  glVersion_ = version ? version : "";
  // Checks what the driver really gave: 3.2 is refused, while 3.3 and 4.1 pass.
  if (major < 3 || (major == 3 && minor < 3)) {
    error_ = "cannot create an OpenGL 3.3 core context: the driver gives " + glVersion_;
    close();
    return false;
  }
  SDL_GL_SetSwapInterval(0);  // run() turns vsync on for the runs it paces
  log("host: OpenGL " + glVersion_);
  return true;
}

// May be called repeatedly or after a failed open(), because each step tests its own state. Window
// state goes first, since its GL objects need the living context, and the context goes before its
// window.
void Runtime::close() {
  windowState_.clear();
  if (nullOpen_) {
    nullOpen_ = false;
    NullGraphics::setActive(false);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  if (context_) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }
  if (sCurrent == this) sCurrent = nullptr;
}

// On high-density displays this can exceed the width asked for in open(), because it counts pixels
// and not window units. Without any backend open it is 0.
int Runtime::windowWidth() const {
  if (nullOpen_) return nullWidth_;
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Runtime::windowHeight() const {
  if (nullOpen_) return nullHeight_;
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

// Takes window units, not the pixels windowWidth() reports. The null backend keeps the size it was
// opened with.
void Runtime::setWindowSize(int width, int height) {
  if (window_) SDL_SetWindowSize(window_, width, height);
}

// Pushes the events of the current frame and moves next past them, so the script must be sorted by
// frame. At frame 5 with events at 5, 5 and 8, two are pushed and next stays on the third. An
// event for an earlier frame is consumed without being sent.
void Runtime::injectScriptEvents(const InputScript& script, size_t& next) {
  while (next < script.events.size() && script.events[next].frame <= frame_) {
    const ScriptEvent& e = script.events[next++];
    if (e.frame < frame_) continue;
    SDL_Event ev;
    // SDL_Event is a union, and listeners may read fields that the cases below do not set; zeroing
    // gives those a defined value.
    std::memset(&ev, 0, sizeof ev);
    ev.common.timestamp = SDL_GetTicks();
    switch (e.kind) {
      case ScriptEvent::Kind::KeyDown:
      case ScriptEvent::Kind::KeyUp:
        ev.type = e.kind == ScriptEvent::Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = e.kind == ScriptEvent::Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.scancode = static_cast<SDL_Scancode>(e.code);
        // The key symbol follows from the scancode through the current keyboard layout, so scripts
        // only need to name scancodes.
        ev.key.keysym.sym = SDL_GetKeyFromScancode(ev.key.keysym.scancode);
        ev.key.windowID = window_ ? SDL_GetWindowID(window_) : 0;
        break;
      case ScriptEvent::Kind::PadDown:
      case ScriptEvent::Kind::PadUp:
        ev.type = e.kind == ScriptEvent::Kind::PadDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        ev.cbutton.which = -1;  // the scripted pad, never a real device
        ev.cbutton.button = static_cast<Uint8>(e.code);
        ev.cbutton.state = e.kind == ScriptEvent::Kind::PadDown ? SDL_PRESSED : SDL_RELEASED;
        break;
      case ScriptEvent::Kind::TouchDown:
      case ScriptEvent::Kind::TouchMove:
      case ScriptEvent::Kind::TouchUp:
        ev.type = e.kind == ScriptEvent::Kind::TouchDown   ? SDL_FINGERDOWN
                  : e.kind == ScriptEvent::Kind::TouchMove ? SDL_FINGERMOTION
                                                           : SDL_FINGERUP;
        ev.tfinger.touchId = kScriptTouchDevice;
        ev.tfinger.fingerId = e.finger;
        // Normalised to the virtual screen; the input layer maps it back to 960 x 540.
        ev.tfinger.x = e.hasPosition ? e.x / kVirtualWidth : -1.0f;
        // A script position of (480, 135) becomes (0.5, 0.25). Events without a position carry -1,
        // which lies outside the normal 0 to 1 range and so cannot be confused with a real point.
        ev.tfinger.y = e.hasPosition ? e.y / kVirtualHeight : -1.0f;
        ev.tfinger.pressure = 1.0f;
        break;
      case ScriptEvent::Kind::Quit:
        ev.type = SDL_QUIT;
        break;
    }
    // SDL copies the event into its queue, so the local may go out of scope. run() polls right
    // afterwards, which delivers it within the same frame.
    SDL_PushEvent(&ev);
  }
}

// Listeners and frame hooks draw ids from one counter, so an id is unique across both lists.
// Removing an unknown id does nothing.
int Runtime::addEventListener(EventListener listener) {
  listeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void Runtime::removeEventListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

int Runtime::addFrameHook(FramePhase phase, FrameHook hook) {
  frameHooks_.push_back({nextListenerId_, phase, std::move(hook)});
  return nextListenerId_++;
}

void Runtime::removeFrameHook(int id) {
  std::erase_if(frameHooks_, [id](const Hook& h) { return h.id == id; });
}

// Since the loop walks the copy, a hook removed during the phase still runs this once, and one
// added for the same phase first runs at the next call.
void Runtime::runFrameHooks(FramePhase phase) {
  // A copy, so a hook may add or remove hooks.
  std::vector<Hook> hooks = frameHooks_;
  for (const Hook& h : hooks)
    if (h.phase == phase) h.fn(dt_);
}

// Drains the whole queue, even after a quit event. The loop walks the live listener list, unlike
// runFrameHooks(), so a listener must not add or remove listeners while it handles an event.
void Runtime::pollEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) quitRequested_ = true;
    for (auto& l : listeners_) l.second(ev);
  }
}

std::vector<uint8_t> Runtime::readPixels(int& width, int& height) const {
  width = windowWidth();
  height = windowHeight();
  if (!window_) {
    // Nothing is drawn on the null backend: no picture to read.
    width = height = 0;
    return {};
  }
  std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
  // A window without drawable area gives an empty picture, which writePng() then rejects.
  if (rows.empty()) return rows;
  GlFunctions& g = gl();
  g.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The finished frame is in the back buffer only until the swap, whose aftermath is undefined, so
  // run() captures before it swaps.
  g.ReadBuffer(GL_BACK);
  g.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's rows go bottom up; pictures go top down.
  std::vector<uint8_t> flipped(rows.size());
  // With a height of 540, output row 0 is copied from GL row 539 and output row 539 from GL row 0.
  size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(&flipped[static_cast<size_t>(y) * stride], &rows[static_cast<size_t>(height - 1 - y) * stride], stride);
  return flipped;
}

bool Runtime::writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  // The buffer must hold at least four bytes per pixel; the cast makes the product size_t, so
  // large pictures do not overflow int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool Runtime::writeText(const std::string& path, const std::string& text) {
  // Cleared so that a caller reporting errno does not show a stale error from some earlier call.
  errno = 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int writeErrno = errno;
  // Buffered data may reach the disk only here, so a failing close counts as a failed write. It
  // can also overwrite errno, which is why the write's own error was saved and is put back below.
  const bool closed = std::fclose(f) == 0;
  if (!written && writeErrno != 0) errno = writeErrno;
  return written && closed;
}

void Runtime::boundFramesInFlight() {
  // A driver may queue the work of every frame that nothing waits for (offscreen, without
  // vsync, thousands of frames a second): memory then grows for as long as the run lasts.
  // Each frame leaves a fence; the frame kFramesInFlight back must be done before the next.
  GlFunctions& g = gl();
  frameFences_.push_back(g.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  // With a limit of 2, the third frame's fence makes the list three long, and the first frame's
  // fence is waited for and deleted.
  while (frameFences_.size() > kFramesInFlight) {
    auto fence = static_cast<GLsync>(frameFences_.front());
    frameFences_.erase(frameFences_.begin());
    if (fence == nullptr) continue;
    // The flush bit makes sure the fence is submitted, as waiting on an unsent one could not
    // finish. The timeout caps the stall at one second per fence, and the loop goes on whatever
    // the result.
    g.ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceTimeoutNs);
    g.DeleteSync(fence);
  }
}

void Runtime::releaseFrameFences() {
  for (void* fence : frameFences_)
    if (fence != nullptr) gl().DeleteSync(static_cast<GLsync>(fence));
  frameFences_.clear();
}

// Resets the frame count, quit flag and input, so one Runtime can do several runs. Both component
// and options must outlive the call, and options() exposes the latter until the loop ends.
int Runtime::run(Component& component, const Options& options, const InputScript* script) {
  sCurrent = this;
  options_ = &options;
  quitRequested_ = false;
  frame_ = 0;
  input_.reset();
  int status = 0;
  size_t nextEvent = 0;
  uint64_t last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());

  // A windowed run keeps to the game's frame rate: vsync where the driver gives it, and a
  // sleep to each frame's deadline (which costs nothing where vsync already waited, and paces
  // drivers that report vsync without waiting). Runs with a fixed frame time and offscreen
  // runs are tests and tools: they run as fast as they can.
  const bool paced = window_ && !options.fixedDt && hasDisplay();
  SDL_GL_SetSwapInterval(paced ? 1 : 0);
  FramePacer pacer(1.0 / kTargetFrameRate);

  component.start();
  // Started after component.start(), so loading time does not count against the first frame's
  // deadline.
  pacer.start(secondsNow());
  while (!quitRequested_) {
    if (script) injectScriptEvents(*script, nextEvent);
    pollEvents();
    // A quit seen here ends the run before update, so this frame is neither drawn nor counted.
    if (quitRequested_) break;

    uint64_t now = SDL_GetPerformanceCounter();
    // Frame 0 has no predecessor and takes a nominal 1/60 second, which also keeps the time spent
    // in start() out of dt. Later, 200,000 ticks at 10,000,000 per second give 0.02.
    double measured = frame_ == 0 ? 1.0 / 60.0 : static_cast<double>(now - last) / frequency;
    last = now;
    dt_ = static_cast<float>(options.fixedDt ? *options.fixedDt : measured);

    // Each frame starts on a black back buffer at the window's size.
    const bool drawing = window_ != nullptr;
    if (drawing) {
      GlFunctions& g = gl();
      g.BindFramebuffer(GL_FRAMEBUFFER, 0);
      g.Viewport(0, 0, windowWidth(), windowHeight());
      g.ClearColor(0, 0, 0, 1);
      g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    component.update(dt_);
    scheduler_.advance(StepWait::NextFrame);
    runFrameHooks(FramePhase::AfterUpdate);
    if (drawing) {
      GlFunctions& g = gl();
      // Updates and hooks may have left another framebuffer or viewport bound, and the GUI must
      // land on the whole window.
      g.BindFramebuffer(GL_FRAMEBUFFER, 0);
      g.Viewport(0, 0, windowWidth(), windowHeight());
    }
    component.onGui();
    scheduler_.advance(StepWait::EndOfFrame);
    runFrameHooks(FramePhase::EndOfFrame);

    // Captures come after the end-of-frame hooks and before the swap. A failure sets the exit
    // status but does not stop the run.
    for (const Screenshot& shot : options.screenshots) {
      if (shot.frame != frame_) continue;
      int w = 0, h = 0;
      std::vector<uint8_t> pixels = readPixels(w, h);
      errno = 0;
      if (!drawing) {
        std::fprintf(stderr, "orvel-player: no screenshot '%s' on the null graphics backend\n", shot.path.c_str());
        status = 1;
      } else if (!writePng(shot.path, pixels, w, h)) {
        std::fprintf(stderr, "orvel-player: cannot write the screenshot '%s' (%s)\n", shot.path.c_str(),
                     std::strerror(errno != 0 ? errno : EIO));
        status = 1;
      }
    }
    for (const StateDump& dump : options.states) {
      if (dump.frame != frame_) continue;
      if (!writeText(dump.path, component.stateJson(frame_) + "\n")) {
        std::fprintf(stderr, "orvel-player: cannot write the state '%s' (%s)\n", dump.path.c_str(),
                     std::strerror(errno != 0 ? errno : EIO));
        status = 1;
      }
    }
    if (drawing) {
      SDL_GL_SwapWindow(window_);
      boundFramesInFlight();
    }
    ++frame_;
    // A limit of 0 or less means no limit. Tested before the pacing, so the last frame does not
    // sleep.
    if (options.frames > 0 && frame_ >= options.frames) break;
    if (paced) {
      const double wait = pacer.frameEnded(secondsNow());
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
  }
  component.quit();
  scheduler_.clear();
  options_ = nullptr;
  // Fences belong to the GL context and are released here, while it still exists.
  if (window_) releaseFrameFences();
  for (const Screenshot& shot : options.screenshots) {
    // frame_ now equals the number of completed frames: after a limit of 10 the last was frame 9,
    // so a shot for frame 10 is reported as missed.
    if (shot.frame < frame_) continue;
    std::fprintf(stderr,
                 "orvel-player: the run ended after %d frames; frame %d was never drawn, so '%s' was not written\n",
                 frame_, shot.frame, shot.path.c_str());
    status = 1;
  }
  for (const StateDump& dump : options.states) {
    if (dump.frame < frame_) continue;
    std::fprintf(stderr,
                 "orvel-player: the run ended after %d frames; frame %d was never drawn, so '%s' was not written\n",
                 frame_, dump.frame, dump.path.c_str());
    status = 1;
  }
  return status;
}

}  // namespace host
