// The item, skill and equipment lists and the chosen-item panel: rows rebuilt on Show, the
// noItem, noSkill and removal rows, the enabled flags (field use, costs, the hero's allowed
// items), names cut to their column with the real font, the slot icons, heroes switched in
// the equipment window, the width kept over unpaired Show and Hide, and the icon caches.
#include "ui/item_list.h"

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "ui/equip_item_list.h"
#include "ui/equip_window.h"
#include "ui/item_num_window.h"
#include "ui/skill_list.h"

namespace ui_test {
namespace {

using Orvel::UI::EquipItemList;
using Orvel::UI::EquipWindow;
using Orvel::UI::ItemList;
using Orvel::UI::ItemNumWindow;
using Orvel::UI::SkillList;

class ItemListTest : public MenuTest {
 protected:
  // The pixel sums in the tests below rest on these numbers: the rectangle is centred on (634,
  // 291), and the contents are 24 smaller each way, 600 by 398. What a test sets on the window
  // before this call is what the rows are built from.
  void open(CommonWindow& w) {
    w.Initialize(pset, 634, 291, 624, 422);
    openWindow(w);
  }
};

TEST_F(ItemListTest, AnEmptyInventoryShowsOneGreyNoItemRowAndSelectsNothing) {
  ItemList w;
  open(w);
  ASSERT_EQ(w.strs, std::vector<std::string>{"No items"});
  EXPECT_EQ(w.flags, std::vector<bool>{false});
  EXPECT_TRUE(w.nums.empty()) << "no count";
  EXPECT_EQ(w.maxItems, 1);
  // The placeholder counts as a row for maxItems, but no item stands behind it, so a move must
  // leave the cursor at 0 and selectedItem null.
  step(w, Keys::RIGHT);
  EXPECT_EQ(w.selectedItem, nullptr);
  EXPECT_EQ(w.selected, 0);
}

TEST_F(ItemListTest, RowsFollowTheInventoryWithCountsIconsAndTheFieldUseFlag) {
  Rom::Item* herb = item("17e00000-0000-0000-0000-000000000001", "Herb", Rom::ItemType::EXPENDABLE);
  Rom::Item* bomb = item("17e00000-0000-0000-0000-000000000002", "Bomb", Rom::ItemType::EXPENDABLE);
  bomb->expendable->availableInField = false;
  Rom::Item* scroll = item("17e00000-0000-0000-0000-000000000003", "Scroll", Rom::ItemType::EXPENDABLE_WITH_SKILL);
  scroll->expendableWithSkill->availableInField = true;
  Rom::Item* pelt = item("17e00000-0000-0000-0000-000000000004", "Pelt", Rom::ItemType::NO_EFFECT);
  for (Rom::Item* it : {herb, bomb, scroll, pelt}) party().AddItem(it->guId, 3);
  // A second add of an item already held joins its stack: 3 + 4 gives the 7 expected below, and
  // Herb stays the first row instead of getting a fifth one.
  party().AddItem(herb->guId, 4);
  ItemList w;
  // The icon cache is filled from the inventory before the window is drawn, since Draw takes the
  // sheets from it. It is keyed by sheet, not by item.
  w.CreateDic(party().items);
  ASSERT_EQ(w.iconDic.size(), 1u) << "one sheet for all four";
  open(w);
  EXPECT_EQ(w.strs, (std::vector<std::string>{"Herb", "Bomb", "Scroll", "Pelt"}));
  EXPECT_EQ(w.flags, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(w.nums, (std::vector<int>{7, 3, 3, 3}));
  // The rows run in two columns, so DOWN from row 0 lands on row 2, the scroll, and not on the
  // bomb at row 1.
  step(w, Keys::DOWN);
  EXPECT_EQ(w.selectedItem, scroll);
  // The grey row is drawn grey, with its icon from the cache.
  SpriteBatch::drawCalls.clear();
  w.Draw();
  ASSERT_FALSE(textCalls("Bomb").empty());
  EXPECT_TRUE(sameColor(textCalls("Bomb").back().style.textColor, xna::Color::Gray));
  EXPECT_EQ(callsOf(w.iconDic.begin()->second).size(), 4u);
  w.ClearDic();
  EXPECT_TRUE(w.iconDic.empty());
}

TEST_F(ItemListTest, NamesAreCutToTheirColumnMeasuredInTheRealFont) {
  // The font's Latin letters are 12 pixels wide, 10.8 at the name scale. An item row leaves
  // 600 / 2 - (count width) - 64 pixels: with "7" (12 x 0.75 = 9) 227 pixels, so 21 letters
  // (226.8) fit and 22 do not; cut, the ellipsis's 32.4 leaves room for 18 letters (194.4).
  ASSERT_EQ(pset->textDrawer->MeasureString("W").X, 12);
  Rom::Item* fits = item("17e00000-0000-0000-0000-000000000001", std::string(21, 'W').c_str(),
                         Rom::ItemType::EXPENDABLE);
  // One letter more is 22 x 10.8 = 237.6 pixels, past the 227 that are left, so this name takes
  // the cutting path.
  Rom::Item* longer = item("17e00000-0000-0000-0000-000000000002", std::string(22, 'W').c_str(),
                           Rom::ItemType::EXPENDABLE);
  // Both stacks hold 7 so that the two names get the same column. A count of two digits would take
  // 18 pixels instead of 9 and leave 218, room for just 20 letters.
  party().AddItem(fits->guId, 7);
  party().AddItem(longer->guId, 7);
  ItemList w;
  open(w);
  EXPECT_EQ(w.strs[0], std::string(21, 'W'));
  EXPECT_EQ(w.strs[1], std::string(18, 'W') + "...");
  // A skill row has no count: 600 / 2 - 64 = 236 pixels, 21 letters.
  Rom::Skill* s = skill("5c000000-0000-0000-0000-000000000001", std::string(24, 'W').c_str());
  // The 24 letters need 259.2 pixels. After the ellipsis 203.6 of the 236 remain: 18 letters take
  // 194.4, and a 19th would need 205.2, so the cut matches the item row's despite the wider
  // column.
  hero(0).skills = {s};
  SkillList skills;
  open(skills);
  EXPECT_EQ(skills.strs[0], std::string(18, 'W') + "...");
}

TEST_F(ItemListTest, SkillRowsAreEnabledWhenTheCostsCanBePaidEvenAtHpEqualToTheCost) {
  SkillList w;
  hero(1).skills.clear();
  // The hero is chosen before the window opens because the rows are built on Show.
  w.heroIndex = 1;
  open(w);
  EXPECT_EQ(w.strs, std::vector<std::string>{"No skills"});
  EXPECT_EQ(w.flags, std::vector<bool>{false});
  step(w, Keys::RIGHT);
  EXPECT_EQ(w.selectedItem, nullptr);

  Rom::Skill* atCost = skill("5c000000-0000-0000-0000-000000000001", "AtCost");
  // This is the boundary case: a cost equal to the hero's hit points must still count as payable,
  // so a strict comparison in the check would turn the first flag false.
  atCost->option.consumptionHitpoint = 100;
  Rom::Skill* tooDear = skill("5c000000-0000-0000-0000-000000000002", "TooDear");
  tooDear->option.consumptionMagicpoint = 51;
  Rom::Skill* battleOnly = skill("5c000000-0000-0000-0000-000000000003", "BattleOnly");
  battleOnly->option.availableInField = false;
  Rom::Skill* noEffect = skill("5c000000-0000-0000-0000-000000000004", "Instant");
  // With no friend effect and no target, the common event is what makes this skill worth using in
  // the field, and the row is expected enabled.
  noEffect->friendEffect.reset();
  noEffect->option.target = Rom::TargetType::NONE;
  noEffect->option.commonExec = commonEvent->guId;
  Rom::Skill* needsGem = skill("5c000000-0000-0000-0000-000000000005", "NeedsGem");
  // The gem is defined but never put in the party's inventory, so 0 held against 1 needed greys
  // the row.
  needsGem->option.consumptionItem =
      item("17e00000-0000-0000-0000-000000000009", "Gem", Rom::ItemType::NO_EFFECT)->guId;
  needsGem->option.consumptionItemAmount = 1;
  hero(1).skills = {atCost, tooDear, battleOnly, noEffect, needsGem};
  // Giving the hero new skills does not touch rows already built. The window is hidden, run for
  // nine frames and opened again so that Show builds them afresh.
  w.Hide();
  for (int i = 0; i < 9; ++i) w.Update();
  open(w);
  EXPECT_EQ(w.flags, (std::vector<bool>{true, false, false, true, false}));
  step(w, Keys::RIGHT);
  // A greyed row can still be selected, so the cursor rests on TooDear and selectedItem names it.
  EXPECT_EQ(w.selectedItem, tooDear);
}

TEST_F(ItemListTest, TheCandidatesStartWithTheRemovalRowAndGreyWhatTheHeroMayNotWear) {
  EquipItemList w;
  // Both the hero and the slot's item type must be set before Show, which filters the inventory by
  // the type and takes the flags from the hero.
  w.hero = heroes[0];
  w.targetType = Rom::ItemType::SHIELD;
  open(w);
  EXPECT_EQ(w.strs, std::vector<std::string>{"Remove"}) << "even with no shield held";
  EXPECT_EQ(w.flags, std::vector<bool>{true});
  step(w, Keys::RIGHT);
  // On the removal row a null selectedItem stands for taking the equipment off, unlike the grey
  // placeholder rows, where it means there is nothing to choose.
  EXPECT_EQ(w.selectedItem, nullptr);

  Rom::Item* small = item("17e00000-0000-0000-0000-000000000001", "Small", Rom::ItemType::SHIELD);
  Rom::Item* tower = item("17e00000-0000-0000-0000-000000000002", "Tower", Rom::ItemType::SHIELD);
  Rom::Item* buckler = item("17e00000-0000-0000-0000-000000000003", "Buckler", Rom::ItemType::SHIELD);
  Rom::Item* sword = item("17e00000-0000-0000-0000-000000000004", "Sword", Rom::ItemType::WEAPON);
  // The sword sits between the shields on purpose: it must be filtered out while the shields keep
  // their inventory order.
  for (Rom::Item* it : {small, sword, tower, buckler}) party().AddItem(it->guId, 2);
  // The three shields cover the three states of the hero's list: Small has no entry and stays
  // allowed, Tower is set to false and is greyed, Buckler is set to true and is allowed.
  heroes[0]->availableItemsList.set(tower->guId, false);
  heroes[0]->availableItemsList.set(buckler->guId, true);
  w.Hide();
  for (int i = 0; i < 9; ++i) w.Update();
  open(w);
  EXPECT_EQ(w.strs, (std::vector<std::string>{"Remove", "Small", "Tower", "Buckler"}));
  EXPECT_EQ(w.flags, (std::vector<bool>{true, true, false, true}));
  // The removal row has no stack behind it and carries -1 as its count.
  EXPECT_EQ(w.nums, (std::vector<int>{-1, 2, 2, 2}));
  // Row 0 is the removal row, so items sit one row later than their place among the candidates:
  // row 2 is Tower, the second shield.
  step(w, Keys::DOWN);
  EXPECT_EQ(w.selectedItem, tower);
}

TEST_F(ItemListTest, TheSlotsFollowTheHeroAndTheirKindsIconsSitLeftOfTheRows) {
  Rom::Item* sword = item("17e00000-0000-0000-0000-000000000004", "Sword", Rom::ItemType::WEAPON);
  hero(0).equipments[0] = sword;
  // A fixed slot may not be changed, which is why the Sword row is the one disabled flag of the
  // six.
  heroes[0]->fixEquipments[0] = true;
  hero(2).equipments[3] = item("17e00000-0000-0000-0000-000000000005", "Robe", Rom::ItemType::ARMOR);
  EquipWindow w;
  ASSERT_GE(w.imgId, 0);
  EXPECT_EQ(w.itemHeight, 48);
  open(w);
  EXPECT_EQ(w.strs, (std::vector<std::string>{"Sword", "None", "None", "None", "None", "None"}));
  EXPECT_EQ(w.flags, (std::vector<bool>{false, true, true, true, true, true}));
  EXPECT_EQ(w.icons[0], sword->icon);
  EXPECT_EQ(w.icons[1], Rom::Icon::Ref());
  // Left and right are the owner's: it switches the hero and rebuilds at once.
  w.heroIndex = 2;
  // The rows are checked straight after this call, with no Update or Show between, so the rebuild
  // has to happen inside it.
  w.applyHeroIndex();
  EXPECT_EQ(w.strs, (std::vector<std::string>{"None", "None", "None", "Robe", "None", "None"}));
  EXPECT_EQ(w.flags, std::vector<bool>(6, true));
  // The kinds' icons: cells 4, 3, 2, 5, 0, 0 at x -24, 48 apart from 44.
  SpriteBatch::drawCalls.clear();
  w.Draw();
  const std::vector<SpriteBatch::DrawCall> kinds = callsOf(w.imgId);
  ASSERT_EQ(kinds.size(), 6u);
  // This gives 358, the same as centring the narrowed width: 634 - 552 / 2. The icons then start
  // at x = 334.
  const int contentsX = 634 - 600 / 2 + 24;  // narrowed by 48 and centred
  // This gives 92, so the first icon is at y = 136, the second at 184, and so on in steps of 48.
  const int contentsY = 291 - (422 - 24) / 2;
  const float cells[6] = {4, 3, 2, 5, 0, 0};
  for (int row = 0; row < 6; ++row) {
    EXPECT_EQ(kinds[static_cast<size_t>(row)].dest.x, contentsX - 24) << row;
    EXPECT_EQ(kinds[static_cast<size_t>(row)].dest.y, contentsY + 36 + 8 + 48 * row) << row;
    // The source x is a fraction of the sheet's width, six cells across: cell 4 starts at about
    // 0.6667, hence the tolerance.
    EXPECT_NEAR(kinds[static_cast<size_t>(row)].src.x, cells[row] / 6, 1e-4) << row;
  }
}

TEST_F(ItemListTest, TheSlotWindowsWidthCannotDriftOverUnpairedShowAndHide) {
  EquipWindow w;
  w.Initialize(pset, 634, 291, 624, 422);
  const int full = w.innerWidth;
  w.Show();
  w.Show();
  // Narrowing on each call would leave full - 96 here. The second Show must find the width already
  // reduced.
  EXPECT_EQ(w.innerWidth, full - 48);
  w.Hide();
  w.Hide();
  // Likewise, a second Hide that added 48 again would end at full + 48.
  EXPECT_EQ(w.innerWidth, full);
}

TEST_F(ItemListTest, ThePanelGreysAnEmptyStackOrAnUnaffordableSkillAndForgetsOnHide) {
  Rom::Item* herb = item("17e00000-0000-0000-0000-000000000001", "Herb", Rom::ItemType::EXPENDABLE);
  herb->description = "Heals a little.";
  ItemNumWindow w;
  w.Initialize(pset, 168, 259, 312, 486);
  // A stack of 0 is still a stack: its name and description are shown, and the panel is merely
  // grey.
  w.stack = Party::ItemStack{herb, 0};
  EXPECT_EQ(w.shownName(), "Herb");
  EXPECT_EQ(w.shownDescription(), "Heals a little.");
  EXPECT_TRUE(w.grey());
  w.stack->num = 2;
  EXPECT_FALSE(w.grey());
  w.Show();
  for (int i = 0; i < 9; ++i) w.Update();
  SpriteBatch::drawCalls.clear();
  w.Draw();
  EXPECT_FALSE(textCalls("Held : 2").empty());
  w.stack->num = -1;
  SpriteBatch::drawCalls.clear();
  w.Draw();
  EXPECT_TRUE(textCalls("Held : -1").empty()) << "-1 shows no count";
  w.Hide();
  // Hide drops the stack, so the next Show cannot display an item left from the last one.
  EXPECT_FALSE(w.stack.has_value());
  EXPECT_TRUE(w.showDescription);
  Rom::Skill* s = skill("5c000000-0000-0000-0000-000000000001", "Mend");
  // The stack is gone after Hide, so grey() now has to answer from the skill and its restMp flag.
  w.skill = s;
  w.restMp = true;
  EXPECT_TRUE(w.grey());
}

}  // namespace
}  // namespace ui_test
