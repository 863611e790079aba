// The map engine's event pages without running scripts: the condition table, which page a
// character shows and what that page sets, the map's events loaded one a step (a missing
// record skipped), and the common events.
#include <gtest/gtest.h>

#include "data/character.h"
#include "data/item.h"
#include "data/party.h"
#include "field_fixture.h"

namespace field_test {
namespace {

using Common::Rom::Event;
using Cond = Common::Rom::Script::Command::ConditionType;
using Type = Event::Condition::Type;
using Orvel::Field::MapEngine;

// The third number picks how a is compared with b: 0 equal, 1 not equal, 2 at least, 3 at most, 4
// greater, 5 less. The rows for 6, 7 and -1 use the equal pair 3 and 3, so a default that fell
// back to equality, at least or at most would return true and fail here.
TEST(CheckCondition, ComparesByTheSixKindsAndFailsAnyOther) {
  struct Row {
    int a, b, type;
    bool holds;
  };
  const Row rows[] = {
      {3, 3, 0, true},  {3, 4, 0, false}, {3, 4, 1, true},  {3, 3, 1, false}, {4, 3, 2, true},   {3, 3, 2, true},
      {2, 3, 2, false}, {3, 4, 3, true},  {3, 3, 3, true},  {4, 3, 3, false}, {4, 3, 4, true},   {3, 3, 4, false},
      {3, 4, 5, true},  {3, 3, 5, false}, {3, 3, 6, false}, {3, 3, 7, false}, {3, 3, -1, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(MapEngine::checkCondition(r.a, r.b, static_cast<Cond>(r.type)), r.holds)
        << r.a << " " << r.type << " " << r.b;
}

// Set-up makes the game and sizes the map but makes no scene. Each test first puts its event
// records in the catalog and then calls makeScene or enter, because making a scene already loads
// the common events and a map change loads the map's own.
class EventPagesTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    makeGame();
    map->setSize(8, 8);
  }

  // An event record in the catalog with sheets of the given conditions (one list a sheet).
  Event& addEvent(const std::string& name, std::vector<std::vector<Event::Condition>> sheets) {
    auto ev = std::make_unique<Event>();
    ev->name = name;
    // Each inner list becomes one sheet, in the order given, so a sheet's index is the page number
    // the tests expect. An empty list makes a sheet without conditions, which holds in every
    // state.
    for (auto& conds : sheets) ev->sheetList.emplace_back().condList = std::move(conds);
    // The reference is taken before ownership moves to the catalog. The move hands over the
    // pointer and leaves the record where it is on the heap, so callers can go on editing the
    // event through it.
    Event& ref = *ev;
    catalog->addItem(std::move(ev), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return ref;
  }
  // What option means depends on the type. For a switch 0 asks for on and 1 for off, for a hero 1
  // asks for one who is not in the party, and for variables, money and items it is the number
  // compared against. The kind is cast unchecked, which lets a row pass 7, a kind that has no
  // comparison.
  static Event::Condition cond(Type type, int index, int option, int kind = 0, Common::Guid ref = {}) {
    Event::Condition c;
    c.type = type;
    c.index = index;
    c.option = option;
    c.cond = static_cast<Cond>(kind);
    c.refGuid = ref;
    return c;
  }
  // A character of ev on scene's map at (x, z), its page checked as the loader does.
  std::shared_ptr<MapCharacter> place(MapScene& scene, const Event& ev, int x = 2, int z = 2) {
    auto chr = std::make_shared<MapCharacter>(&ev);
    chr->setPosition(static_cast<float>(x), static_cast<float>(z));
    scene.mapCharList.push_back(chr);
    scene.mapEngine->checkAllSheet(chr, true);
    return chr;
  }
  MapScene& enter() {
    MapScene& scene = makeScene();
    MapScene::ChangeMapParams p = MapScene::defaultParams;
    p.guid = kMap;
    p.x = 3;
    p.y = 4;
    scene.ChangeMap(p);
    // ChangeMap only starts the loading routine. It has to be driven to its end before the list of
    // characters can be examined.
    finishRoutines();
    return scene;
  }
  Common::GameData::SystemData& system() { return *game->data->system; }
  Common::GameData::Party& party() { return *game->data->party; }
};

TEST_F(EventPagesTest, TheLastHoldingSheetIsShown) {
  auto itemRecord = std::make_unique<Common::Rom::Item>();
  // The GUID is copied before the record moves into the catalog, because itemRecord is null
  // afterwards.
  const Common::Guid item = itemRecord->guId;
  catalog->addItem(std::move(itemRecord), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  struct Row {
    const char* name;
    std::vector<std::vector<Event::Condition>> sheets;
    int page;
  };
  // A page of -1 means that no sheet holds. Otherwise the highest holding index wins: with sheets
  // {none, switch 2 on} and switch 2 off, sheet 1 fails and page 0 stays, while {switch 1 on,
  // none} gives page 1 although sheet 0 holds as well.
  const Row rows[] = {
      {"two holding sheets show the second", {{cond(Type::COND_TYPE_SWITCH, 1, 0)}, {}}, 1},
      {"a condition-free last sheet hides every earlier one",
       {{cond(Type::COND_TYPE_SWITCH, 1, 0)}, {cond(Type::COND_TYPE_SWITCH, 1, 0)}, {}},
       2},
      {"a later sheet that does not hold leaves the earlier", {{}, {cond(Type::COND_TYPE_SWITCH, 2, 0)}}, 0},
      {"switch option 1 holds while the switch is off", {{}, {cond(Type::COND_TYPE_SWITCH, 5, 1)}}, 1},
      {"switch option 1 fails while the switch is on", {{}, {cond(Type::COND_TYPE_SWITCH, 1, 1)}}, 0},
      {"a variable compared by kind 7 never holds", {{cond(Type::COND_TYPE_VARIABLE, 3, 7, 7)}}, -1},
      {"money compared by kind 7 never holds", {{cond(Type::COND_TYPE_MONEY, 0, 0, 7)}}, -1},
      {"a variable 7 >= 7 holds", {{cond(Type::COND_TYPE_VARIABLE, 3, 7, 2)}}, 0},
      {"a variable 7 > 7 fails", {{}, {cond(Type::COND_TYPE_VARIABLE, 3, 7, 4)}}, 0},
      {"money 50 < 60 holds", {{cond(Type::COND_TYPE_MONEY, 0, 60, 5)}}, 0},
      {"two items = 2 hold, equipped copies not needed", {{cond(Type::COND_TYPE_ITEM, 0, 2, 0, item)}}, 0},
      {"two items with equipment = 2 hold", {{cond(Type::COND_TYPE_ITEM_WITH_EQUIPMENT, 0, 2, 0, item)}}, 0},
      {"a hero not in the party with option 1 holds",
       {{cond(Type::COND_TYPE_HERO, 0, 1, 0, Common::Guid::NewGuid())}},
       0},
      {"a hero not in the party with option 0 fails",
       {{cond(Type::COND_TYPE_HERO, 0, 0, 0, Common::Guid::NewGuid())}},
       -1},
      {"every condition of a sheet must hold",
       {{cond(Type::COND_TYPE_SWITCH, 1, 0), cond(Type::COND_TYPE_SWITCH, 2, 0)}},
       -1},
      {"battle and reserved types always hold",
       {{cond(Type::COND_TYPE_BATTLE, 0, 0), cond(Type::RESERVED_1, 0, 0), cond(static_cast<Type>(42), 0, 0)}},
       0},
  };
  MapScene& scene = makeScene();
  // The rows are written against this state: switch 1 on, variable 3 at 7, money 50 and two of the
  // item. Switches 2 and 5 are left untouched and so read as off. The rows only read the state, so
  // one scene serves them all and their order does not matter.
  system().SetSwitch(1, true, {});
  system().SetVariable(3, 7, {});
  party().SetMoney(50);
  party().AddItem(item, 2);
  for (const Row& r : rows) {
    Event& ev = addEvent(r.name, r.sheets);
    auto chr = place(scene, ev);
    EXPECT_EQ(chr->currentPage, r.page) << r.name;
  }
}

TEST_F(EventPagesTest, EventLocalSwitchesAndVariablesAreTheCharactersOwn) {
  MapScene& scene = makeScene();
  Event& a = addEvent("A", {{}, {cond(Type::COND_TYPE_SWITCH, 65536, 0)}});
  Event& b = addEvent("B", {{}, {cond(Type::COND_TYPE_SWITCH, 65536, 0)}});
  // Both events test the same index, 65536, but the value is stored under the GUID of A. B finds
  // nothing under its own GUID and stays on page 0, whereas the low indexes in the other tests are
  // set with an empty GUID and shared.
  system().SetSwitch(65536, true, a.guId);
  EXPECT_EQ(place(scene, a)->currentPage, 1);
  EXPECT_EQ(place(scene, b)->currentPage, 0);
}

TEST_F(EventPagesTest, ASheetSetsGraphicSettingsAndFacingAndNoSheetLeavesTheCharacterBare) {
  auto look = std::make_unique<Common::Rom::Character>();
  look->name = "Look";
  const Common::Rom::Character* lookPtr = look.get();
  catalog->addItem(std::move(look), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  // The only sheet waits for switch 9, so the character starts with no page and the test can watch
  // the page arrive and leave again.
  Event& ev = addEvent("Guard", {{cond(Type::COND_TYPE_SWITCH, 9, 0)}});
  Event::Sheet& sheet = ev.sheetList[0];
  sheet.graphic = lookPtr->guId;
  sheet.collidable = true;
  sheet.direction = 3;
  sheet.fixDirection = true;
  sheet.moveSpeed = 2;
  MapScene& scene = makeScene();
  auto chr = place(scene, ev);
  EXPECT_EQ(chr->currentPage, -1);
  EXPECT_EQ(chr->getGraphic(), nullptr);
  EXPECT_FALSE(chr->collidable);
  EXPECT_EQ(chr->getDirection(), 1);

  system().SetSwitch(9, true, {});
  scene.mapEngine->checkAllSheet(ev.guId);
  EXPECT_EQ(chr->currentPage, 0);
  EXPECT_EQ(chr->getGraphic(), lookPtr);
  EXPECT_TRUE(chr->collidable);
  EXPECT_TRUE(chr->fixDirection);
  // The page's facing is set through a fixed facing, at once from no page.
  EXPECT_EQ(chr->getDirection(), 3);
  EXPECT_EQ(chr->getCurDir().x, 1);
  EXPECT_FLOAT_EQ(chr->mMoveStep, 0.2f);

  // Losing the last page has to undo what it set. A graphic or a solid flag left over from page 0
  // would keep an event visible or in the way after its conditions have failed.
  system().SetSwitch(9, false, {});
  scene.mapEngine->checkAllEvent();
  EXPECT_EQ(chr->currentPage, -1);
  EXPECT_EQ(chr->getGraphic(), nullptr);
  EXPECT_FALSE(chr->collidable);
  EXPECT_FALSE(chr->expand);
  // No character shows that GUID: nothing happens.
  scene.mapEngine->checkAllSheet(Common::Guid::NewGuid());
  EXPECT_EQ(scene.mapEngine->GetMapChr(ev.guId), chr);
  EXPECT_EQ(scene.mapEngine->GetMapChr(Common::Guid::NewGuid()), nullptr);
}

TEST_F(EventPagesTest, TheMapsEventsLoadOneAStepAndAMissingRecordIsSkippedWithOneLine) {
  Event& first = addEvent("First", {{}});
  Event& last = addEvent("Last", {{}, {}});
  first.defaultDirection = 2;
  // This event never enters the catalog, so the GUID its map reference carries resolves to no
  // record.
  Event deleted;
  // The y of a map reference is the cell's z: the first event, placed at (1, 2), is expected at x
  // 1.5 and z 2.5, the middle of its cell.
  auto placeAt = [&](const Event& ev, int x, int z) {
    auto ref = std::make_unique<Common::Rom::Map::EventRef>();
    ref->guId = ev.guId;
    ref->x = x;
    ref->y = z;
    map->addEvent(std::move(ref));
  };
  placeAt(first, 1, 2);
  placeAt(deleted, 4, 4);
  placeAt(last, 6, 5);
  MapScene& scene = makeScene();
  // No map change runs in this test, so the scene is given its map by hand before the loader
  // starts.
  scene.map_ = map;
  Common::ConsoleLog::Capture log;
  Vantor::Coroutine load = scene.mapEngine->LoadMapCharacter();
  // The first event is made at once, the next at the next step.
  ASSERT_EQ(scene.mapCharList.size(), 1u);
  EXPECT_EQ(scene.mapCharList[0]->rom, &first);
  EXPECT_EQ(scene.mapCharList[0]->getDirection(), 2);
  EXPECT_FLOAT_EQ(scene.mapCharList[0]->x, 1.5f);
  EXPECT_FLOAT_EQ(scene.mapCharList[0]->z, 2.5f);
  // One step passes over the missing record and makes the last event, so a skipped reference costs
  // no step of its own. The step returns true because the routine still has its ending to run,
  // where the cell table is built.
  EXPECT_TRUE(load.step());
  ASSERT_EQ(scene.mapCharList.size(), 2u);
  EXPECT_EQ(scene.mapCharList[1]->rom, &last);
  EXPECT_EQ(scene.mapCharList[1]->currentPage, 1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(deleted.guId.ToString()), std::string::npos) << log.lines()[0];
  EXPECT_FALSE(load.step());
  // The table is built at the end: the last event stands on its cell.
  ASSERT_NE(scene.mapEngine->eventHeightMap, nullptr);
  EXPECT_EQ(scene.mapEngine->eventHeightMap->get(6, 5)[0].chr.lock(), scene.mapCharList[1]);
}

TEST_F(EventPagesTest, AMapChangeLoadsTheMapsEventsAfterTheHero) {
  Event& ev = addEvent("Sign", {{}});
  auto ref = std::make_unique<Common::Rom::Map::EventRef>();
  ref->guId = ev.guId;
  ref->x = 5;
  ref->y = 1;
  map->addEvent(std::move(ref));
  MapScene& scene = enter();
  ASSERT_EQ(scene.mapCharList.size(), 2u);
  EXPECT_EQ(scene.mapCharList[0], scene.GetHero());
  EXPECT_EQ(scene.mapCharList[1]->rom, &ev);
  EXPECT_EQ(scene.mapCharList[1]->currentPage, 0);
  EXPECT_TRUE(scene.mapCharList[1]->collidable);
}

TEST_F(EventPagesTest, CommonEventsStandOffTheMapHiddenAndTheirPagesLoseGraphicAndTalk) {
  auto talk = std::make_unique<Common::Rom::Script>();
  talk->trigger = Trigger::TALK;
  Common::Rom::Script* talkPtr = talk.get();
  catalog->addItem(std::move(talk), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  auto touch = std::make_unique<Common::Rom::Script>();
  touch->trigger = Trigger::HIT;
  Common::Rom::Script* touchPtr = touch.get();
  catalog->addItem(std::move(touch), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  Event& common = addEvent("Common", {{}, {}});
  common.sheetList[0].graphic = Common::Guid::NewGuid();
  common.sheetList[0].script = talkPtr->guId;
  common.sheetList[1].script = touchPtr->guId;
  Event& later = addEvent("Later", {{}});
  // The list must be filled before makeScene, which reads it. The GUID in the middle belongs to no
  // record, which shows that a gap does not end the loading.
  catalog->getGameSettings()->commonEvents = {common.guId, Common::Guid::NewGuid(), later.guId};
  Common::ConsoleLog::Capture log;
  MapScene& scene = makeScene();
  ASSERT_EQ(scene.mapCharList.size(), 2u);
  const MapCharacter& chr = *scene.mapCharList[0];
  EXPECT_EQ(chr.rom, &common);
  EXPECT_TRUE(chr.isCommonEvent);
  // Masking tests the event's own hide flag alone, whatever other reasons to hide are combined in
  // the same field.
  EXPECT_EQ(chr.hide & MapCharacter::BY_EVENT, MapCharacter::BY_EVENT);
  EXPECT_FLOAT_EQ(chr.x, -0.5f);
  EXPECT_FLOAT_EQ(chr.z, -0.5f);
  EXPECT_EQ(chr.currentPage, 1);
  // Page 1 is the one shown, yet the graphic of sheet 0 is cleared and its talk script loses its
  // trigger. The loader therefore goes through every sheet and changes the shared catalog records
  // themselves, while the touch script keeps its trigger.
  EXPECT_TRUE(common.sheetList[0].graphic.isEmpty());
  EXPECT_EQ(talkPtr->trigger, Trigger::NONE);
  EXPECT_EQ(touchPtr->trigger, Trigger::HIT);
  // The missing one is skipped with one line; the one after it still loads.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(scene.mapCharList[1]->rom, &later);
  // A map change keeps the common events.
  MapScene::ChangeMapParams p = MapScene::defaultParams;
  p.guid = kMap;
  scene.ChangeMap(p);
  finishRoutines();
  // With common events present the first place in the list is theirs, so code must not take index
  // 0 for the hero.
  EXPECT_EQ(scene.mapCharList[0]->rom, &common);
}

}  // namespace
}  // namespace field_test
