#pragma once
// The window bench's battle windows: list windows made by the battle viewer's presets
// ("battle-list") and the battle viewer itself with its message box and command list
// ("battle-window"), each updated and drawn as the viewer does.
#include <memory>
#include <string>
#include <vector>

#include "battle/choice_window_drawer.h"
#include "battleview/battle_list_frames.h"
#include "battleview/battle_viewer.h"
#include "battleview/battle_window_list.h"
#include "bench_script.h"
#include "services/blinker.h"
#include "services/text_drawer.h"
#include "ui/window_list.h"

namespace Orvel::Common {
class Catalog;
}

namespace orvel_ui {

class BenchBattle {
 public:
  BenchBattle(Orvel::Engine::GameMain& game, Orvel::Common::Catalog& catalog);
  ~BenchBattle();

  static bool handles(const std::string& kind) { return kind == "battle-list" || kind == "battle-window"; }
  void run(const BenchCommand& cmd);
  void Update();
  void Draw();
  std::vector<Orvel::UI::NamedWindow> windows() const;

 private:
  struct List;
  Orvel::BattleView::BattleViewer& viewer();

  Orvel::Engine::GameMain& game_;
  Orvel::Common::Catalog& catalog_;
  Orvel::BattleView::BattleListFrames frames_;
  Orvel::Engine::TextDrawer text_{1};
  std::vector<int> iconImages_;
  std::vector<std::unique_ptr<List>> lists_;
  std::unique_ptr<Orvel::BattleView::BattleViewer> viewer_;
  mutable Orvel::BattleView::ChoiceWindowState viewerList_;
  mutable Orvel::BattleView::BattleMessageState viewerMessage_;
};

}  // namespace orvel_ui
