// The demo game's story as the catalog reads it: every placed event and common event, their
// pages' scripts and every record a script line names.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/bgm.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/console_log.h"
#include "data/effect.h"
#include "data/enum_names.h"
#include "data/event.h"
#include "data/face.h"
#include "data/game_settings.h"
#include "data/item.h"
#include "data/map.h"
#include "data/picture_resources.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/script.h"
#include "data/skill.h"
#include "data/statics_guard.h"
#include "data/util_files.h"
#include "demo_game.h"
#include "host/packaged_resources.h"
#include "support/temp_dir.h"

using namespace Orvel::Common;
using Rom::Event;
using Rom::Script;
using Kind = Rom::Script::Command::FuncType;

namespace {

// Writes the demo game anew into a temporary folder for every test and loads the catalog from that
// copy, so the tests judge what the generator produces now and not a game left by an earlier
// build.
class DemoStory : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    // The base class goes first here and last in TearDown, so its handling of the catalog statics
    // encloses everything this fixture changes.
    fixture::CatalogStatics::SetUp();
    std::string error;
    ASSERT_TRUE(demo_game::writeGame(dir_.path() / "game", error)) << error;
    resources_ = std::make_unique<host::PackagedResources>(dir_.path() / "game");
    Catalog::sResourceDir = "assets/resources/";
    Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Catalog::sDlcDir = "assets/resources/samples/";
    FileUtil::language = std::nullopt;
    ASSERT_TRUE(Util::file.initialize(*resources_));
    Catalog::createDlcList(false);
    {
      // A script whose blocks the reader had to mend leaves a note here.
      ConsoleLog::Capture capture;
      catalog_.load(false, std::nullopt);
      // The lines are taken while the capture is still alive; it ends with this block, and the
      // first test reads them from log_.
      log_ = capture.lines();
    }
  }
  void TearDown() override {
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Util::file.initialize(none);
    fixture::CatalogStatics::TearDown();
  }

  // Every event the game holds: placed, common or waiting for its map.
  std::vector<const Event*> storyEvents() {
    std::vector<const Event*> out;
    for (const Event* ev : catalog_.getFilteredItemList<Event>(false)) out.push_back(ev);
    return out;
  }

  // Goes through the events page by page, so a script shared by two pages is listed twice. A page
  // whose script GUID finds no record is passed over here; the first test is the one that reports
  // it.
  std::vector<const Script*> storyScripts() {
    std::vector<const Script*> out;
    for (const Event* ev : storyEvents())
      for (const Event::Sheet& sheet : ev->sheetList)
        if (const auto* s = catalog_.getItemFromGuid<Script>(sheet.script)) out.push_back(s);
    return out;
  }

  // Declared before resources_ so that it is destroyed after it: the folder outlasts the object
  // opened on it.
  testing_support::TempDir dir_;
  std::unique_ptr<host::PackagedResources> resources_;
  Catalog catalog_;
  std::vector<std::string> log_;
};

TEST_F(DemoStory, EveryPlacementNamesAnEventAndEveryPageScriptReadsClean) {
  // The message is evaluated only when the check fails, and then log_ has at least one line, so
  // front() is not reached on an empty vector.
  EXPECT_TRUE(log_.empty()) << log_.front();
  std::size_t placements = 0;
  for (const Rom::Map* map : catalog_.getFilteredItemList<Rom::Map>(false))
    for (const auto& ref : map->getEvents()) {
      ++placements;
      // EXPECT lets the loop go on, so one run lists every placement that names a missing event,
      // with its map and cell.
      EXPECT_NE(catalog_.getItemFromGuid<Event>(ref->guId), nullptr)
          << map->name << " (" << ref->x << ", " << ref->y << ") places " << ref->guId.ToString();
    }
  EXPECT_GE(placements, 4u);  // the cave's four, at the least
  ASSERT_EQ(catalog_.getGameSettings()->commonEvents.size(), 2u);
  for (const Guid& g : catalog_.getGameSettings()->commonEvents)
    EXPECT_NE(catalog_.getItemFromGuid<Event>(g), nullptr) << g.ToString();

  // An exact total of 19, unlike the lower bound on placements above: adding or removing an event
  // in the demo game means changing this sum.
  EXPECT_EQ(storyEvents().size(), 2u + 13u + 4u);  // common, village and cave events
  for (const Event* ev : storyEvents()) {
    ASSERT_FALSE(ev->sheetList.empty()) << ev->name;
    for (const Event::Sheet& sheet : ev->sheetList) {
      if (sheet.script.isEmpty()) continue;  // a page that only shows (or hides) the event
      const auto* s = catalog_.getItemFromGuid<Script>(sheet.script);
      // This has to be an ASSERT because s is dereferenced on the next line.
      ASSERT_NE(s, nullptr) << ev->name << " / " << sheet.name;
      EXPECT_FALSE(s->commands.empty()) << ev->name << " / " << sheet.name;
      if (!sheet.graphic.isEmpty()) {
        EXPECT_NE(catalog_.getItemFromGuid<Rom::Character>(sheet.graphic), nullptr) << ev->name << " / " << sheet.name;
      }
    }
  }
}

// The record kind each GUID attribute of a command must name, by command and attribute.
using KindCheck = std::function<bool(const Rom::RomItem*)>;
// Builds a check that accepts T and anything derived from it; a null record fails it.
template <class T>
KindCheck is() {
  return [](const Rom::RomItem* r) { return dynamic_cast<const T*>(r) != nullptr; };
}

// attr is the index in the command's whole attribute list, not a count of its GUIDs. An empty
// function means that the command takes no GUID, and the caller must test for that before calling
// the result.
KindCheck expected(const Script::Command& line, std::size_t attr) {
  switch (line.type) {
    case Kind::SHOP:
    case Kind::ITEM:
    case Kind::IFITEM:
      return is<Rom::Item>();
    // The layout depends on the monster count k in attribute 0. With k = 2, attributes 1 and 2 are
    // monsters and attribute 6 (k + 4) is the music; a GUID at any other index, such as 3, must be
    // a battle background.
    case Kind::BOSSBATTLE: {
      const int k = Script::Attr::GetInt(line.attrList[0].get());
      if (attr >= 1 && static_cast<int>(attr) <= k) return is<Rom::Monster>();
      if (static_cast<int>(attr) == k + 4) return is<Rom::Bgm>();
      return is<Rom::BattleBackground>();
    }
    case Kind::PLAYBGM:
    case Kind::PLAYJINGLE:
      return is<Rom::Bgm>();
    case Kind::PLAYSE:
      return is<Rom::Se>();
    case Kind::EFFECT:
    case Kind::EMOTE:
      return is<Rom::Effect>();
    case Kind::DIALOGUE:
      return is<Rom::Face>();
    case Kind::SPPICTURE:
      return is<Resource::Sprite>();
    case Kind::PLMOVE:
      return is<Rom::Map>();
    case Kind::EXEC:
    case Kind::MOVE:
      return is<Event>();
    case Kind::GRAPHIC:
      return is<Rom::Character>();
    case Kind::CHG_SKILL:
      // Two kinds meet in one command: attribute 1 is the skill, and a GUID anywhere else is a
      // hero. EQUIP below splits the same way, with the item at attribute 2.
      return attr == 1 ? is<Rom::Skill>() : is<Rom::Hero>();
    case Kind::EQUIP:
      return attr == 2 ? is<Rom::Item>() : is<Rom::Hero>();
    case Kind::PARTY:
    case Kind::CHG_EXP:
    case Kind::STATUS:
    case Kind::CHG_STTAILM:
    case Kind::STRING_VARIABLE:
    case Kind::CHANGE_HERO_NAME:
    case Kind::IFPARTY:
      return is<Rom::Hero>();
    // A command that starts to carry a GUID needs a case above, or the test below stops at its
    // first line that has one.
    default:
      return nullptr;
  }
}

TEST_F(DemoStory, EveryGuidALineNamesResolvesToTheKindItsCommandExpects) {
  std::size_t checked = 0;
  for (const Script* s : storyScripts())
    for (std::size_t i = 0; i < s->commands.size(); ++i) {
      const Script::Command& line = s->commands[i];
      for (std::size_t a = 0; a < line.attrList.size(); ++a) {
        // Attributes of other types give null from the cast and are skipped, so expected() is
        // asked only about GUIDs that are set.
        const auto* g = dynamic_cast<const Script::GuidAttr*>(line.attrList[a].get());
        if (g == nullptr || g->value.isEmpty()) continue;  // the empty GUID names "none" (this event, the default)
        const std::string where = s->name + " line " + std::to_string(i) + " " + enumName(line.type) + " attribute " +
                                  std::to_string(a);
        // Looked up by the base type so that the two failures stay apart: a GUID with no record
        // gives null here, while a record of the wrong kind is found and then reported by name.
        const Rom::RomItem* record = catalog_.getItemFromGuid<Rom::RomItem>(g->value);
        ASSERT_NE(record, nullptr) << where;
        KindCheck check = expected(line, a);
        ASSERT_TRUE(check) << where << ": a GUID where the command takes none";
        EXPECT_TRUE(check(record)) << where << " names " << record->name;
        ++checked;
      }
    }
  // Guards against an empty pass: if the scripts or their GUIDs were not found, the loops would
  // check nothing and still succeed.
  EXPECT_GE(checked, 40u);
}

TEST_F(DemoStory, TheStoredScriptsUseEveryFamilyOfCommands) {
  // Collects names, so a command counts once however many lines use it, and a single line anywhere
  // in the story is enough.
  std::set<std::string> used;
  for (const Script* s : storyScripts())
    for (const Script::Command& line : s->commands) used.insert(enumName(line.type));
  // These are the commands that must appear; one used by the story but absent from this list does
  // not fail the test. The strings have to match what enumName returns exactly.
  const char* const wanted[] = {"IF",
                                "IFSWITCH",
                                "IFVARIABLE",
                                "IFITEM",
                                "LOOP",
                                "BREAK",
                                "LABEL",
                                "JUMP",
                                "EXEC",
                                "WAIT",
                                "VARIABLE",
                                "SWITCH",
                                "MONEY",
                                "ITEM",
                                "PARTY",
                                "CHG_EXP",
                                "CHG_SKILL",
                                "STATUS",
                                "CHG_STTAILM",
                                "FULLRECOV",
                                "EQUIP",
                                "STRING_VARIABLE",
                                "CHANGE_HERO_NAME",
                                "MESSAGE",
                                "CHOICES",
                                "SHOP",
                                "INN",
                                "SAVE",
                                "DIALOGUE",
                                "TELOP",
                                "BOSSBATTLE",
                                "WALK",
                                "PLWALK",
                                "ROTATE",
                                "MOVE",
                                "PLMOVE",
                                "CAMERA",
                                "PLAYBGM",
                                "PLAYSE",
                                "PLAYJINGLE",
                                "EFFECT",
                                "EMOTE",
                                "SCREEN_FADE",
                                "SCREEN_COLOR",
                                "SCREEN_SHAKE",
                                "SCREEN_FLASH",
                                "SPPICTURE",
                                "SPTEXT",
                                "SPMOVE",
                                "SPHIDE"};
  // Each missing command is reported on its own, so one run shows all the gaps.
  for (const char* kind : wanted) EXPECT_TRUE(used.count(kind)) << kind << " is used by no stored script";
}

}  // namespace
