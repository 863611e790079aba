#pragma once
// The host's window, GL context and frame loop. One Runtime exists while the player runs;
// the binding reaches it through Runtime::current().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/input_script.h"
#include "host/input_state.h"
#include "host/options.h"
#include "host/step_routine.h"

struct SDL_Window;
union SDL_Event;

namespace host {

// The four hooks of the entry component, called by the frame loop.
class Component {
 public:
  virtual ~Component() = default;
  virtual void start() {}                      // once, before the first frame
  virtual void update(float dt) { (void)dt; }  // once per frame, with the frame time in seconds
  virtual void onGui() {}                      // the GUI repaint pass, after update
  virtual void quit() {}                       // once, when the loop ends
  // The running game's state after the draw of frame `frame`, as one JSON object (--state).
  virtual std::string stateJson(int frame) { return "{\"frame\":" + std::to_string(frame) + "}"; }
};

struct WindowSettings {
  int width = 960;
  int height = 540;
  std::string title = "Orvel Player";
  // The null graphics backend (host/null_graphics.h): no window and no GL context; the
  // frames run, the events of a scripted input arrive, nothing is drawn or captured.
  bool nullGraphics = false;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Opens the window and a GL 3.3 (or later) core context. On failure returns false and
  // error() says what could not be made.
  bool open(const WindowSettings& settings = {});
  void close();
  bool isOpen() const { return window_ != nullptr || nullOpen_; }
  // Open on the null graphics backend.
  bool isNull() const { return nullOpen_; }
  const std::string& error() const { return error_; }

  // Runs frames until the frame limit of the options, a quit event or requestQuit().
  // Returns 0, or 1 when a screenshot or a state file could not be written or its frame
  // was never reached.
  int run(Component& component, const Options& options, const InputScript* script = nullptr);
  void requestQuit() { quitRequested_ = true; }

  // Frame state for the binding.
  int frameIndex() const { return frame_; }
  // The options of the run in progress; null outside run().
  const Options* options() const { return options_; }
  float frameTime() const { return dt_; }
  int windowWidth() const;  // drawable size in pixels
  int windowHeight() const;
  std::string glVersion() const { return glVersion_; }
  StepScheduler& scheduler() { return scheduler_; }
  void setWindowSize(int width, int height);

  // Listeners that see every SDL event of the frame (the input state hooks in here).
  // Returns an id for removeEventListener.
  using EventListener = std::function<void(const SDL_Event&)>;
  int addEventListener(EventListener listener);
  void removeEventListener(int id);
  // Keys, pointer, touches and pads as this run's events left them.
  InputState& input() { return input_; }
  const InputState& input() const { return input_; }

  // Host work of each frame beside the entry component: AfterUpdate hooks run after the
  // component's update and the step routines (scene components, animators, 3D drawing),
  // EndOfFrame hooks after the GUI pass (deferred destruction). Returns an id for
  // removeFrameHook.
  enum class FramePhase { AfterUpdate, EndOfFrame };
  using FrameHook = std::function<void(float dt)>;
  int addFrameHook(FramePhase phase, FrameHook hook);
  void removeFrameHook(int id);

  // Reads the current default framebuffer as tightly packed RGBA rows, top row first.
  std::vector<uint8_t> readPixels(int& width, int& height) const;
  static bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
  // Writes the text as the whole file; false (errno set) when it cannot.
  static bool writeText(const std::string& path, const std::string& text);

  static Runtime* current() { return sCurrent; }

  // Host objects that live as long as the window (GL objects among them): made on first
  // use, released by close() while the GL context still exists.
  template <class T>
  T& windowState() {
    std::shared_ptr<void>& slot = windowState_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  // Waits for the GL work of older frames, so queued work stays bounded.
  void boundFramesInFlight();
  void releaseFrameFences();
  static constexpr size_t kFramesInFlight = 2;
  static constexpr uint64_t kFenceTimeoutNs = 1'000'000'000;
  std::vector<void*> frameFences_;  // GLsync of the newest frames, oldest first

  void injectScriptEvents(const InputScript& script, size_t& next);
  void pollEvents();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool nullOpen_ = false;
  int nullWidth_ = 0;
  int nullHeight_ = 0;
  std::string error_;
  std::string glVersion_;
  bool quitRequested_ = false;
  const Options* options_ = nullptr;
  int frame_ = 0;
  float dt_ = 0;
  StepScheduler scheduler_;
  std::vector<std::pair<int, EventListener>> listeners_;
  struct Hook {
    int id;
    FramePhase phase;
    FrameHook fn;
  };
  std::vector<Hook> frameHooks_;
  void runFrameHooks(FramePhase phase);
  int nextListenerId_ = 1;
  InputState input_{this};
  std::unordered_map<std::type_index, std::shared_ptr<void>> windowState_;
  static Runtime* sCurrent;
};

}  // namespace host
