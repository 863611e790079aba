#pragma once
// The window bench's scene: it stands in the title's place, so the game starts as the player
// does, and shows over a plain background the windows its script opens, each updated once a
// frame and drawn in the order it was made.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/scenes.h"
#include "bench_script.h"
#include "ui/common_window.h"
#include "ui/menu_resources.h"
#include "ui/message_window.h"
#include "ui/window_list.h"

namespace Orvel::Common::Rom {
class Character;
}

namespace orvel_ui {

class BenchScene : public Orvel::Engine::TitleScene, public Orvel::UI::WindowOwner, public Orvel::UI::ControlLockOwner {
 public:
  // slot: the save slot whose play data the bench shows, none for a new game's.
  // slotFailed is set when the slot cannot be read (the run then ends).
  BenchScene(Orvel::Engine::GameMain& game, Orvel::Common::Catalog& catalog, const BenchScript& script,
             std::optional<int> slot, bool& slotFailed);
  ~BenchScene() override;

  void initialize() override;
  void Update() override;
  void Draw() override;
  std::vector<Orvel::UI::NamedWindow> windows() const override;
  // The field's player-control lock word, which the message window counts in and out.
  void LockControl(int id, const std::string& name) override;
  void UnlockControl(int id, const std::string& name) override;

 private:
  struct Entry;
  void run(const BenchCommand& cmd);
  Entry* find(const std::string& name);
  void open(Entry& entry);

  Orvel::Engine::GameMain& game_;
  Orvel::Common::Catalog& catalog_;
  const BenchScript& script_;
  std::optional<int> slot_;
  size_t next_ = 0;
  bool started_ = false;
  bool& failed_;
  std::unique_ptr<Orvel::UI::MenuResources> resources_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<int> iconImages_;
  // The field's message window, made and initialised as the field makes it.
  std::unique_ptr<Orvel::UI::MessageWindow> message_;
  std::unique_ptr<Orvel::Common::Rom::Character> pageWaitIcon_;
  std::vector<int> messageImages_;
  int playerLocked_ = 0;
};

}  // namespace orvel_ui
