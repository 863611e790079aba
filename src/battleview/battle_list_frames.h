#pragma once
// The battle list windows' set-ups: the frames they borrow (window records of the project's
// system graphics, with their images) and one function per window of the battle viewer,
// which the viewer's resource loading and the window bench both call.
#include <memory>

#include "battle/choice_window_drawer.h"
#include "services/window_drawer.h"

namespace Orvel::Common {
class Catalog;
namespace Rom {
class GameSettings;
}
}  // namespace Orvel::Common

namespace Orvel::Engine {
class GameMain;
class TextDrawer;
}  // namespace Orvel::Engine

namespace Orvel::BattleView {

// The four frames of the lists: the 2D command list's, the skill and item lists', the
// cursor's and the entries' background. A record the settings do not name, or that the
// catalog lacks, gives no frame.
struct BattleListFrames {
  std::unique_ptr<Engine::WindowDrawer> commands2D, list, selected, selectable;

  void load(const Common::Catalog* catalog, const Common::Rom::GameSettings* settings);
  // Gives the frame images back; the frames go.
  void release();
};

using Battle::ChoiceWindowDrawer;

// The hero's command list: 5 x 1; the 2D look has a frame, entry backgrounds and black text
// at 0.9, the 3D look neither frame nor backgrounds and white text at 0.75.
ChoiceWindowDrawer makeCommandListWindow(Engine::GameMain* owner, const BattleListFrames& frames,
                                         Engine::TextDrawer* textDrawer, bool form3D);
// The skill list: 6 x 2 with a row for the page arrows, page markers, a description area of
// 625 x 75 and the cancel button; "noSkill" when empty.
ChoiceWindowDrawer makeSkillListWindow(Engine::GameMain* owner, const BattleListFrames& frames,
                                       Engine::TextDrawer* textDrawer, const Common::Rom::GameSettings* settings);
// The item list: as the skill list, with numbers, text at 0.9 and "noItem".
ChoiceWindowDrawer makeItemListWindow(Engine::GameMain* owner, const BattleListFrames& frames,
                                      Engine::TextDrawer* textDrawer, const Common::Rom::GameSettings* settings);

}  // namespace Orvel::BattleView
