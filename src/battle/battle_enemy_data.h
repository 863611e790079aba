#pragma once
// A monster combatant: its record, its picture and its place in the 2D formation.
#include "battle/battle_character_base.h"
#include <optional>

#include "services/tween.h"
#include "xna/point.h"
#include "xna/rectangle.h"

namespace Orvel::Common::Rom {
class Monster;
class ResourceItem;
}  // namespace Orvel::Common::Rom

namespace Orvel::Battle {

class BattleEnemyData : public BattleCharacterBase {
 public:
  enum class MonsterArrangementType {
    ForwardCenter = 0,
    ForwardLeft = 1,
    ForwardRight = 2,
    MiddleCenter = 3,
    MiddleLeft = 4,
    MiddleRight = 5,
    BackCenter = 6,
    BackLeft = 7,
    BackRight = 8,
    Manual = 9,
  };

  void SetParameters(const Common::Rom::Monster& m);

  void Update() override;
  void ExecuteCommandStart() override;
  bool isMovableToForward() const override;

  const Common::Rom::Monster* monster = nullptr;
  int imageId = -1;
  MonsterArrangementType arrangmentType = MonsterArrangementType::ForwardCenter;
  Engine::TweenColor commandEffectColor;
  const Common::Rom::ResourceItem* image = nullptr;
  xna::Point pos;
  // Where the view last drew the image (none before its first drawing); the state report
  // shows it.
  std::optional<xna::Rectangle> lastDrawRect;
};

}  // namespace Orvel::Battle
