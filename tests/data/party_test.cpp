/*
 * Tests a party's play state against a small catalog: stack and money limits, membership, changed
 * names and graphics, and the saved chunk. Items live in two places, the stacks held now and a
 * tally in itemDict that does not fall when items are taken away. Heroes live in two lists as
 * well, members and the reserves in others, and keep their state when they move. A saved chunk
 * names records by guid, so loading looks them up again and its result depends on what the catalog
 * then holds.
 */
#include "data/party.h"

#include <gtest/gtest.h>

#include "data/console_log.h"
#include "play_records_fixture.h"

namespace {

using namespace Orvel::Common;
using fixture::guidOf;
using GameData::Hero;
using GameData::Party;

const char* kPotion = "00000000-0000-0000-0000-0000000000d1";
const char* kHerb = "00000000-0000-0000-0000-0000000000d2";
const char* kSword = "00000000-0000-0000-0000-0000000000c1";
const char* kAria = "00000000-0000-0000-0000-0000000000a1";
const char* kBran = "00000000-0000-0000-0000-0000000000a2";

class PartyTest : public fixture::PlayCatalog {
 protected:
  void SetUp() override {
    PlayCatalog::SetUp();
    aria = add<Rom::Hero>(kAria, "Aria");
    bran = add<Rom::Hero>(kBran, "Bran");
    // The second argument is the largest stack the record allows: 3 for the potion, 99 for the
    // herb.
    item(kPotion, 3, "Potion");
    item(kHerb, 99, "Herb");
    weapon(kSword, 4);
    party = std::make_unique<Party>(catalog);
  }
  // false leaves worn equipment out of the count, so this is the inventory stack alone.
  int stack(const char* g) { return party->GetItemNum(guidOf(g), false); }
  // Returns -1 when itemDict has no entry, which tells an item that was not tallied from one
  // tallied at 0.
  int tally(const char* g) {
    const std::int32_t* t = party->itemDict.find(guidOf(g));
    return t ? *t : -1;
  }
  Rom::Hero* aria = nullptr;
  Rom::Hero* bran = nullptr;
  std::unique_ptr<Party> party;
};

TEST_F(PartyTest, AddItemBoundsStacksByTheRecord) {
  // Only 3 of the 5 fit, and the tally counts those 3.
  party->AddItem(guidOf(kPotion), 5);
  EXPECT_EQ(stack(kPotion), 3);
  EXPECT_EQ(tally(kPotion), 3);
  party->AddItem(guidOf(kPotion), -1);
  party->AddItem(guidOf(kPotion), 2);  // 2 + 2 passes the maximum of 3: only 1 more
  EXPECT_EQ(stack(kPotion), 3);
  EXPECT_EQ(tally(kPotion), 4);
  // Taking 5 from a stack of 3 stops at 0 and removes the stack, while the tally stays at 4.
  party->AddItem(guidOf(kPotion), -5);
  EXPECT_EQ(stack(kPotion), 0);
  EXPECT_TRUE(party->items.empty());
  EXPECT_EQ(tally(kPotion), 4);
  // Zero or a negative amount of an item not held creates neither a stack nor a tally entry.
  party->AddItem(guidOf(kHerb), 0);
  party->AddItem(guidOf(kHerb), -2);
  EXPECT_TRUE(party->items.empty());
  EXPECT_EQ(tally(kHerb), -1);
  party->AddItem(guidOf("00000000-0000-0000-0000-00000000dead"), 1);  // no such item
  party->AddItem(guidOf(kAria), 1);                                   // not an item
  EXPECT_TRUE(party->items.empty());
  // A stack loaded above its maximum is lowered to it.
  party->items.push_back({catalog.getItemFromGuid<Rom::Item>(guidOf(kHerb)), 120});
  party->AddItem(guidOf(kHerb), 1);
  EXPECT_EQ(stack(kHerb), 99);
  // 99 + 2147483647 does not fit in 32 bits, so the limit must not be applied to a sum that has
  // already wrapped.
  party->AddItem(guidOf(kHerb), 2147483647);  // no overflow at the edge
  EXPECT_EQ(stack(kHerb), 99);
}

TEST_F(PartyTest, SetItemNumAndTheTally) {
  party->SetItemNum(guidOf(kHerb), 4);
  EXPECT_EQ(tally(kHerb), 4);
  // Going from 4 to 10 adds the difference of 6 to the tally. The step down to 2 below takes
  // nothing from it.
  party->SetItemNum(guidOf(kHerb), 10);
  EXPECT_EQ(stack(kHerb), 10);
  EXPECT_EQ(tally(kHerb), 10);
  party->SetItemNum(guidOf(kHerb), 2);
  EXPECT_EQ(stack(kHerb), 2);
  EXPECT_EQ(tally(kHerb), 10);
  party->SetItemNum(guidOf(kHerb), 0);
  EXPECT_TRUE(party->items.empty());
  party->SetItemNum(guidOf(kPotion), 7);  // above the maximum of 3
  EXPECT_EQ(stack(kPotion), 3);
  EXPECT_EQ(tally(kPotion), 3);
}

TEST_F(PartyTest, ItemCountsWithEquipmentAndConsumption) {
  party->AddMember(aria);
  party->AddMember(bran);
  party->members[0]->equipments[0] = catalog.getItemFromGuid<Rom::Item>(guidOf(kSword));
  party->members[1]->equipments[0] = catalog.getItemFromGuid<Rom::Item>(guidOf(kSword));
  party->AddItem(guidOf(kSword), 1);
  party->RemoveMember(guidOf(kBran));
  // Bran's leaving frees the second place, so the new hero is members[1] on the next line.
  party->AddMember(add<Rom::Hero>("00000000-0000-0000-0000-0000000000a3"));
  party->members[1]->equipments[5] = catalog.getItemFromGuid<Rom::Item>(guidOf(kSword));
  EXPECT_EQ(party->GetItemNum(guidOf(kSword), false), 1);
  // One sword in the stack, one worn by Aria in slot 0 and one by the new hero in slot 5 make 3.
  EXPECT_EQ(party->GetItemNum(guidOf(kSword), true), 3);  // Bran's sword in the reserves is not counted
  EXPECT_TRUE(party->isOKToConsumptionItem(guidOf(kSword), 1));
  // Worn swords do not count for consumption: only the one in the stack can be used up.
  EXPECT_FALSE(party->isOKToConsumptionItem(guidOf(kSword), 2));
  // An item the catalog does not know is allowed in whatever amount is asked, here 50.
  EXPECT_TRUE(party->isOKToConsumptionItem(guidOf("00000000-0000-0000-0000-00000000dead"), 50));
}

TEST_F(PartyTest, InventoryLimit) {
  EXPECT_EQ(party->inventoryMax, 999);
  EXPECT_EQ(party->checkInventoryEmptyNum(), 999);
  party->AddItem(guidOf(kHerb), 1);
  party->inventoryMax = 1;
  EXPECT_EQ(party->checkInventoryEmptyNum(), 0);
  // The result is the limit less the number of stacks and is not held at 0: 0 - 1 gives -1. A
  // caller has to treat negative values as full too.
  party->inventoryMax = 0;
  EXPECT_EQ(party->checkInventoryEmptyNum(), -1);
  party->inventoryMax = -1;  // the settings' limit
  EXPECT_EQ(party->checkInventoryEmptyNum(), 998);
}

TEST_F(PartyTest, MoneyLimits) {
  struct Case {
    // SetMoney runs first, then AddMoney, and the balance stays within 0 and 9999999. For example
    // 10 - 11 gives -1 and is raised to 0. The extreme amounts would overflow a 32-bit sum. The
    // lowest int is written as -2147483647 - 1 because 2147483648 alone is not an int literal.
    int start, set, add, expected;
  } cases[] = {{0, -5, 0, 0},     {0, 20000000, 0, 9999999},         {0, 9999990, 100, 9999999},
               {0, 10, -11, 0},   {0, 9999999, 2147483647, 9999999}, {0, 0, -2147483647 - 1, 0},
               {0, 500, 250, 750}};
  for (const auto& c : cases) {
    Party p(catalog);
    p.SetMoney(c.set);
    p.AddMoney(c.add);
    EXPECT_EQ(p.GetMoney(), c.expected) << c.set << " " << c.add;
  }
}

TEST_F(PartyTest, MembersAndReserves) {
  Hero* a = party->AddMember(aria);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(party->AddMember(nullptr), nullptr);
  a->AddExp(1000, catalog);
  int level = a->level;
  party->RemoveMember(guidOf(kAria));
  EXPECT_FALSE(party->ExistMember(guidOf(kAria)));
  EXPECT_EQ(party->GetMember(guidOf(kAria), false), nullptr);
  EXPECT_EQ(party->GetMember(guidOf(kAria), true), a);
  // Null here does not mean failure: AddMember returns a hero only when it makes a new one. The
  // address check below shows that the returning member is the same object.
  EXPECT_EQ(party->AddMember(aria), nullptr);  // back from the reserves, same play state
  EXPECT_EQ(party->members.back().get(), a);
  EXPECT_EQ(a->level, level);
  EXPECT_TRUE(party->others.empty());

  Hero* b = party->GetHero(guidOf(kBran));  // never joined: made in the reserves
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(party->others.size(), 1u);
  // A second call finds the hero made by the first one, so asking again adds no duplicate.
  EXPECT_EQ(party->GetHero(guidOf(kBran)), b);
  EXPECT_EQ(party->GetHero(guidOf(kPotion)), nullptr);
}

TEST_F(PartyTest, GameOver) {
  // A party without members counts as game over; with members, a single one above 0 hit points
  // prevents it.
  EXPECT_TRUE(party->isGameOver());
  party->AddMember(aria)->hitpoint = 0;
  party->AddMember(bran)->hitpoint = 0;
  EXPECT_TRUE(party->isGameOver());
  party->members[1]->hitpoint = 1;
  EXPECT_FALSE(party->isGameOver());
}

TEST_F(PartyTest, NamesAndGraphics) {
  EXPECT_EQ(party->getHeroName(guidOf("00000000-0000-0000-0000-00000000dead")), "");
  // Without a changed name the record's own name is used, even for a record that is not a hero; an
  // unknown guid gives an empty string.
  EXPECT_EQ(party->getHeroName(guidOf(kPotion)), "Potion");
  party->setHeroName(guidOf(kAria), "Aria");
  EXPECT_EQ(party->changedHeroName.size(), 1u);  // kept even when equal to the record's name
  party->setHeroName(guidOf(kAria), "Ari");
  EXPECT_EQ(party->getHeroName(guidOf(kAria)), "Ari");
  aria->face = guidOf("00000000-0000-0000-0000-0000000000f1");
  aria->graphic = guidOf("00000000-0000-0000-0000-0000000000f2");
  party->AddMember(aria);
  EXPECT_EQ(party->getMemberFace(0), aria->face);
  EXPECT_EQ(party->getMemberGraphic(0), aria->graphic);
  party->AddChangedGraphic(guidOf(kAria), guidOf("00000000-0000-0000-0000-0000000000f3"),
                           guidOf("00000000-0000-0000-0000-0000000000f4"));
  EXPECT_EQ(party->getMemberFace(0), guidOf("00000000-0000-0000-0000-0000000000f3"));
  EXPECT_EQ(party->getMemberGraphic(*aria), guidOf("00000000-0000-0000-0000-0000000000f4"));
  // An index past the last member gives an empty guid instead of reading out of range.
  EXPECT_EQ(party->getMemberFace(5), Guid());
}

TEST_F(PartyTest, ChunkRoundTripDropsDeletedRecords) {
  party->AddMember(aria)->AddExp(300, catalog);
  party->AddMember(bran);
  party->RemoveMember(guidOf(kBran));
  party->AddItem(guidOf(kHerb), 12);
  party->AddItem(guidOf(kPotion), 2);
  party->SetMoney(4321);
  party->setHeroName(guidOf(kBran), "Brandon");
  party->setHeroName(guidOf(kAria), "Ari");
  party->AddChangedGraphic(guidOf(kAria), guidOf("00000000-0000-0000-0000-0000000000f3"), Guid());
  party->AddChangedGraphic(guidOf(kPotion), Guid(), Guid());  // not a hero: dropped on load
  party->inventoryMax = 50;

  Party back(catalog);
  BinaryWriter w;
  GameDataManager::saveChunk(*party, w);
  BinaryReader r(w.data());
  GameDataManager::readChunk(catalog, back, r);
  ASSERT_EQ(back.members.size(), 1u);
  // Comparing with the original pointer shows that the guid was looked up in the catalog and not
  // turned into a new record.
  EXPECT_EQ(back.members[0]->rom, aria);
  EXPECT_EQ(back.members[0]->exp, 300);
  ASSERT_EQ(back.others.size(), 1u);
  EXPECT_EQ(back.others[0]->rom, bran);
  ASSERT_EQ(back.items.size(), 2u);
  EXPECT_EQ(back.items[0].item->guId, guidOf(kHerb));
  EXPECT_EQ(back.items[0].num, 12);
  EXPECT_EQ(back.items[1].num, 2);
  EXPECT_EQ(back.GetMoney(), 4321);
  EXPECT_TRUE(back.itemDict == party->itemDict);
  EXPECT_TRUE(back.changedHeroName == party->changedHeroName);
  EXPECT_EQ(back.changedHeroName.begin()->first, guidOf(kBran));  // first added, first stored
  // Two changes were saved; Aria's is kept, and the one for the potion is dropped.
  EXPECT_EQ(back.changedHeroGraphic.size(), 1u);
  EXPECT_EQ(back.inventoryMax, 50);

  // The same bytes read by a game that has since lost Bran and the herb.
  catalog.deleteItem(guidOf(kBran));
  catalog.deleteItem(guidOf(kHerb));
  Party trimmed(catalog);
  BinaryReader again(w.data());
  GameDataManager::readChunk(catalog, trimmed, again);
  EXPECT_EQ(trimmed.members.size(), 1u);
  EXPECT_TRUE(trimmed.others.empty());
  ASSERT_EQ(trimmed.items.size(), 1u);
  EXPECT_EQ(trimmed.items[0].item->guId, guidOf(kPotion));
  EXPECT_EQ(trimmed.getHeroName(guidOf(kBran)), "Brandon");  // names are kept by GUID alone
}

TEST_F(PartyTest, ShortChunkKeepsTheSettingsLimit) {
  fixture::Bytes p;
  // Two empty hero lists, one stack of 150 herbs and -7 for the money.
  p.i32(0).i32(0).i32(1).guid(kHerb).i32(150).i32(-7);  // stacks and money, then the end
  Party back(catalog);
  ConsoleLog::Capture log;
  fixture::loadPayload(catalog, back, p);
  ASSERT_EQ(back.items.size(), 1u);
  // Loading does not apply the limits: 150 is above the herb's 99 and the money is below 0. The
  // bounds come in with later calls such as AddItem.
  EXPECT_EQ(back.items[0].num, 150);  // as stored
  EXPECT_EQ(back.GetMoney(), -7);
  // The data ended before the inventory limit, so the party keeps the 999 it was made with.
  EXPECT_EQ(back.inventoryMax, 999);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(PartyTest, HugeCountsEndWithTheData) {
  // A member whose skill count is far beyond its data, then a changed-graphic count
  // likewise: both lists end where the data ends instead of running on.
  fixture::Bytes hero;
  hero.guid(kAria);
  for (int i = 0; i < 11; ++i) hero.i32(1);
  for (int i = 0; i < 6; ++i) hero.guid("00000000-0000-0000-0000-000000000000");
  hero.i32(2147483647);
  fixture::Bytes p;
  // The member is a nested chunk of 16 + 11 * 4 + 6 * 16 + 4 = 160 bytes. The count of skills is
  // its last field, so the first skill already lies past its end.
  p.i32(1).i32(static_cast<std::int32_t>(hero.b.size())).append(hero);
  p.i32(0).i32(0).i32(0).i32(0).i32(2147483647);
  Party back(catalog);
  ConsoleLog::Capture log;
  fixture::loadPayload(catalog, back, p);
  ASSERT_EQ(back.members.size(), 1u);
  EXPECT_TRUE(back.members[0]->skills.empty());
  EXPECT_TRUE(back.changedHeroGraphic.empty());
  // One line comes from the member's chunk and one from the party's: the first short read ends
  // only the member, and the party is read on after it.
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
