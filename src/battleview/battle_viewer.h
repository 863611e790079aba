#pragma once
// The classic 2D battle screen: monster images in up to nine slots, the party as status
// panels with faces at the screen's edges, one party-side and one monster-side effect at a
// time, and the fades of monster images. This form keeps what the battle's waits poll (the
// battle effects, the image fades, the window state and the popup timers), loads and gives
// back its resources, and draws the damage popups; the panels and faces have their drawers.
#include <memory>

#include "battle/battle_viewer.h"
#include "battleview/battle_list_frames.h"
#include "battleview/battle_status_window_drawer.h"
#include "battleview/character_face_image_drawer.h"
#include "data/window.h"
#include "xna/rectangle.h"

namespace Orvel::BattleView {

class BattleViewer : public Battle::BattleViewer {
 public:
  explicit BattleViewer(Engine::GameMain* owner);
  ~BattleViewer() override;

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

  // A popup character's hop: its phase (timer / 30 x 4, within 0 to 4) and its height as a
  // share of the big hop (a big hop up and down over the first 60 %, then a small bounce).
  static float DamageTextPhase(float timer);
  static float DamageTextHeight(float phase);
  // The colour of a popup: the project's damage number colour of its type, white for a miss.
  xna::Color DamageTextColor(Battle::BattleDamageTextInfo::TextType type) const;

  // Made with the resources; none before and after.
  std::unique_ptr<BattleStatusWindowDrawer> battleStatusWindowDrawer;
  CharacterFaceImageDrawer characterFaceImageDrawer;

 protected:
  void drawDamageText(const Battle::BattleDamageTextInfo& info) override;
  void releaseViewResources() override;

 private:
  void drawMessageWindow(bool tinted);
  void drawListWindow(Battle::ChoiceWindowDrawer& window);

  BattleListFrames listFrames_;
  const Common::Rom::GameSettings* gameSettings_ = nullptr;
  // The status panels' frame: its own record (no edges, stretched) over its image.
  Common::Rom::Window statusWindow_;
  std::unique_ptr<Engine::WindowDrawer> statusWindowFrame_;
};

}  // namespace Orvel::BattleView
