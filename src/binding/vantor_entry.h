#pragma once
// The window queries of the binding, and the seam through which the application's entry
// component is run by the host: EntryComponent is the host component; it makes the game's
// packaged resources known to the host stores and forwards the four hooks to the
// application's EntryHooks, so that nothing above the binding names the host.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/coroutine.h"

namespace host {
class ResourceSource;
}

namespace VantorGfx {
class Texture;
}

namespace Vantor {

class Entry {
 public:
  static int getMainWindowWidth();
  static int getMainWindowHeight();
  static float getMainWindowAspect();
  static void fullScreenMode(bool) {}
  static bool isFullScreenMode() { return false; }
  static bool isWindowActive() { return true; }
  static unsigned getGfxErrorFlag() { return 0; }
  static unsigned getSndErrorFlag() { return 0; }
  // Empties the static model placer's table and has the host unload, at the end of the
  // frame, the packaged models that nothing uses any more.
  static void gfxMemoryCleanup();
  // The host frame time in seconds x 60 / 1000.
  static float getFrameElapsed();
  static float getMramFreeSize() { return 67108864.0f; }
  static float getMramSize() { return 67108864.0f; }
  static std::string getDrawCallCount() { return "100"; }

  // ---- what the entry component reaches of the host ----
  // The command line the game sees: the program path, then the test-play words.
  static const std::vector<std::string>& getCommandLineArgs() { return sCommandLineArgs; }
  // Reads the asset index of the game's packaged resources into the packaged file system.
  // False when the game has no index (the file system is then empty).
  static bool initializeFileSystem();
  // Whether the run gives every frame the same time (--fixed-dt): the game then keeps its
  // budgets off the wall clock, so a run takes the same frames on every machine.
  static bool hasFixedFrameTime();
  // The seed of the run's random numbers (--seed), when one was given.
  static std::optional<std::uint64_t> getRandomSeed();
  // The host's frame time of the current frame, in seconds.
  static float getHostFrameTime();
  // Sets the host's render resolution (the window keeps its size).
  static void setResolution(int width, int height);
  // One line on the host log channel.
  static void hostLog(const std::string& line);
  // The host's name for the system language: "Japanese" when the locale is Japanese,
  // else "English".
  static std::string getSystemLanguage();
  // Runs a step routine on the host, advanced once per frame.
  static void startCoroutine(Coroutine routine);
  // The picture of the object "Main Camera" rendered into a new screen-size RGB texture;
  // null when there is no such camera.
  static std::unique_ptr<VantorGfx::Texture> captureMainCamera();
  // A new 1 x 1 texture whose one pixel is opaque black.
  static std::unique_ptr<VantorGfx::Texture> createBlackTexture();

  static inline std::vector<std::string> sCommandLineArgs;
  static inline const host::ResourceSource* sGameResources = nullptr;
  // Clears the command line and forgets the game's resources (their owner keeps them).
  static void reset() {
    sCommandLineArgs.clear();
    sGameResources = nullptr;
  }
};

// The application's side of the host's four hooks.
class EntryHooks {
 public:
  virtual ~EntryHooks() = default;
  virtual void Start() = 0;
  virtual void Update(float hostFrameTime) = 0;
  virtual void OnGUI() = 0;  // the repaint pass
  virtual void OnApplicationQuit() = 0;
  // The game's state after the draw of frame `frame` as one JSON object (the player's
  // --state); an application without a game reports only the frame.
  virtual std::string StateJson(int frame) { return "{\"frame\":" + std::to_string(frame) + "}"; }
};

}  // namespace Vantor
