// Item records: the part each kind stores, the equipment's vitality slot, the old weapon
// attribute rule.
#include "data/item.h"

#include "record_kind_fixture.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using Rom::Item;
using Rom::ItemType;

namespace {

// The GUIDs differ from each other, so one read from another field's place does not match the
// expected value.
constexpr const char* kItem = "10000000-0000-0000-0000-000000000001";
constexpr const char* kIcon = "20000000-0000-0000-0000-000000000002";
constexpr const char* kModel = "30000000-0000-0000-0000-000000000003";
constexpr const char* kEffect = "40000000-0000-0000-0000-000000000004";
constexpr const char* kSkill = "50000000-0000-0000-0000-000000000005";
constexpr const char* kCommon = "60000000-0000-0000-0000-000000000006";

// Writes what comes before the parts, with the kind as the last int. The caller then adds the
// chunks this kind stores and closes the record with itemTail. The order matters, because the
// reader finds the fields by position.
Bytes itemHead(std::int32_t type, std::int32_t price = 30) {
  Bytes p = Bytes::base(kItem, "Sword");
  p.str("sharp").i32(price).guid(kIcon).u8(3).u8(2).i32(type);
  return p;
}
// Adds the model and a maxNum of 12, which follow the parts for each kind. When they read back
// right, the parts before them took up exactly their own bytes. The payload is taken by value, so
// the caller's copy stays without a tail.
Bytes itemTail(Bytes p) {
  p.guid(kModel).i32(12);
  return p;
}

// The equipable part: 24 ints and a bool, each int distinct (100 + slot).
Bytes equipable(std::int32_t defense, std::int32_t vitalitySlot, std::int32_t ignored = 0) {
  // Slots 0, 5 and 10 come from the parameters instead. Elsewhere a value tells its slot: power is
  // 104 from slot 4, magic is 106 from slot 6.
  Bytes p;
  p.i32(defense);
  for (int i = 1; i < 5; ++i) p.i32(100 + i);  // weight, hitpoint, magicpoint, power
  p.i32(vitalitySlot);
  for (int i = 6; i < 10; ++i) p.i32(100 + i);  // magic, speed, evasion, dexterity
  p.i32(ignored);
  for (int i = 11; i < 24; ++i) p.i32(100 + i);  // attributes, resistances, magicCostPercent
  fixture::boolean(p, true);
  p.i32(124);  // critical
  return p;
}

// Attribute and strength are parameters because the rule for old versions depends on both; attack
// is 40 in each weapon.
Bytes weapon(std::int32_t attribute, std::int32_t strength) {
  Bytes p;
  p.guid(kEffect).i32(40).i32(attribute).i32(strength).str("slash").str("a*2");
  return p;
}

// The nine ints hold their own position, so an expected number names the int it was read from:
// maxMagitpoint is the sixth, vitality the eighth.
Bytes expendable() {
  Bytes p;
  p.guid(kEffect);
  for (int i = 1; i <= 9; ++i) p.i32(i);  // hitpoint .. vitality, speed
  for (bool b : {true, false, true, false, true, true, false, true}) fixture::boolean(p, b);
  p.i32(10).guid(kCommon);  // magic after the bools
  return p;
}

// The two flags differ, so reading them in swapped order would show.
Bytes withSkill() {
  Bytes p;
  fixture::boolean(p, false);
  fixture::boolean(p, true);
  p.guid(kSkill);
  return p;
}

using ItemRecord = fixture::RecordKind;

// Reads each kind from bytes built here and writes it back, which holds the reader and the writer
// to the same layout. Kinds outside 0 to 7 store no part: the tail follows the kind directly, and
// the number itself is kept.
TEST_F(ItemRecord, EachKindStoresItsParts) {
  struct Case {
    const char* what;
    std::int32_t type;
    std::vector<Bytes> parts;
    bool exp, skill, equip, weap;
  } cases[] = {
      {"no effect", 0, {}, false, false, false, false},
      {"expendable", 1, {expendable()}, true, false, false, false},
      {"expendable with skill", 2, {withSkill()}, false, true, false, false},
      {"weapon: equipable first, then weapon", 3, {equipable(1, 0), weapon(0, 0)}, false, false, true, true},
      {"shield", 4, {equipable(1, 0)}, false, false, true, false},
      {"head", 5, {equipable(1, 0)}, false, false, true, false},
      {"armor", 6, {equipable(1, 0)}, false, false, true, false},
      {"accessory", 7, {equipable(1, 0)}, false, false, true, false},
      {"unknown kind above 7", 8, {}, false, false, false, false},
      {"negative kind", -1, {}, false, false, false, false},
  };
  for (const auto& c : cases) {
    Bytes p = itemHead(c.type);
    for (const auto& part : c.parts) fixture::chunk(p, part);
    Bytes full = itemTail(p);
    auto* it = readOne<Item>(Catalog::SIGNATURE_ITEM, full);
    ASSERT_NE(it, nullptr) << c.what;
    EXPECT_TRUE(log.empty()) << c.what;
    EXPECT_EQ(static_cast<int>(it->type), c.type) << c.what;
    EXPECT_EQ(it->expendable != nullptr, c.exp) << c.what;
    EXPECT_EQ(it->expendableWithSkill != nullptr, c.skill) << c.what;
    EXPECT_EQ(it->equipable != nullptr, c.equip) << c.what;
    EXPECT_EQ(it->weapon != nullptr, c.weap) << c.what;
    EXPECT_EQ(it->model, G(kModel)) << c.what;
    EXPECT_EQ(it->maxNum, 12) << c.what;
    EXPECT_EQ(payloadOf(*it), full.b) << c.what;  // written back the same way
  }
}

TEST_F(ItemRecord, HeadAndPartFields) {
  Bytes p = itemHead(1);
  fixture::chunk(p, expendable());
  auto* it = readOne<Item>(Catalog::SIGNATURE_ITEM, itemTail(p));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->description, "sharp");
  EXPECT_EQ(it->price, 30);
  EXPECT_EQ(it->icon.guId, G(kIcon));
  EXPECT_EQ(it->icon.x, 3);
  EXPECT_EQ(it->icon.y, 2);
  const auto& e = *it->expendable;
  EXPECT_EQ(e.effect, G(kEffect));
  EXPECT_EQ(e.hitpoint, 1);
  EXPECT_EQ(e.maxMagitpoint, 6);
  EXPECT_EQ(e.vitality, 8);
  EXPECT_EQ(e.speed, 9);
  EXPECT_EQ(e.magic, 10);
  EXPECT_TRUE(e.recoveryPoison);
  EXPECT_FALSE(e.recoverySleep);
  EXPECT_TRUE(e.availableInField);
  EXPECT_FALSE(e.availableInBattle);
  EXPECT_TRUE(e.recoveryDown);
  EXPECT_EQ(e.commonExec, G(kCommon));

  Bytes q = itemHead(2);
  fixture::chunk(q, withSkill());
  it = readOne<Item>(Catalog::SIGNATURE_ITEM, itemTail(q));
  ASSERT_NE(it, nullptr);
  EXPECT_FALSE(it->expendableWithSkill->availableInField);
  EXPECT_TRUE(it->expendableWithSkill->availableInBattle);
  EXPECT_EQ(it->expendableWithSkill->skill, G(kSkill));
}

// An item stored with defence 5 and vitality 3 ends up with defence 8 and vitality 0. The 999 in
// slot 10 must reach no field.
TEST_F(ItemRecord, StoredVitalityBecomesDefence) {
  Bytes p = itemHead(6);
  fixture::chunk(p, equipable(5, 3, 999));
  auto* it = readOne<Item>(Catalog::SIGNATURE_ITEM, itemTail(p));
  ASSERT_NE(it, nullptr);
  const auto& e = *it->equipable;
  EXPECT_EQ(e.defense, 8);
  EXPECT_EQ(e.vitality, 0);
  EXPECT_EQ(e.power, 104);
  EXPECT_EQ(e.magic, 106);
  EXPECT_EQ(e.dexterity, 109);
  EXPECT_EQ(e.attrADefense, 111);  // the slot after dexterity is skipped
  EXPECT_EQ(e.attrFDefense, 116);
  EXPECT_EQ(e.poisonResistant, 117);
  EXPECT_EQ(e.deathResistant, 122);
  EXPECT_EQ(e.magicCostPercent, 123);
  EXPECT_TRUE(e.cannotRemove);
  EXPECT_EQ(e.critical, 124);

  // Written back: defence 8, vitality 0, the skipped slot 0.
  Bytes again = itemHead(6);
  // The sum is written with a vitality of 0, so reading the record again adds nothing more.
  fixture::chunk(again, equipable(8, 0, 0));
  EXPECT_EQ(payloadOf(*it), itemTail(again).b);
}

// A weapon of version 7 whose attribute is 7 or higher and whose strength is 0 gets strength 20.
// The last three cases each change one condition: version 8, attribute 6 or a stored strength of 5
// leaves the value as it was.
TEST_F(ItemRecord, OldWeaponAttributeStrength) {
  struct Case {
    const char* what;
    std::int16_t version;
    std::int32_t attribute, strength, expected;
  } cases[] = {
      {"version 7, poison index, no strength", 7, 7, 0, 20},
      {"version 7, above the poison index", 7, 9, 0, 20},
      {"version 8 keeps 0", 8, 7, 0, 0},
      {"version 7 below the poison index keeps 0", 7, 6, 0, 0},
      {"version 7 keeps a stored strength", 7, 7, 5, 5},
  };
  for (const auto& c : cases) {
    Bytes p = itemHead(3);
    fixture::chunk(p, equipable(0, 0));
    fixture::chunk(p, weapon(c.attribute, c.strength));
    auto* it = readOne<Item>(Catalog::SIGNATURE_ITEM, itemTail(p), c.version);
    ASSERT_NE(it, nullptr) << c.what;
    EXPECT_EQ(it->weapon->attrAttack, c.expected) << c.what;
    EXPECT_EQ(it->weapon->attack, 40) << c.what;
    EXPECT_EQ(it->weapon->motion, "slash") << c.what;
    EXPECT_EQ(it->weapon->formula, "a*2") << c.what;
  }
}

// The equipable chunk ends after 8 bytes. Fields already read keep their values, a later one such
// as critical stays 0, and the log gets one entry. The weapon part and maxNum still come out
// right, since reading goes on at the end of the chunk.
TEST_F(ItemRecord, ShortPartKeepsWhatItReadAndTheRecordGoesOn) {
  Bytes p = itemHead(3);
  Bytes shortEquip;
  shortEquip.i32(7).i32(2);  // defense, weight, then the chunk ends
  fixture::chunk(p, shortEquip);
  fixture::chunk(p, weapon(1, 3));
  auto* it = readOne<Item>(Catalog::SIGNATURE_ITEM, itemTail(p));
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(log, std::vector<std::string>{kEnd});
  EXPECT_EQ(it->equipable->defense, 7);
  EXPECT_EQ(it->equipable->weight, 2);
  EXPECT_EQ(it->equipable->critical, 0);
  EXPECT_EQ(it->weapon->attack, 40);
  EXPECT_EQ(it->maxNum, 12);
}

TEST_F(ItemRecord, DefaultsSellableAndEmptyEffect) {
  Item fresh;
  EXPECT_EQ(fresh.price, 1);
  EXPECT_EQ(fresh.maxNum, 99);
  EXPECT_EQ(fresh.type, ItemType::NO_EFFECT);
  EXPECT_EQ(fresh.expendable, nullptr);
  EXPECT_TRUE(fresh.IsSellable());
  fresh.price = 0;
  EXPECT_FALSE(fresh.IsSellable());
  fresh.price = -5;
  EXPECT_FALSE(fresh.IsSellable());

  Item::Expendable e;
  EXPECT_TRUE(e.isEmptyEffect());
  e.effect = G(kEffect);
  e.commonExec = G(kCommon);
  e.availableInBattle = true;
  EXPECT_TRUE(e.isEmptyEffect());  // only plays an effect and starts a common event
  e.recoveryDown = true;
  EXPECT_FALSE(e.isEmptyEffect());
  // Cleared again so that magic alone decides the next check.
  e.recoveryDown = false;
  e.magic = 1;
  EXPECT_FALSE(e.isEmptyEffect());
}

// The type says weapon, but no part exists. Writing must still put chunks where the reader expects
// them. maxNum comes after the parts, so its 5 shows that nothing was shifted.
TEST_F(ItemRecord, KindWithoutItsPartIsWrittenReadable) {
  Item broken;
  broken.type = ItemType::WEAPON;  // no parts made
  broken.maxNum = 5;
  auto* back = roundTrip(broken);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(log.empty());
  ASSERT_NE(back->weapon, nullptr);
  EXPECT_EQ(back->weapon->attack, 0);
  EXPECT_EQ(back->maxNum, 5);
}

}  // namespace
