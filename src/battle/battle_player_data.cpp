/*
 * Fills a hero combatant from its play state and drives its picture: the face shown, its side of
 * the screen and its motion when it acts or is hurt. The command and reaction hooks change the
 * face and begin a tween before calling the base class, and Update advances the tweens that are
 * playing. Emotions can be shown only after setFaceImage has loaded a face, whose image references
 * are kept in faceRefs_ until disposeFace returns them.
 */
#include "battle/battle_player_data.h"

#include "data/face.h"
#include "data/rom_hero.h"
#include "services/graphics.h"

namespace Orvel::Battle {

// A grid of two by two: slot 1 gives (520, 10) and slot 2 gives (210, 280). An index above 3
// repeats the lower row, so 4 lands on slot 2's point.
xna::Vector2 heroCommandWindowBase(int index) { return {index % 2 == 0 ? 210.0f : 520.0f, index < 2 ? 10.0f : 280.0f}; }

BattlePlayerData::BattlePlayerData() = default;

// The two flags raise separate groups to 9999. Evasion, dexterity, critical and the resistances
// come from the equipment effect whatever the flags say.
void BattlePlayerData::SetParameters(const Common::GameData::Hero& p, bool isHpMpMax, bool isParameterMax,
                                     const Common::GameData::Party& party) {
  if (isHpMpMax) {
    HitPoint = MagicPoint = MaxHitPointBase = MaxMagicPointBase = 9999;
  } else {
    HitPoint = p.hitpoint;
    MagicPoint = p.magicpoint;
    MaxHitPointBase = p.maxHitpoint;
    MaxMagicPointBase = p.maxMagicpoint;
  }
  // A hero without a summed equipment effect counts as unequipped.
  static const Common::GameData::Hero::EquipmentEffect kNone;
  const Common::GameData::Hero::EquipmentEffect& e = p.equipmentEffect ? *p.equipmentEffect : kNone;
  if (isParameterMax) {
    ElementAttack = AttackBase = DefenseBase = PowerBase = VitalityBase = MagicBase = SpeedBase = 9999;
  } else {
    AttackBase = e.attack;
    ElementAttack = e.elementAttack;
    DefenseBase = e.defense;
    PowerBase = p.power;
    MagicBase = p.magic;
    VitalityBase = p.vitality;
    SpeedBase = p.speed;
  }
  EvationBase = e.evation;
  DexterityBase = e.dexterity;
  Critical = e.critical;
  AttackAttribute = static_cast<AttackAttributeType>(e.attackElement);
  ResistanceAttackAttributeBase[0] = 0;
  // Shifted by one because entry 0 is fixed at 0: elementDefense[0] goes to entry 1 and
  // elementDefense[5] to entry 6.
  for (int i = 0; i < 6; ++i) ResistanceAttackAttributeBase[i + 1] = e.elementDefense[i];
  for (int i = 0; i < AILMENT_COUNT; ++i) ResistanceAilmentStatus[i] = e.ailmentDefense[i];
  PoisonDamegePercent = p.rom ? p.rom->poisonDamegePercent : 0;
  AttackEffect = e.attackEffect;
  Name = p.rom ? party.getHeroName(p.rom->guId) : std::string();
}

void BattlePlayerData::setFaceImage(Common::Rom::Face* face) {
  disposeFace();
  if (!face) {
    characterImageId = -1;
    // The pattern is set to -1 entries rather than left empty, so ChangeEmotion still works and
    // keeps showing no image.
    characterEmotionPatternImageId = std::array<int, 4>{-1, -1, -1, -1};
    currentFace = Common::Guid();
    return;
  }
  // The normal face is loaded here and again in the loop, so both references must be recorded for
  // the unloads to match the loads.
  characterImageId = Engine::Graphics::LoadImage(face->getFacePath(FACE_NORMAL), 0, 0);
  std::array<int, 4> pattern{};
  for (int i = 0; i < 4; ++i) pattern[i] = Engine::Graphics::LoadImage(face->getFacePath(i), 0, 0);
  characterEmotionPatternImageId = pattern;
  faceRefs_ = {pattern[0], pattern[1], pattern[2], pattern[3], characterImageId};
  currentFace = face->guId;
}

void BattlePlayerData::disposeFace() {
  // The references taken, not what is shown now: the shown id is one of them.
  for (int& id : faceRefs_) {
    if (id >= 0) Engine::Graphics::UnloadImage(id);
    // Clearing the entry makes a second call do nothing. With the pattern reset as well,
    // ChangeEmotion is ignored until a new face is set.
    id = -1;
  }
  characterEmotionPatternImageId.reset();
}

void BattlePlayerData::ChangeEmotion(int emotion) {
  if (!characterEmotionPatternImageId || emotion < 0 || emotion > 3) return;
  characterImageId = (*characterEmotionPatternImageId)[emotion];
}

void BattlePlayerData::calcHeroLayout(int index) {
  viewIndex = index;
  isCharacterImageReverse = index % 2 != 0;
  commandSelectWindowBasePosition = heroCommandWindowBase(index);
}

bool BattlePlayerData::IsCommandSelectable() const {
  if (forceSetCommand || !player || !player->rom || player->rom->battleCommandList.empty()) return false;
  // The whole value is compared, so poison combined with another ailment bit refuses the choice.
  return Status == StatusAilments::NONE || Status == StatusAilments::POISON;
}

void BattlePlayerData::Update() {
  if (characterImageTween.IsPlayTween) characterImageTween.Update();
  if (characterImageEffectTween.IsPlayTween) characterImageEffectTween.Update();
}

std::string BattlePlayerData::getDigest() const {
  return player && player->rom ? player->rom->guId.ToString() : std::string();
}

void BattlePlayerData::ExecuteCommandStart() {
  ChangeEmotion(FACE_ANGER);
  characterImageTween.Begin(RelativePosition, 5, 1, Engine::TweenStyle::Liner);
  BattleCharacterBase::ExecuteCommandStart();
}

void BattlePlayerData::ExecuteCommandEnd() {
  ChangeEmotion(FACE_NORMAL);
  characterImageTween.Begin(xna::Vector2(0, 0), 5, 1, Engine::TweenStyle::Liner);
  BattleCharacterBase::ExecuteCommandEnd();
}

// The shake has its own tween, so it does not replace the step forward. CommandReactionEnd tests
// the same type, which must therefore keep its value until then for the face to return to normal.
void BattlePlayerData::CommandReactionStart() {
  if (CommandReactionType == ReactionType::Damage) {
    ChangeEmotion(FACE_SORROW);
    characterImageEffectTween.Begin(xna::Vector2(-10, 0), xna::Vector2(10, 0), 3, 5, Engine::TweenStyle::PingPong);
  }
  BattleCharacterBase::CommandReactionStart();
}

bool BattlePlayerData::isMovableToForward() const { return player && player->rom && player->rom->moveForward; }

void BattlePlayerData::CommandReactionEnd() {
  if (CommandReactionType == ReactionType::Damage) ChangeEmotion(FACE_NORMAL);
  BattleCharacterBase::CommandReactionEnd();
}

}  // namespace Orvel::Battle
