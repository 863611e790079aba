#pragma once
// The base of the game-wide owner: three virtual steps, all empty here.

namespace Orvel::Engine {
class GameMain;
}

namespace VantorBase {

class Task {
 public:
  virtual ~Task() = default;
  virtual void update(float elapsed) { (void)elapsed; }
  virtual void initialize() {}
  virtual void finalize() {}

  // Nothing to shut down on this platform.
  void shutdown() {}
  // Sends the owner back to the title screen.
  static void removeTask(Orvel::Engine::GameMain& owner);
};

}  // namespace VantorBase
