#pragma once
// The classic 2D battle screen: monster images in up to nine slots, the party as status
// panels with faces at the screen's edges, one party-side and one monster-side effect at a
// time, and the fades of monster images. It keeps what the battle's waits poll (the battle
// effects, the image fades, the window state and the popup timers), loads and gives back its
// resources, and draws the monsters, the faces and panels, the effects and the popups.
#include <memory>
#include <vector>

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
  // The monsters (back rows first, the cursor monster last, blinking, with its icon row),
  // then the party-side effect while the battle UI shows, then the monster-side effect.
  void Draw(const PlayerList& playerData, const EnemyList& enemyMonsterData) override;
  // The monster images in the order they are drawn: those still shown, not selected before
  // selected, then by arrangement type from Manual down to the front rows.
  static std::vector<Battle::BattleEnemyData*> MonsterDrawOrder(const EnemyList& enemyMonsterData);
  // A monster's tint from its image alpha: opaque white when whole, else grey of the alpha's
  // share with alpha 0, so the premultiplied blend adds it onto the background.
  static xna::Color FadeTint(float imageAlpha);
  // Where the cursor monster's row of iconCount icons (48 apart) begins: centred above its
  // unscaled image, never higher than a fifth of the screen.
  static xna::Vector2 IconRowStart(const Battle::BattleEnemyData& monster, int iconCount);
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
  // The icons take turns: each list's current icon plays to its end, then the next one starts
  // afresh (a list of one loops it).
  void cycleIcons(const PlayerList& playerData, const EnemyList& enemyMonsterData);
  void drawMonster(Battle::BattleEnemyData& monster, int enemyCount, Battle::BattleEnemyData*& cursorMonster);
  void drawIconRow(Battle::BattleEnemyData& monster);
  // The hero's face, then its status panel with its icons, lit, blinking or flashing.
  void drawHero(Battle::BattlePlayerData& hero);
  void drawBattleEffect(Engine::EffectDrawer& effect, const std::vector<Battle::BattleCharacterBase*>& targets);

  BattleListFrames listFrames_;
  const Common::Rom::GameSettings* gameSettings_ = nullptr;
  // The status panels' frame: its own record (no edges, stretched) over its image.
  Common::Rom::Window statusWindow_;
  std::unique_ptr<Engine::WindowDrawer> statusWindowFrame_;
};

}  // namespace Orvel::BattleView
