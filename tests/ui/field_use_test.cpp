// Items and skills used from the menu: recovery up to the maximum, revival, onlyForDown, a
// stack used up, the formula evaluator's operands and its malformed and out-of-range
// values, the 64-bit heals, the user's knock-out by its own HP cost, and a group use that
// starts its common event once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "field/map_scene.h"
#include "menu_fixture.h"
#include "ui/menu_controller.h"

namespace ui_test {
namespace {

using Orvel::UI::MenuController;
using State = MenuController::State;

// A controller on a locked generator (r is its next number in [0, 1)) whose field starts
// every common event, counting them.
class LockedController : public MenuController {
 public:
  using MenuController::MenuController;
  double r = 0;
  int started = 0;

 protected:
  // Maps r linearly onto the range, 0 giving lo. The cast to float can round an r just below 1 up
  // to 1, and the draw is then hi itself, so a caller that promises less than hi must see to it.
  float drawRandom(float lo, float hi) override { return lo + (hi - lo) * static_cast<float>(r); }
  // Runs nothing and ignores which event was asked for; the true answer makes the controller take
  // the event as started.
  bool execCommon(const Guid&) override {
    ++started;
    return true;
  }
};

class FieldUseTest : public MenuTest {
 protected:
  // The base goes first because the controller is built on its pset. The last call throws away the
  // sounds of initialising, so a test's first heard() reports only its own.
  void SetUp() override {
    MenuTest::SetUp();
    menu = std::make_unique<LockedController>(nullptr, pset);
    menu->Initialize();
    heard();
  }
  void TearDown() override {
    menu.reset();
    MenuTest::TearDown();
  }
  Rom::Item* potion(int hp) {
    Rom::Item* it = item("17e00000-0000-0000-0000-000000000001", "Potion", Rom::ItemType::EXPENDABLE);
    it->expendable->hitpoint = hp;
    party().AddItem(it->guId, 5);
    return it;
  }
  // The panel's stack of the party's item, as the menu takes it.
  Party::ItemStack& chosen(Rom::Item* it) {
    // The count is copied from the inventory, so a use has two numbers to keep in step. The
    // reference returned is to the panel's own stack, which can still be read after the inventory
    // drops its entry.
    menu->itemNum.stack = Party::ItemStack{it, party().GetItemNum(it->guId, false)};
    return *menu->itemNum.stack;
  }
  std::unique_ptr<LockedController> menu;
};

TEST_F(FieldUseTest, APotionOf30HealsUpToTheMaximumAndDoesNothingAtFullHp) {
  Rom::Item* it = potion(30);
  hero(0).hitpoint = 95;
  EXPECT_TRUE(menu->UseItem(0, chosen(it)));
  EXPECT_EQ(hero(0).hitpoint, 100) << "125, then held at the maximum";
  EXPECT_EQ(party().GetItemNum(it->guId, false), 4);
  EXPECT_EQ(menu->itemNum.stack->num, 4);
  EXPECT_EQ(heard(), "item");
  // Four potions remain, so it is the full HP that refuses this one. That refusal sounds cancel,
  // unlike the silent one for an empty stack.
  EXPECT_FALSE(menu->UseItem(0, *menu->itemNum.stack));
  EXPECT_EQ(hero(0).hitpoint, 100);
  EXPECT_EQ(party().GetItemNum(it->guId, false), 4) << "nothing consumed";
  EXPECT_EQ(heard(), "cancel");
}

TEST_F(FieldUseTest, AStackUsedUpStaysChosenAndDoesNothingMore) {
  Rom::Item* it = potion(30);
  party().SetItemNum(it->guId, 1);
  hero(0).hitpoint = 10;
  Party::ItemStack& stack = chosen(it);
  EXPECT_TRUE(menu->UseItem(0, stack));
  EXPECT_EQ(stack.num, 0);
  EXPECT_EQ(party().GetItemNum(it->guId, false), 0);
  EXPECT_TRUE(party().items.empty()) << "the stack left the inventory";
  heard();
  // Hero 1 is at full HP, which with potions left would sound cancel; the silence tells the two
  // refusals apart.
  EXPECT_FALSE(menu->UseItem(1, stack));
  EXPECT_EQ(hero(1).hitpoint, 100);
  EXPECT_EQ(heard(), "") << "silently";
}

TEST_F(FieldUseTest, ARevivalOf50LeavesTheFallenAt50AndDoesNothingSilentlyToTheLiving) {
  Rom::Item* feather = item("17e00000-0000-0000-0000-000000000002", "Feather", Rom::ItemType::EXPENDABLE);
  feather->expendable->recoveryDown = true;
  // The percentage is of the maximum: 50% of 100 is 50. The revival itself gives 1 of these, so
  // the heal adds 49 and the total is 50, not 51.
  feather->expendable->hitpointPercent = 50;
  party().AddItem(feather->guId, 2);
  hero(1).hitpoint = 0;
  hero(1).statusAilments = Hero::DOWN | Hero::POISON;
  EXPECT_TRUE(menu->UseItem(1, chosen(feather)));
  EXPECT_EQ(hero(1).hitpoint, 50) << "1 for the revival and 49";
  EXPECT_EQ(hero(1).statusAilments, Hero::POISON);
  EXPECT_EQ(heard(), "item");
  EXPECT_FALSE(menu->UseItem(0, *menu->itemNum.stack));
  EXPECT_EQ(heard(), "");
  EXPECT_EQ(party().GetItemNum(feather->guId, false), 1);
}

TEST_F(FieldUseTest, RaisesCuresAndAnUnusableItemKind) {
  Rom::Item* seed = item("17e00000-0000-0000-0000-000000000003", "Seed", Rom::ItemType::EXPENDABLE);
  seed->expendable->power = 2;
  seed->expendable->maxHitpoint = 5;
  seed->expendable->recoveryPoison = true;
  party().AddItem(seed->guId, 1);
  hero(0).statusAilments = Hero::POISON;
  EXPECT_TRUE(menu->UseItem(0, chosen(seed)));
  EXPECT_EQ(hero(0).power, 12);
  EXPECT_EQ(hero(0).maxHitpoint, 105);
  EXPECT_EQ(hero(0).statusAilments, Hero::NONE);
  Rom::Item* pelt = item("17e00000-0000-0000-0000-000000000004", "Pelt", Rom::ItemType::NO_EFFECT);
  party().AddItem(pelt->guId, 1);
  heard();
  EXPECT_FALSE(menu->UseItem(0, chosen(pelt)));
  EXPECT_EQ(heard(), "cancel");
}

TEST_F(FieldUseTest, HealsOverflowingThirtyTwoBitsAreHeldAtTheIntRange) {
  Rom::Item* big = item("17e00000-0000-0000-0000-000000000005", "Big", Rom::ItemType::EXPENDABLE);
  // 2147483647 plus 1000% of 9999, that is 99990, passes the int range. Added in 32 bits it would
  // turn negative and read as a knock-out.
  big->expendable->hitpoint = std::numeric_limits<int>::max();
  big->expendable->hitpointPercent = 1000;
  party().AddItem(big->guId, 1);
  hero(0).maxHitpoint = 9999;
  hero(0).hitpoint = 5000;
  EXPECT_TRUE(menu->UseItem(0, chosen(big)));
  EXPECT_EQ(hero(0).hitpoint, 9999);
  EXPECT_EQ(hero(0).statusAilments, Hero::NONE) << "no wrap into a knock-out";
}

TEST_F(FieldUseTest, OnlyForDownRefusesTheLivingWhileWithoutItTheHpPartHeals) {
  Rom::Skill* revive = skill("5c000000-0000-0000-0000-000000000001", "Revive");
  revive->friendEffect->down = true;
  revive->friendEffect->hitpoint = 20;
  revive->option.consumptionMagicpoint = 5;
  hero(1).hitpoint = 40;
  // The refusing pass must run first: it leaves hero 1 at 40, from which the second pass reaches
  // 40 + 20 = 60. Magic points go back to 50 in each pass so that the cost of 5 shows.
  for (bool onlyForDown : {true, false}) {
    revive->option.onlyForDown = onlyForDown;
    hero(0).magicpoint = 50;
    heard();
    EXPECT_EQ(menu->canUseSkillEffect(&hero(0), &hero(1), revive), !onlyForDown);
    menu->UseSkill(&hero(0), 1, revive);
    EXPECT_EQ(hero(1).hitpoint, onlyForDown ? 40 : 60) << onlyForDown;
    EXPECT_EQ(hero(0).magicpoint, onlyForDown ? 50 : 45) << "nothing paid when refused";
    EXPECT_EQ(heard(), onlyForDown ? "cancel" : "skill");
  }
  // On the fallen: 1 for the revival, then 19.
  hero(2).hitpoint = 0;
  hero(2).statusAilments = Hero::DOWN;
  EXPECT_TRUE(menu->SkillEffect(&hero(0), &hero(2), revive));
  EXPECT_EQ(hero(2).hitpoint, 20);
  EXPECT_EQ(hero(2).statusAilments, Hero::NONE);
}

TEST_F(FieldUseTest, AnInstantSkillPaidWithTheLastHpKnocksItsUserOut) {
  Rom::Skill* s = skill("5c000000-0000-0000-0000-000000000002", "Sacrifice");
  // Equal to all of the user's HP. Such a cost is accepted, not refused, and the target still gets
  // its 10 although the user falls.
  s->option.consumptionHitpoint = 100;
  s->friendEffect->hitpoint = 10;
  hero(1).hitpoint = 50;
  menu->UseSkill(&hero(0), 1, s);
  EXPECT_EQ(hero(0).hitpoint, 0);
  EXPECT_EQ(hero(0).statusAilments, Hero::DOWN);
  EXPECT_EQ(hero(1).hitpoint, 60);
}

TEST_F(FieldUseTest, FormulaOperandsOfBothHeroes) {
  Hero& a = hero(0);
  Hero& b = hero(1);
  a.power = 10;
  b.maxHitpoint = 80;
  // a.edef gives a factor for the attribute passed in: 25 at index 2 makes 1 - 25 / 100 = 0.75.
  // Attributes -1 and 6 give 1, the value without defence.
  a.equipmentEffect->elementDefense[2] = 25;
  struct Case {
    const char* formula;
    int attribute;
    float value;
  } const cases[] = {
      {"a.atk*2", 0, 20}, {"b.mhp/4", 0, 20},   {"a.lv", 0, 0},   {"b.lv", 0, 0},
      {"a.edef", -1, 1},  {"a.edef", 2, 0.75f}, {"a.edef", 6, 1}, {"max(a.atk,b.mhp)", 0, 80},
      {"1.5+2", 0, 3.5f}, {"", 0, 0},           {"c.atk", 0, 0},  {"7%4", 0, 3},
      {"+", 0, 0},        {"a.atk*", 0, 0},     {"*3", 0, 0},
  };
  // An empty formula, an unknown operand and an operator lacking a side come out as 0 instead of
  // failing, so a badly written formula adds nothing.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(menu->EvalFormula(c.formula, &a, &b, c.attribute), c.value) << c.formula;
  EXPECT_EQ(menu->EvalFormula("a.atk", nullptr, &b, 0), 0) << "no user";
}

TEST_F(FieldUseTest, RandOf1And5StaysInItsRangeAtBothLockedEndsOfTheGenerator) {
  menu->r = 0;
  // Draws at the low end. The arguments are put in order first: taken as given, rand(5,1) would
  // start from 5 and return 5 here.
  EXPECT_FLOAT_EQ(menu->EvalFormula("rand(5,1)", nullptr, nullptr, 0), 1);
  EXPECT_FLOAT_EQ(menu->EvalFormula("rand(1,5)", nullptr, nullptr, 0), 1);
  // As a float this is 1, so the draw is 1 + 4 x 1 = 5, the excluded end. The evaluator has to
  // bring it below 5 and still stay close to it, hence the 4.99.
  menu->r = std::nextafter(1.0, 0.0);
  const float top = menu->EvalFormula("rand(1,5)", nullptr, nullptr, 0);
  EXPECT_GE(top, 4.99f);
  EXPECT_LT(top, 5.0f) << "the float sum would round up to 5";
}

TEST_F(FieldUseTest, AGroupUseStartsItsCommonEventOnceAndClosesTheMenu) {
  Rom::Skill* call = skill("5c000000-0000-0000-0000-000000000006", "CallAll");
  call->option.commonExec = commonEvent->guId;
  call->option.target = Rom::TargetType::PARTY_ALL;
  call->friendEffect->hitpoint = 5;
  for (int i = 0; i < 4; ++i) hero(i).hitpoint = 50;
  // The state is static, shared by all controllers, so it is set here by hand. The use leaves it
  // at HIDE, from where the bell below starts.
  MenuController::state = State::SKILLTARGET;
  menu->digest.allSelect = true;
  menu->itemNum.Show();
  // Index 0 does not pick a single target here: four members are healed, yet the event counts
  // once, not four times.
  menu->UseSkill(&hero(0), 0, call);
  EXPECT_EQ(menu->started, 1);
  EXPECT_EQ(MenuController::state, State::HIDE);
  EXPECT_EQ(menu->itemNum.windowState, CommonWindow::WindowState::CLOSING_WINDOW);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hero(i).hitpoint, 55) << "every member still healed: " << i;
  // An item's event starts also from a closed menu.
  Rom::Item* bell = item("17e00000-0000-0000-0000-000000000008", "Bell", Rom::ItemType::EXPENDABLE);
  bell->expendable->commonExec = commonEvent->guId;
  party().AddItem(bell->guId, 1);
  EXPECT_TRUE(menu->UseItem(0, chosen(bell))) << "the started event is its use";
  EXPECT_EQ(menu->started, 2);
}

TEST_F(FieldUseTest, FormulaValuesBecomeWholeNumbersWithoutUndefinedConversions) {
  struct Case {
    float value;
    int whole;
  } const cases[] = {
      {2.9f, 2},
      {-2.9f, -2},
      {std::numeric_limits<float>::infinity(), 0},
      {-std::numeric_limits<float>::infinity(), 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {1e20f, std::numeric_limits<int>::max()},
      {-1e20f, std::numeric_limits<int>::min()},
  };
  // Fractions are cut towards zero. Converting infinity, NaN or a float beyond the int range is
  // undefined in C++, so these are sorted out before the cast: infinity and NaN become 0, finite
  // values the nearer end.
  for (const Case& c : cases) EXPECT_EQ(MenuController::formulaToInt(c.value), c.whole) << c.value;
  // A heal formula dividing by zero heals nothing from the formula.
  Rom::Skill* s = skill("5c000000-0000-0000-0000-000000000003", "Odd");
  s->friendEffect->hitpointFormula = "1/0";
  hero(1).hitpoint = 10;
  EXPECT_FALSE(menu->canUseSkillEffect(&hero(0), &hero(1), s));
  s->friendEffect->hitpointFormula = "a.atk*2";
  EXPECT_TRUE(menu->SkillEffect(&hero(0), &hero(1), s));
  EXPECT_EQ(hero(1).hitpoint, 30);
}

TEST_F(FieldUseTest, AnInstantItemOrSkillNeedsAnEventAndNoTarget) {
  Rom::Skill* s = skill("5c000000-0000-0000-0000-000000000004", "Call");
  s->option.target = Rom::TargetType::NONE;
  EXPECT_FALSE(MenuController::isInstantSkill(catalog, s)) << "no event";
  s->option.commonExec = commonEvent->guId;
  EXPECT_TRUE(MenuController::isInstantSkill(catalog, s));
  s->option.target = Rom::TargetType::PARTY_ONE;
  EXPECT_FALSE(MenuController::isInstantSkill(catalog, s));
  s->option.target = Rom::TargetType::NONE;
  Rom::Item* scroll = item("17e00000-0000-0000-0000-000000000006", "Scroll", Rom::ItemType::EXPENDABLE_WITH_SKILL);
  // The scroll carries no event of its own; the skill is looked up in the catalog by this id and
  // its answer becomes the item's.
  scroll->expendableWithSkill->skill = s->guId;
  EXPECT_TRUE(MenuController::isInstantItem(catalog, scroll));
  scroll->expendableWithSkill->skill = Guid();
  EXPECT_FALSE(MenuController::isInstantItem(catalog, scroll)) << "a missing skill";
}

TEST_F(FieldUseTest, AGroupItemAppliesItsSkillToEveryMember) {
  Rom::Skill* mendAll = skill("5c000000-0000-0000-0000-000000000005", "MendAll");
  mendAll->option.target = Rom::TargetType::PARTY_ALL;
  mendAll->friendEffect->hitpoint = 15;
  Rom::Item* scroll = item("17e00000-0000-0000-0000-000000000007", "Scroll", Rom::ItemType::EXPENDABLE_WITH_SKILL);
  scroll->expendableWithSkill->skill = mendAll->guId;
  party().AddItem(scroll->guId, 1);
  hero(0).hitpoint = 50;
  hero(2).hitpoint = 90;
  hero(3).hitpoint = 0;
  hero(3).statusAilments = Hero::DOWN;
  // Aimed at hero 1, who is already full, yet it counts as used, as others gain: 50 + 15 = 65, and
  // 90 + 15 = 105 held at 100.
  EXPECT_TRUE(menu->UseItem(1, chosen(scroll)));
  EXPECT_EQ(hero(0).hitpoint, 65);
  EXPECT_EQ(hero(1).hitpoint, 100);
  EXPECT_EQ(hero(2).hitpoint, 100);
  EXPECT_EQ(hero(3).hitpoint, 0) << "the fallen are not healed";
  EXPECT_EQ(heard(), "item");
}

}  // namespace
}  // namespace ui_test
