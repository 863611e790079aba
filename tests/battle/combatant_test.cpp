// The combatants: ailments, derived stats, resistances, faces and the two parameter copies.
#include <gtest/gtest.h>

#include "battle/battle_damage_text_info.h"
#include "battle/battle_enemy_data.h"
#include "battle/battle_player_data.h"
#include "battle/recovery_status_info.h"
#include "battle_fixture.h"

namespace battle_test {
namespace {

using Battle::BattleEnemyData;
using Battle::BattlePlayerData;
using S = Common::GameData::Hero::StatusAilments;

// Checks the combatant data on its own, without running a battle. The plain tests fill a
// BattleEnemyData by hand and read back its ailment flags, derived values and texts; the
// CombatantRecords tests start from catalog records instead. SetParameters copies a hero's or
// monster's record into the base fields, and getters such as Attack() and Defense() combine those
// with the enhancements, which the copy leaves alone. Ailments are bit flags in Status, so one
// request can carry several at once.
TEST(StatusAilments, SetFollowsTheRulesOnTheWholeRequest) {
  struct Case {
    const char* what;
    // The request is taken or refused as a whole: PARALYSIS refuses SLEEP, so SLEEP | POISON is
    // refused too, although POISON alone would be accepted.
    std::int32_t before, request;
    bool applied;
    std::int32_t after;
  };
  // Paralysis, sleep, confusion and fascination form a ranking: a higher one replaces a lower one,
  // and a lower one is refused under a higher. Poison stands outside it. The ranking compares the
  // request with the state before it, not the requested flags with each other, so confusion and
  // fascination can arrive together.
  const Case cases[] = {
      {"a fallen combatant refuses everything", S::DOWN, S::POISON, false, S::DOWN},
      {"a fallen combatant refuses NONE too", S::DOWN, S::NONE, false, S::DOWN},
      {"paralysis refuses sleep", S::PARALYSIS, S::SLEEP, false, S::PARALYSIS},
      {"paralysis takes poison", S::PARALYSIS, S::POISON, true, S::PARALYSIS | S::POISON},
      {"paralysis refuses sleep and poison together", S::PARALYSIS, S::SLEEP | S::POISON, false, S::PARALYSIS},
      {"sleep refuses confusion", S::SLEEP, S::CONFUSION, false, S::SLEEP},
      {"sleep refuses fascination", S::SLEEP, S::FASCINATION, false, S::SLEEP},
      {"paralysis replaces sleep and keeps poison", S::SLEEP | S::POISON, S::PARALYSIS, true, S::PARALYSIS | S::POISON},
      {"confusion refuses fascination", S::CONFUSION, S::FASCINATION, false, S::CONFUSION},
      {"sleep replaces confusion", S::CONFUSION, S::SLEEP, true, S::SLEEP},
      {"confusion replaces fascination", S::FASCINATION, S::CONFUSION, true, S::CONFUSION},
      {"confusion and fascination together set both", S::NONE, S::CONFUSION | S::FASCINATION, true,
       S::CONFUSION | S::FASCINATION},
      {"down with poison leaves exactly down", S::NONE, S::DOWN | S::POISON, true, S::DOWN},
      {"NONE clears poison and sleep", S::POISON | S::SLEEP, S::NONE, true, S::NONE},
  };
  for (const Case& c : cases) {
    BattleEnemyData m;
    // Written directly, past the rules, so a case can start from any state, DOWN included.
    m.Status = c.before;
    EXPECT_EQ(m.SetStatusAilment(c.request), c.applied) << c.what;
    EXPECT_EQ(m.Status, c.after) << c.what;
  }
}

// Recovery is the way out of DOWN, which SetStatusAilment does not lift even with NONE.
TEST(StatusAilments, RecoveryClearsWhatItNames) {
  BattleEnemyData m;
  m.Status = S::POISON | S::SLEEP;
  m.RecoveryStatusAilment(S::POISON);
  EXPECT_EQ(m.Status, S::SLEEP);
  m.Status = S::DOWN | S::POISON;
  m.HitPoint = 0;
  // Only DOWN is named, yet the poison goes with it and Status ends at NONE.
  m.RecoveryStatusAilment(S::DOWN);
  EXPECT_EQ(m.Status, S::NONE);
  EXPECT_EQ(m.HitPoint, 0) << "curing does not heal";
}

TEST(DerivedValues, ChargeGuardAndDebuffs) {
  BattleEnemyData m;
  m.AttackBase = 10;
  m.PowerBase = 5;
  // Charges add up and do not multiply: 1 + 0.5 + 0.5 = 2, not 1.5 * 1.5. The factor covers the
  // weapon and the power part alike, so Attack() is (10 + 5) * 2 = 30.
  m.attackEnhanceEffects = {Battle::EnhanceEffect(50, 3, 1.0f), Battle::EnhanceEffect(50, 3, 1.0f)};
  EXPECT_FLOAT_EQ(m.getChargeState(), 2.0f);
  EXPECT_EQ(m.Attack(), 30);
  EXPECT_EQ(m.Power(), 10);

  // Guards add up as well: 1 - (1.0 + 0.5) would be -0.5, and the rate stops at 0.
  m.guardEnhanceEffects = {Battle::EnhanceEffect(100, 1, 1.0f), Battle::EnhanceEffect(50, 1, 1.0f)};
  EXPECT_FLOAT_EQ(m.DamageRate(), 0.0f) << "never a negative rate";

  m.attackEnhanceEffects.clear();
  // With the charges gone, attack would be 10 + 5 - 20 = -5 and power 5 - 20 = -15; both are held
  // at 0.
  m.PowerEnhancement = -20;
  EXPECT_EQ(m.Attack(), 0);
  EXPECT_EQ(m.Power(), 0);
  m.DefenseBase = 3;
  // 3 - 9 = -6, held at 0 in the same way.
  m.VitalityEnhancement = -9;
  EXPECT_EQ(m.Defense(), 0);
}

TEST(DerivedValues, PercentOfAZeroMaximumIsZero) {
  // As written the fractions divide by zero; a maximum MP of 0 is common.
  BattleEnemyData m;
  m.HitPoint = 5;
  m.MaxHitPointBase = 10;
  m.MagicPoint = 0;
  m.MaxMagicPointBase = 0;
  EXPECT_FLOAT_EQ(m.HitPointParcent(), 0.5f);
  EXPECT_EQ(m.MagicPointParcent(), 0.0f);
  m.MaxHitPointBase = 5;
  // The enhancement pushes the maximum to 5 - 10 = -5. The result must be 0 here too, not 5 / -5 =
  // -1.
  m.MaxHitPointEnhance = -10;
  EXPECT_EQ(m.HitPointParcent(), 0.0f);
}

// The multiplier is 1 - resistance / 100, so -50 gives 1.5 and 200 gives -1. The tolerance changes
// just past the borders: below 0 is Weak, 100 is still Strong, 101 to 200 Absorb, and 201 Invalid.
// The multiplier keeps falling past 200, so it alone does not show that an attack is Invalid.
TEST(Resistances, ToleranceAndMultiplier) {
  struct Case {
    int resistance;
    Battle::AttributeToleranceType tolerance;
    float multiplier;
  };
  using T = Battle::AttributeToleranceType;
  const Case cases[] = {{0, T::Normal, 1.0f},    {100, T::Strong, 0.0f},    {101, T::Absorb, -0.01f},
                        {200, T::Absorb, -1.0f}, {201, T::Invalid, -1.01f}, {-1, T::Weak, 1.01f},
                        {-50, T::Weak, 1.5f}};
  for (const Case& c : cases) {
    BattleEnemyData m;
    // The value is split between base and enhancement, for example 95 + 5 = 100, so reading only
    // one of them fails.
    m.ResistanceAttackAttributeBase[2] = c.resistance - 5;
    m.ResistanceAttackAttributeEnhance[2] = 5;
    EXPECT_EQ(m.ResistanceAttackAttribute(2), c.resistance);
    EXPECT_EQ(m.AttackAttributeTolerance(2), c.tolerance) << c.resistance;
    // Compared with a tolerance because steps of 0.01 have no exact float value.
    EXPECT_NEAR(m.ResistanceAttackAttributeParcent(2), c.multiplier, 1e-6) << c.resistance;
  }
}

// There are two ways to build a text: from a given string, which is searched for anything but
// digits, or from the settings, where the type chooses the text.
TEST(DamageText, NumberOnlyAndChosenTexts) {
  EXPECT_TRUE(Battle::BattleDamageTextInfo(Battle::BattleDamageTextInfo::TextType::HitPointDamage, nullptr, "123")
                  .IsNumberOnlyText);
  // An empty string has no character that is not a digit, so it counts as a number.
  EXPECT_TRUE(Battle::BattleDamageTextInfo(Battle::BattleDamageTextInfo::TextType::HitPointDamage, nullptr, "")
                  .IsNumberOnlyText);
  EXPECT_TRUE(Battle::BattleDamageTextInfo(Battle::BattleDamageTextInfo::TextType::HitPointDamage, nullptr,
                                           "\xef\xbc\x91\xef\xbc\x92")  // fullwidth 1 2
                  .IsNumberOnlyText);
  EXPECT_FALSE(
      Battle::BattleDamageTextInfo(Battle::BattleDamageTextInfo::TextType::Miss, nullptr, "Miss").IsNumberOnlyText);
  Common::Rom::GameSettings gs;
  gs.glossary->battle_miss = "Miss";
  Battle::BattleDamageTextInfo miss(Battle::BattleDamageTextInfo::TextType::Miss, nullptr, &gs);
  EXPECT_EQ(miss.text, "Miss");
  EXPECT_FALSE(miss.IsNumberOnlyText);
  // The text is the digit 0, yet the flag stays false, because this form does not look at the
  // characters.
  Battle::BattleDamageTextInfo zero(Battle::BattleDamageTextInfo::TextType::CriticalDamage, nullptr, &gs);
  EXPECT_EQ(zero.text, "0");
  EXPECT_FALSE(zero.IsNumberOnlyText) << "the chosen-text form is never number-only";
  // A type with no text of its own gives an empty string.
  EXPECT_EQ(Battle::BattleDamageTextInfo(Battle::BattleDamageTextInfo::TextType::MagicPointHeal, nullptr, &gs).text,
            "");
}

TEST(RecoveryMessage, GlossaryTextOfExactlyOneAilment) {
  Common::Rom::GameSettings gs;
  // {0} is replaced by the combatant's name.
  gs.glossary->battle_recover_sleep = "{0} woke up";
  BattleEnemyData m;
  m.Name = "Slime";
  EXPECT_EQ(Battle::RecoveryStatusInfo(&m, S::SLEEP).GetMessage(&gs), "Slime woke up");
  // The flags are matched as a whole, so two ailments at once do not fall back to the sleep text.
  EXPECT_EQ(Battle::RecoveryStatusInfo(&m, S::SLEEP | S::POISON).GetMessage(&gs), "");
  EXPECT_EQ(Battle::RecoveryStatusInfo(&m, S::NONE).GetMessage(&gs), "");
}

// A monster's digest is its id in decimal, a hero's the guid of its record, so a hero's does not
// depend on UniqueID.
TEST(Digest, MonsterByIdHeroByGuid) {
  BattleEnemyData m;
  m.UniqueID = 3;
  EXPECT_EQ(m.getDigest(), "3");
  Common::Rom::Hero rom;
  Common::GameData::Hero hero;
  hero.rom = &rom;
  BattlePlayerData p;
  p.player = &hero;
  EXPECT_EQ(p.getDigest(), rom.guId.ToString());
}

// Adds nothing to BattleTest; it only gives these tests their own suite name with the catalog and
// party at hand.
class CombatantRecords : public BattleTest {};

TEST_F(CombatantRecords, CommandSelectable) {
  auto& rom = addHeroRecord("Aria");
  Common::Rom::Hero& bare = add<Common::Rom::Hero>("Bare");
  Common::GameData::Hero hero;
  hero.rom = &rom;
  BattlePlayerData p;
  p.player = &hero;
  // Poison alone does not take the command away, but sleep does even when other flags are set
  // beside it.
  p.Status = S::POISON;
  EXPECT_TRUE(p.IsCommandSelectable());
  p.Status = S::POISON | S::SLEEP;
  EXPECT_FALSE(p.IsCommandSelectable());
  p.Status = S::NONE;
  p.forceSetCommand = true;
  EXPECT_FALSE(p.IsCommandSelectable());
  // Put back first, so that the missing battle commands are the only reason left for the refusal
  // below.
  p.forceSetCommand = false;
  hero.rom = &bare;
  EXPECT_FALSE(p.IsCommandSelectable()) << "a record without battle commands";
}

TEST_F(CombatantRecords, HeroParametersFromEquipmentAndChangedName) {
  auto& sword = add<Common::Rom::Item>("Sword");
  sword.type = Common::Rom::ItemType::WEAPON;
  sword.weapon = std::make_unique<Common::Rom::Item::Weapon>();
  sword.weapon->attack = 12;
  // Attribute 1 is read back as AttackAttributeType::A, the same numbering as slot 1 of the
  // resistances.
  sword.weapon->attribute = 1;
  sword.weapon->attrAttack = 5;
  sword.equipable = std::make_unique<Common::Rom::Item::Equipable>();
  sword.equipable->dexterity = 10;
  sword.equipable->critical = 5;
  auto& shield = add<Common::Rom::Item>("Buckler");
  shield.type = Common::Rom::ItemType::SHIELD;
  shield.equipable = std::make_unique<Common::Rom::Item::Equipable>();
  shield.equipable->defense = 4;
  shield.equipable->evasion = 3;
  // Lands in slot 1 of the seven attribute resistances, while the poison resistance below lands in
  // slot 0 of the six for ailments.
  shield.equipable->attrADefense = 10;
  shield.equipable->poisonResistant = 20;
  auto& rom = addHeroRecord("Aria");
  // Equipment is set on the record before addMember makes the party member from it.
  rom.equipments.weapon = sword.guId;
  rom.equipments.shield = shield.guId;
  rom.poisonDamegePercent = 15;
  Common::GameData::Hero& hero = addMember(rom);
  // The name is kept by the party, not by the record, which is why SetParameters needs the party.
  party->setHeroName(rom.guId, "Ari");
  // Below the maximum of 30, so a copy that mixed up current and maximum hit points would show.
  hero.hitpoint = 17;

  BattlePlayerData p;
  p.player = &hero;
  p.Status = S::SLEEP;
  p.PowerEnhancement = 2;
  p.SetParameters(hero, false, false, *party);
  // Level 1 of the record's defaults: HP 30, MP 10, power, vitality, magic, speed 10.
  EXPECT_EQ(p.HitPoint, 17);
  EXPECT_EQ(p.MaxHitPointBase, 30);
  EXPECT_EQ(p.MagicPoint, 10);
  EXPECT_EQ(p.AttackBase, 12);
  EXPECT_EQ(p.ElementAttack, 5);
  EXPECT_EQ(p.DefenseBase, 4);
  EXPECT_EQ(p.PowerBase, 10);
  EXPECT_EQ(p.VitalityBase, 10);
  // Weapon attack, power and power enhancement: 24. Defense has the same form, 4 from the shield
  // plus 10 vitality.
  EXPECT_EQ(p.Attack(), 12 + 10 + 2);
  EXPECT_EQ(p.Defense(), 14);
  EXPECT_EQ(p.DexterityBase, 10);
  EXPECT_EQ(p.EvationBase, 3);
  EXPECT_EQ(p.Critical, 5);
  EXPECT_EQ(p.AttackAttribute, Battle::AttackAttributeType::A);
  EXPECT_EQ(p.ResistanceAttackAttributeBase, (std::array<int, 7>{0, 10, 0, 0, 0, 0, 0}));
  EXPECT_EQ(p.ResistanceAilmentStatus, (std::array<int, 6>{20, 0, 0, 0, 0, 0}));
  EXPECT_EQ(p.PoisonDamegePercent, 15);
  EXPECT_EQ(p.AttackEffect, sword.weapon->effect);
  EXPECT_EQ(p.Name, "Ari");
  EXPECT_EQ(p.Status, S::SLEEP) << "status and enhancements are left as they are";
  EXPECT_EQ(p.PowerEnhancement, 2);

  // With both flags set the listed parameters become 9999 instead of the hero's own, current hit
  // points included.
  p.SetParameters(hero, true, true, *party);
  EXPECT_EQ(p.HitPoint, 9999);
  EXPECT_EQ(p.MaxMagicPointBase, 9999);
  EXPECT_EQ(p.AttackBase, 9999);
  EXPECT_EQ(p.SpeedBase, 9999);
  EXPECT_EQ(p.EvationBase, 3) << "evasion comes from the equipment in both cases";
}

TEST_F(CombatantRecords, MonsterParameters) {
  Common::Rom::Monster& m = addMonster("Slime", 25);
  m.magicpoint = 4;
  m.attack = 7;
  m.defense = 2;
  m.magic = 3;
  m.speed = 6;
  m.evasion = 1;
  m.dexterity = 90;
  m.attrCDefense = -50;
  m.sleepResistant = 40;
  m.deathResistant = 100;
  BattleEnemyData e;
  // Set before SetParameters, to show that the monster copy keeps enhancements as well.
  e.PowerEnhancement = 4;
  e.SetParameters(m);
  EXPECT_EQ(e.HitPoint, 25);
  EXPECT_EQ(e.MaxHitPointBase, 25);
  EXPECT_EQ(e.MagicPoint, 4);
  EXPECT_EQ(e.Attack(), 7 + 4) << "a monster's attack is its attack plus power buffs";
  EXPECT_EQ(e.Defense(), 2);
  EXPECT_EQ(e.Speed(), 6);
  EXPECT_EQ(e.Dexterity(), 90);
  // The C defense goes to slot 3, the place after A and B with slot 0 left at 0.
  EXPECT_EQ(e.ResistanceAttackAttributeBase, (std::array<int, 7>{0, 0, 0, -50, 0, 0, 0}));
  // Sleep is slot 1 and death slot 5 of the ailment resistances.
  EXPECT_EQ(e.ResistanceAilmentStatus, (std::array<int, 6>{0, 40, 0, 0, 0, 100}));
  EXPECT_EQ(e.Name, "Slime");
}

TEST_F(CombatantRecords, FaceGivesBackItsFiveReferencesOnce) {
  auto& face = addFace("aria");
  // The test compares against this count, so references held elsewhere do not matter.
  const int before = imageReferences();
  BattlePlayerData p;
  p.setFaceImage(&face);
  EXPECT_EQ(imageReferences(), before + 5) << "four expressions and the normal face again";
  EXPECT_EQ(p.currentFace, face.guId);
  // Changing the expression only picks another of the loaded ids; after disposeFace the count is
  // exactly back where it was.
  p.ChangeEmotion(BattlePlayerData::FACE_SORROW);
  EXPECT_EQ(p.characterImageId, (*p.characterEmotionPatternImageId)[3]);
  p.disposeFace();
  EXPECT_EQ(imageReferences(), before);
  p.disposeFace();
  EXPECT_EQ(imageReferences(), before) << "nothing is given back twice";
  p.ChangeEmotion(BattlePlayerData::FACE_NORMAL);  // no pattern: nothing happens

  // Unlike after disposeFace, a null face leaves a pattern in place, filled with -1, and takes no
  // references.
  p.setFaceImage(nullptr);
  EXPECT_EQ(p.characterImageId, -1);
  EXPECT_EQ(*p.characterEmotionPatternImageId, (std::array<int, 4>{-1, -1, -1, -1}));
  EXPECT_EQ(imageReferences(), before);
}

}  // namespace
}  // namespace battle_test
