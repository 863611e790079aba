#pragma once
// The classic 2D battle screen: monster images in up to nine slots, the party as status
// panels with faces at the screen's edges, one party-side and one monster-side effect at a
// time, and the fades of monster images. This form now keeps what the battle's waits poll
// (the battle effects, the image fades, the window state and the popup timers) and loads
// and gives back its resources; the drawing comes with the view's own issues.
#include "battle/battle_viewer.h"
#include "battleview/battle_list_frames.h"
#include "xna/rectangle.h"

namespace Orvel::BattleView {

class BattleViewer : public Battle::BattleViewer {
 public:
  explicit BattleViewer(Engine::GameMain* owner);

  void LoadResourceData(Common::Catalog* catalog, const Common::Rom::GameSettings* gameSettings) override;
  void BattleStart(const PlayerList& playerData, const EnemyList& enemyMonsterData) override;
  void Update(const PlayerList& playerData, const EnemyList& enemyMonsterData) override;
  // The popups, then the shown window, then with the command list its speech-bubble pointer.
  void DrawWindows(const PlayerList& playerData) override;
  // The windows without the popups and without the command list (the 3D form draws its
  // command list itself).
  void Draw_Tiny(const PlayerList& playerData);

  // The battle windows' places on the 960 x 540 screen. The command list grows from its
  // base position by the scale tween, about its middle; it is 260 high with up to 5
  // entries, 310 with more.
  static xna::Rectangle MessageWindowRect();
  static void CommandWindowRect(xna::Vector2 basePosition, xna::Vector2 scale, int entryCount, xna::Vector2& position,
                                xna::Vector2& size);
  static xna::Rectangle ListWindowRect() { return {175, 10, 625, 500}; }
  // Where the pointer image of width x height goes beside the command list: against its
  // right edge with reverse (unmirrored), else against its left edge (mirrored).
  static xna::Point PointerPosition(xna::Vector2 listPosition, xna::Vector2 listSize, int width, int height,
                                    bool reverse);

 protected:
  void releaseViewResources() override;

 private:
  void drawMessageWindow(bool tinted);
  void drawListWindow(Battle::ChoiceWindowDrawer& window);

  BattleListFrames listFrames_;
};

}  // namespace Orvel::BattleView
