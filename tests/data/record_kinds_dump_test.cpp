// The record dump tool shows the fields of the hero, item, skill, command, monster and
// effect records.
#include <gtest/gtest.h>

#include <fstream>

#include "data/battle_command.h"
#include "data/catalog.h"
#include "data/effect.h"
#include "data/item.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "rom_tool_run.h"
#include "support/temp_dir.h"

using namespace Orvel::Common;
using fixture::dumpJson;

namespace {

// Saves one record of each kind in a single file, dumps that file and looks for pieces of JSON.
// The expected hitRate of 100 and power of 50 are defaults, set nowhere here.
TEST(RecordKindsDump, ShowsNestedPartsAndLists) {
  Rom::Hero hero;
  hero.skillLearnLevelsList.push_back({Guid(), 7});
  Rom::Item sword;
  sword.type = Rom::ItemType::WEAPON;
  sword.equipable = std::make_unique<Rom::Item::Equipable>();
  sword.equipable->defense = 9;
  sword.weapon = std::make_unique<Rom::Item::Weapon>();
  sword.weapon->formula = "a*2";
  Rom::Skill skill;
  skill.option.target = Rom::TargetType::ALL;
  // Both effects are parts held by pointer, so each is created to get a section in the dump.
  skill.friendEffect = std::make_unique<Rom::Skill::SkillEffect>();
  skill.enemyEffect = std::make_unique<Rom::Skill::SkillEffect>();
  Rom::BattleCommand command;
  Rom::Monster monster;
  monster.actionList.resize(1);
  monster.actionList[0].turn = 3;
  Rom::Effect effect;
  // The true arguments have the missing frame at timing 4 and its node 0 made. The cell is
  // optional and needs emplace before srcX can be set.
  effect.getFrameByTiming(4, true)->getNode(0, true)->cell.emplace().srcX = 6;

  Catalog catalog;
  BinaryWriter w;
  catalog.save({&hero, &sword, &skill, &command, &monster, &effect}, w, false);
  testing_support::TempDir dir;
  // The stream is a temporary that is destroyed at the end of the statement, so the file is
  // flushed and closed before the dump opens it.
  std::ofstream(dir.path() / "kinds.qrm", std::ios::binary)
      .write(reinterpret_cast<const char*>(w.data().data()), static_cast<std::streamsize>(w.Length()));

  std::string out = dumpJson(dir.file("kinds.qrm"));
  for (const char* piece :
       {"\"type\":\"Rom.Hero\"",
        "\"skillLearnLevelsList\":[{\"skill\":\"00000000-0000-0000-0000-000000000000\","
        "\"level\":7}]",
        "\"type\":\"Rom.Item\"", "\"equipable\":{\"defense\":9,", "\"formula\":\"a*2\"", "\"type\":\"Skill\"",
        "\"option\":{", "\"friendEffect\":{", "\"enemyEffect\":{", "\"hitRate\":100", "\"type\":\"BattleCommand\"",
        "\"power\":50", "\"type\":\"Rom.Monster\"", "\"actionList\":[{\"turn\":3,", "\"type\":\"Effect\"",
        "\"timeline\":[{\"timing\":4,", "\"cell\":{\"srcX\":6,"}) {
    EXPECT_NE(out.find(piece), std::string::npos) << piece << "\n" << out;
  }
}

}  // namespace
