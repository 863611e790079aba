#pragma once
// The classic 2D battle screen: monster images in up to nine slots, the party as status
// panels with faces at the screen's edges, one party-side and one monster-side effect at a
// time, and the fades of monster images. This form now keeps what the battle's waits poll
// (the battle effects, the image fades, the window state and the popup timers) and loads
// and gives back its resources; the drawing comes with the view's own issues.
#include "battle/battle_viewer.h"

namespace Orvel::BattleView {

class BattleViewer : public Battle::BattleViewer {
 public:
  explicit BattleViewer(Engine::GameMain* owner);

  void LoadResourceData(Common::Catalog* catalog, const Common::Rom::GameSettings* gameSettings) override;
  void BattleStart(const PlayerList& playerData, const EnemyList& enemyMonsterData) override;
  void Update(const PlayerList& playerData, const EnemyList& enemyMonsterData) override;
};

}  // namespace Orvel::BattleView
