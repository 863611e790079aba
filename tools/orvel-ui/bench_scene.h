#pragma once
// The window bench's scene: it stands in the title's place, so the game starts as the player
// does, and shows over a plain background the windows its script opens, each updated once a
// frame and drawn in the order it was made. The field's windows live in a field scene without
// a map, made with the player's makers, of which only the window step and drawing run.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/scenes.h"
#include "app/state_source.h"
#include "bench_script.h"
#include "ui/common_window.h"
#include "ui/window_list.h"

namespace Orvel::Field {
class MapScene;
}
namespace Orvel::UI {
class MenuController;
}

namespace orvel_ui {

class BenchBattle;
class BattleBench;

class BenchScene : public Orvel::Engine::TitleScene, public Orvel::UI::WindowOwner, public Orvel::Engine::StateSource {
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
  // The state's "field": the bench's field scene (its lock word, no map, no hero).
  void writeState(Orvel::Common::JsonWriter& json) const override;

 private:
  struct Entry;
  void run(const BenchCommand& cmd);
  Entry* find(const std::string& name);
  void open(Entry& entry);
  // The menu's windows and the field use of items and skills.
  void runMenu(const BenchCommand& cmd);

  Orvel::Engine::GameMain& game_;
  Orvel::Common::Catalog& catalog_;
  const BenchScript& script_;
  std::optional<int> slot_;
  size_t next_ = 0;
  bool started_ = false;
  bool& failed_;
  // The menus' drawing set, as the title borrows it.
  std::shared_ptr<Orvel::UI::CommonWindow::ParamSet> set_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<int> iconImages_;
  // The field's windows (the bare form of the scene: no map, no map engine).
  std::unique_ptr<Orvel::Field::MapScene> field_;
  // The field scene's main menu.
  Orvel::UI::MenuController* menu_ = nullptr;
  // The battle's windows, made with the first battle command.
  std::unique_ptr<BenchBattle> battle_;
  // The battle's panels, faces and popups; made with the bench.
  std::unique_ptr<BattleBench> battlePieces_;
};

}  // namespace orvel_ui
