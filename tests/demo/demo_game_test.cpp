// The demo game as the player reads it: written by the builder, loaded through the packaged
// file system and the catalog, every reference followed.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/battle_command.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/console_log.h"
#include "data/effect.h"
#include "data/effect_source.h"
#include "data/face.h"
#include "data/game_settings.h"
#include "data/item.h"
#include "binding/particle_definition.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/map_object.h"
#include "data/model_resources.h"
#include "data/resource_name.h"
#include "data/picture_resources.h"
#include "data/rom_hero.h"
#include "data/rom_monster.h"
#include "data/skill.h"
#include "data/statics_guard.h"
#include "data/util_files.h"
#include "data/window.h"
#include "demo_game.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

using namespace Orvel::Common;

namespace {

// Every GUID a record names, with the path of the field that names it. The base part of a
// nested record (its own GUID, followed by its name) is not a reference and is left out.
class ReferenceSink : public FieldSink {
 public:
  // Field paths and GUIDs in the order describe reports them. A path joins the enclosing object
  // names with dots, so a failed lookup can be traced to its field.
  std::vector<std::pair<std::string, Guid>> refs;

  // A scalar field is no reference itself, but its arrival settles a waiting guId: whatever comes
  // next other than a text called "name" shows that the guId was a reference.
  void integer(std::string_view name, std::int64_t) override { flush(name); }
  void number(std::string_view name, double) override { flush(name); }
  void boolean(std::string_view name, bool) override { flush(name); }
  void text(std::string_view name, std::string_view) override {
    // The reset has to come before flush. In the other order the nested record's own GUID would
    // already have been added to refs.
    if (pending_ && name == "name") pending_.reset();  // a nested record's own identity
    flush(name);
  }
  void guid(std::string_view name, const Guid& value) override {
    // Flushing first keeps two GUIDs in a row apart: a waiting guId is recorded before the new
    // value can overwrite it.
    flush(name);
    if (name == "guId") {
      // Whether this is a reference depends on the next field, so the value is only held here.
      // Other GUID fields go straight into refs, except dlcGuid and empty values, which mean
      // nothing is named.
      pending_ = value;
    } else if (name != "dlcGuid" && !value.isEmpty()) {
      refs.push_back({path(name), value});
    }
  }
  void beginObject(std::string_view name) override {
    // The waiting guId belongs to the object around this one, so it is flushed before the new name
    // is pushed. Otherwise its path would gain a level it doesn't have.
    flush(name);
    stack_.emplace_back(name);
  }
  void endObject() override {
    // A guId that is the last field of its object has no following field to settle it, so the end
    // of the object does. This runs before the pop, while the stack still gives the object's own
    // path.
    flush({});
    stack_.pop_back();
  }
  // Lists are handled as objects: the list's name becomes one level of the path of what lies
  // inside it.
  void beginList(std::string_view name) override { beginObject(name); }
  void endList() override { endObject(); }

 private:
  // A "guId" not followed by a name is an icon reference's sheet.
  void flush(std::string_view) {
    // An empty waiting GUID is dropped without being recorded, as the direct branch of guid does.
    // The path is built now, not when the GUID arrived, which is why callers flush before they
    // change the stack.
    if (pending_ && !pending_->isEmpty()) refs.push_back({path("guId"), *pending_});
    pending_.reset();
  }
  std::string path(std::string_view name) const {
    std::string p;
    // With "a" and "b" on the stack and the name "c" this gives "a.b.c"; with an empty stack it is
    // just the name.
    for (const auto& s : stack_) p += s + ".";
    return p + std::string(name);
  }
  std::vector<std::string> stack_;
  // Holds a guId from the moment it is read until the next call into the sink, and is empty at
  // other times.
  std::optional<Guid> pending_;
};

// Builds a fresh game in a temporary folder for each test and loads it as the player would,
// keeping the console lines of the load. Catalog's folders and Util::file are static state, so the
// tests see whatever SetUp last put there.
class DemoGame : public fixture::CatalogStatics {
 protected:
  // The steps depend on each other: the game must be on disk before the packaged resources open
  // it, and the static folders and Util::file must be in place before the catalog reads records
  // through them.
  void SetUp() override {
    fixture::CatalogStatics::SetUp();
    std::string error;
    ASSERT_TRUE(demo_game::writeGame(dir_.path() / "game", error, &report_)) << error;
    resources_ = std::make_unique<host::PackagedResources>(dir_.path() / "game");
    // The folders the player's start-up sets.
    Catalog::sResourceDir = "assets/resources/";
    Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Catalog::sDlcDir = "assets/resources/samples/";
    FileUtil::language = std::nullopt;
    ASSERT_TRUE(Util::file.initialize(*resources_));
    Catalog::createDlcList(false);
    {
      // The capture lives only in this block, so log_ gets the lines of the load and nothing
      // printed later by a test.
      ConsoleLog::Capture capture;
      catalog_.load(false, std::nullopt);
      log_ = capture.lines();
    }
  }
  void TearDown() override {
    // Util::file is static and outlives this fixture, so it is pointed at a store holding nothing
    // but an "assets" entry before the temporary folder goes away.
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Util::file.initialize(none);
    fixture::CatalogStatics::TearDown();
  }

  template <class T>
  std::size_t count() const {
    std::size_t n = 0;
    // Compares exact dynamic types, so an object of a derived class is not counted as its base.
    // Rom::Monster and Resource::Monster are separate types and get separate counts.
    for (const auto& r : catalog_.getFullList())
      if (typeid(*r) == typeid(T)) ++n;
    return n;
  }

  // Declared first so that it is destroyed last: the folder is still there while resources_ and
  // catalog_ are torn down.
  testing_support::TempDir dir_;
  demo_game::BuildReport report_;
  std::unique_ptr<host::PackagedResources> resources_;
  Catalog catalog_;
  std::vector<std::string> log_;
};

TEST_F(DemoGame, LoadsEveryRecordWithoutALogLineOrAMissingFile) {
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty log. The same holds for the missing list below.
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_TRUE(catalog_.getMissingItemList().empty()) << catalog_.getMissingItemList().front()->path;
  // Every record written is in the catalog: no two share a GUID, none was set aside.
  EXPECT_EQ(catalog_.getFullList().size(), report_.records);

  // The effects are the six battle effects and the 17 status icons, each with its sheet.
  const std::map<std::string, std::size_t> expected = {
      {"GameSettings", 1},
      {"Hero", 4},
      {"BattleCommand", 6},
      {"Item", 27},
      {"Skill", 15},
      {"Monster", 8},
      {"Effect", 24},  // the six battle effects, the 17 status icons and the story's emote
      {"Bgm", 6},      // with the village theme
      {"Se", 19},      // with the door and the roar
      {"Window", 14},
      {"Icon", 1},
      {"Face", 4},
      {"Character", 4 + 8 + 4 + 2},  // the heroes, the villagers, the chests, the crystal, the golem, the stage markers
      {"MonsterImage", 8},
      {"EffectSource", 24},
      {"Sprite", 4},  // with the chapter card
      {"BattleBackground", 3},
      {"MapChip", 11},
      {"MapObject", 9},
      {"MapBackground", 1},
      {"Map", 5},
  };
  // The keys must be spelled as in the expected map, since the two are compared whole. A kind of
  // record added to the game needs a row in both maps; a kind in neither is not counted here,
  // though the total above still includes it.
  const std::map<std::string, std::size_t> counted = {
      {"GameSettings", count<Rom::GameSettings>()},
      {"Hero", count<Rom::Hero>()},
      {"BattleCommand", count<Rom::BattleCommand>()},
      {"Item", count<Rom::Item>()},
      {"Skill", count<Rom::Skill>()},
      {"Monster", count<Rom::Monster>()},
      {"Effect", count<Rom::Effect>()},
      {"Bgm", count<Rom::Bgm>()},
      {"Se", count<Rom::Se>()},
      {"Window", count<Rom::Window>()},
      {"Icon", count<Rom::Icon>()},
      {"Face", count<Rom::Face>()},
      {"Character", count<Rom::Character>()},
      {"MonsterImage", count<Resource::Monster>()},
      {"EffectSource", count<Rom::EffectSource>()},
      {"Sprite", count<Resource::Sprite>()},
      {"BattleBackground", count<Rom::BattleBackground>()},
      {"MapChip", count<Rom::MapChip>()},
      {"MapObject", count<Rom::MapObject>()},
      {"MapBackground", count<Rom::MapBackground>()},
      {"Map", count<Rom::Map>()},
  };
  EXPECT_EQ(counted, expected);
}

// Walks each record's fields through a fresh ReferenceSink and looks up what it collected. It
// shows only that a GUID leads to some record; the next test asks for the kind.
TEST_F(DemoGame, EveryGuidARecordNamesResolves) {
  std::size_t followed = 0;
  for (const auto& record : catalog_.getFullList()) {
    ReferenceSink sink;
    record->describe(sink);
    for (const auto& [field, guid] : sink.refs) {
      ++followed;
      EXPECT_NE(catalog_.getItemFromGuid(guid), nullptr)
          << record->name << " (" << typeid(*record).name() << ") field " << field << " names " << guid.ToString();
    }
  }
  // Without a lower bound the test would pass with no lookup made, for instance if describe
  // stopped reporting GUID fields.
  EXPECT_GT(followed, 200u);  // the walk really saw the references
}

// Looks up the main references by the type their field needs, and checks values that have to agree
// between a record and what it names, such as an effect's cells and its sheet's columns.
TEST_F(DemoGame, KeyReferencesNameRecordsOfTheRightKind) {
  Rom::GameSettings* gs = catalog_.getGameSettings();
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->name, "Ember Vale");
  // The story starts with Aria and Bram; Cael and Dessa join through its scripts.
  ASSERT_EQ(gs->party.size(), 2u);
  EXPECT_EQ(gs->party[0], demo_game::stableGuid("hero/aria"));
  EXPECT_EQ(gs->party[1], demo_game::stableGuid("hero/bram"));
  const auto heroes = catalog_.getFilteredItemList<Rom::Hero>(false);
  ASSERT_EQ(heroes.size(), 4u);
  for (const Rom::Hero* hero : heroes) {
    EXPECT_NE(catalog_.getItemFromGuid<Rom::Character>(hero->graphic), nullptr) << hero->name;
    auto* face = catalog_.getItemFromGuid<Rom::Face>(hero->face);
    ASSERT_NE(face, nullptr) << hero->name;
    // Four expressions of their own, not one picture for all.
    std::set<std::string> expressions;
    // Equal paths collapse in the set, so its size is 4 only if the four expressions have four
    // different files.
    for (int e = 0; e < 4; ++e) expressions.insert(face->getFacePath(e));
    EXPECT_EQ(expressions.size(), 4u) << hero->name;
    EXPECT_FALSE(face->isSingle);
    EXPECT_FALSE(hero->battleCommandList.empty());
    for (const Guid& c : hero->battleCommandList) EXPECT_NE(catalog_.getItemFromGuid<Rom::BattleCommand>(c), nullptr);
    for (const auto& learn : hero->skillLearnLevelsList)
      EXPECT_NE(catalog_.getItemFromGuid<Rom::Skill>(learn.skill), nullptr);
    EXPECT_NE(catalog_.getItemFromGuid<Rom::Item>(hero->equipments.weapon), nullptr) << hero->name;
  }

  // Items of every kind, each with the part its kind needs.
  std::set<Rom::ItemType> kinds;
  for (Rom::Item* item : catalog_.getFilteredItemList<Rom::Item>(true)) {
    kinds.insert(item->type);
    EXPECT_NE(catalog_.getItemFromGuid<Rom::Icon>(item->icon.guId), nullptr) << item->name;
    // The comparison works both ways: an expendable without its part fails, and so does another
    // kind of item that carries one.
    EXPECT_EQ(item->expendable != nullptr, item->type == Rom::ItemType::EXPENDABLE) << item->name;
    // Relies on the order of ItemType: WEAPON and the values after it are the kinds that carry an
    // equipable part. A new kind has to be placed on the right side of WEAPON.
    EXPECT_EQ(item->equipable != nullptr, item->type >= Rom::ItemType::WEAPON) << item->name;
    // This part is optional for an item, so its skill is looked up only where it is present.
    if (item->expendableWithSkill) {
      EXPECT_NE(catalog_.getItemFromGuid<Rom::Skill>(item->expendableWithSkill->skill), nullptr);
    }
  }
  EXPECT_EQ(kinds.size(), 8u);

  // Skills with both effect blocks.
  int both = 0;
  for (Rom::Skill* s : catalog_.getFilteredItemList<Rom::Skill>(true)) {
    // A skill may have one block or both. At least one is required for each skill, and two or more
    // skills must have both, so that the demo shows that case.
    if (s->friendEffect && s->enemyEffect) ++both;
    EXPECT_TRUE(s->friendEffect || s->enemyEffect) << s->name;
  }
  EXPECT_GE(both, 2);

  for (Rom::Monster* m : catalog_.getFilteredItemList<Rom::Monster>(true)) {
    EXPECT_NE(catalog_.getItemFromGuid<Resource::Monster>(m->graphic), nullptr) << m->name;
    EXPECT_NE(catalog_.getItemFromGuid<Rom::Effect>(m->attackEffect), nullptr) << m->name;
    EXPECT_FALSE(m->actionList.empty()) << m->name;
    for (const auto& p : m->actionList) {
      // refByAction is checked as a skill only for SKILL actions; for the other actions this test
      // makes no claim about it.
      if (p.action == Rom::Monster::ActionType::SKILL) {
        EXPECT_NE(catalog_.getItemFromGuid<Rom::Skill>(p.refByAction), nullptr) << m->name;
      }
    }
  }
  for (Rom::Effect* e : catalog_.getFilteredItemList<Rom::Effect>(true)) {
    auto* sheet = catalog_.getItemFromGuid<Rom::EffectSource>(e->graphic);
    ASSERT_NE(sheet, nullptr) << e->name;
    for (const auto& frame : e->timeline)
      for (const auto& node : frame.nodes) {
        // Node indices count from 0, so with a nodeNum of 3 the valid ones are 0 to 2.
        EXPECT_LT(node.index, e->nodeNum);
        if (node.cell) {
          // Columns count from 0 as well: on a sheet with an xDiv of 5 the last valid srcX is 4. A
          // node without a cell has nothing to compare.
          EXPECT_LT(node.cell->srcX, sheet->xDiv) << e->name;
        }
      }
  }

  // Terrain chips keep the attributes their file names spell, in the folder the map lists.
  auto chips = catalog_.getFilteredItemList<Rom::MapChip>("terrain");
  // Together with the 2 stair chips below this gives 11, the number of MapChip records the first
  // test expects.
  ASSERT_EQ(chips.size(), 9u);
  auto stairChips = catalog_.getFilteredItemList<Rom::MapChip>("stair");
  ASSERT_EQ(stairChips.size(), 2u);
  chips.insert(chips.end(), stairChips.begin(), stairChips.end());
  for (Rom::MapChip* chip : chips) {
    // A blank chip gets nothing but the path, and getChipInfo fills in its attributes from that.
    // Comparing it with the loaded record shows that the stored values and the file name agree.
    Rom::MapChip fromName;
    fromName.path = chip->path;
    fromName.getChipInfo();
    EXPECT_EQ(chip->walkable, fromName.walkable) << chip->name;
    EXPECT_EQ(chip->liquid, fromName.liquid) << chip->name;
    EXPECT_EQ(chip->wave, fromName.wave) << chip->name;
    EXPECT_EQ(chip->squareShape, fromName.squareShape) << chip->name;
    EXPECT_EQ(chip->stair, fromName.stair) << chip->name;
    EXPECT_EQ(chip->name, fromName.name);
  }

  // The title screen, in text mode with the picture set up too.
  const auto& t = *gs->title;
  EXPECT_EQ(t.titleMode, Rom::GameSettings::TitleScreen::TitleMode::Text);
  EXPECT_NE(catalog_.getItemFromGuid<Resource::Sprite>(t.titleGraphics), nullptr);
  EXPECT_NE(catalog_.getItemFromGuid<Resource::Sprite>(t.titleBackgroundImage), nullptr);
  EXPECT_NE(catalog_.getItemFromGuid<Resource::Sprite>(t.splashImage), nullptr);
  EXPECT_NE(catalog_.getItemFromGuid<Rom::Window>(t.titleTextDisplayWindow), nullptr);
  EXPECT_NE(catalog_.getItemFromGuid<Rom::Window>(t.cursorGraphics), nullptr);
  // The title is a single text with a CRLF between its two lines, so the line end is part of the
  // comparison.
  EXPECT_EQ(t.titleText(), "Ember Vale\r\nThe Four Lanterns");
  EXPECT_FALSE(t.selectItemNewGameText.empty());
  for (const Guid& g : {gs->seDecide, gs->seCancel, gs->seSelect, gs->seBuy, gs->seItem, gs->seLevelUp, gs->seEscape,
                        gs->seDefeat, gs->seSkill, gs->seTextInput, gs->seTextDelete})
    EXPECT_NE(catalog_.getItemFromGuid<Rom::Se>(g), nullptr);
  for (const Guid& g :
       {gs->messageWindow, gs->menuWindow, gs->choicesWindow, gs->systemGraphics.menuSelected,
        gs->systemGraphics.menuSelectable, gs->systemGraphics.battleMessage, gs->systemGraphics.battleSkillItemList,
        gs->systemGraphics.battleCommands2D, gs->systemGraphics.battleCommands3D, gs->systemGraphics.battleStatus3D})
    EXPECT_NE(catalog_.getItemFromGuid<Rom::Window>(g), nullptr);
}

// The cells a placed object covers: its collision entries of height 1 or more, turned by the
// placement's quarter turns as the live map turns them.
std::set<std::pair<int, int>> footprint(const Rom::MapObject& o, const Rom::Map::MapObjectRef& at) {
  std::set<std::pair<int, int>> cells;
  // The collision map is a square of n by n entries, and index half stands for the cell the object
  // is placed on. An index i therefore lies i - half cells from the placement.
  const int half = o.heightMapHalfSize, n = 2 * half;
  auto entry = [&](int i, int j) {
    // The turns below can ask for index n, one past the last entry: for r = 1 and j = 0 the first
    // index is n - 0. Such cells get a default entry instead of a read outside the map.
    return i < 0 || j < 0 || i >= n || j >= n
               ? Rom::MapObject::CollisionInfo{}
               : o.collisionMap.at(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // In C++ the remainder keeps the sign of the dividend, so 4 is added back: -1 becomes -1 + 4
      // = 3, and 5 becomes 1.
      const int r = ((at.r % 4) + 4) % 4;
      // Finds the unturned entry that lands on (i, j) after the turn. The turn is about index
      // half, not the middle of the square, so the placement cell stays put. With half = 2 and r =
      // 1, cell (2, 1) reads entry (3, 2): what lay one cell along x now lies one cell back along
      // y.
      Rom::MapObject::CollisionInfo e = r == 0   ? entry(i, j)
                                        : r == 1 ? entry(n - j, i)
                                        : r == 2 ? entry(n - i, n - j)
                                                 : entry(j, n - i);
      // From collision map to map cells: an object at (10, 5) with half = 2 and an entry at (3, 2)
      // covers (11, 5). Cells are not clipped to the map, which does no harm to a lookup of one
      // cell.
      if (e.height >= 1) cells.insert({at.x + i - half, at.y + j - half});
    }
  return cells;
}

TEST_F(DemoGame, MapsNameChipsAndObjectsOfTheirKindsAndStartOnAFreeWalkableCell) {
  std::vector<Rom::Map*> maps = catalog_.getFilteredItemList<Rom::Map>(true);
  ASSERT_EQ(maps.size(), 5u);
  // The model store is a shared instance and needs this game's resources before the loads below.
  // The pointer refers to an object owned by the fixture.
  host::ModelStore::instance().setResources(resources_.get());
  std::set<Rom::Map::OutsideType> outsides;
  for (Rom::Map* map : maps) {
    outsides.insert(map->outsideType);
    // A map stores small keys, and chipList turns a key into a chip's GUID. The lists are checked
    // first, then that the cells use only keys found in them.
    for (const auto& [key, guid] : map->chipList) {
      auto* chip = catalog_.getItemFromGuid<Rom::MapChip>(guid);
      ASSERT_NE(chip, nullptr) << map->name << " chip key " << key;
      EXPECT_EQ(chip->type, Rom::MapChip::ChipType::TERRAIN) << map->name << " chip key " << key;
      EXPECT_FALSE(chip->wave) << map->name << " chip key " << key;
    }
    for (const auto& [key, guid] : map->stairList) {
      auto* chip = catalog_.getItemFromGuid<Rom::MapChip>(guid);
      ASSERT_NE(chip, nullptr) << map->name << " stair key " << key;
      EXPECT_EQ(chip->type, Rom::MapChip::ChipType::STAIR_OR_SLOPE) << map->name << " stair key " << key;
    }
    for (int z = 0; z < map->Height(); ++z)
      for (int x = 0; x < map->Width(); ++x)
        ASSERT_TRUE(map->chipList.contains(map->getTerrainAttrib(x, z))) << map->name << " cell " << x << "," << z;
    // A stair's gfxId is a key into stairList, a separate list from the terrain's, and the stair
    // has to stand inside the map.
    for (const auto& s : map->stairs) {
      EXPECT_TRUE(map->stairList.contains(s->gfxId)) << map->name << " stair at " << s->x << "," << s->y;
      EXPECT_TRUE(map->InnerOfData(s->x, s->y)) << map->name;
    }
    // An empty bgChip means the map names no background chip, so there is nothing to resolve.
    if (!map->bgChip.isEmpty()) {
      EXPECT_NE(catalog_.getItemFromGuid<Rom::MapChip>(map->bgChip), nullptr) << map->name;
    }
    for (const auto& placed : map->mapobjects) {
      auto* object = catalog_.getItemFromGuid<Rom::MapObject>(placed->guId);
      ASSERT_NE(object, nullptr) << map->name << " object at " << placed->x << "," << placed->y;
      std::string error;
      // Loading the model goes further than resolving the GUID: the path has to convert to a
      // packaged file, and that file has to parse.
      EXPECT_NE(host::ModelStore::instance().load(pathConvertToHostResource(object->path, true), &error), nullptr)
          << object->name << ": " << error;
    }
  }
  EXPECT_EQ(outsides.size(), 3u);  // nothing, repeat and the map chip all shown

  // Every chip image is a strip of whole 48-pixel frames.
  for (Rom::MapChip* chip : catalog_.getFilteredItemList<Rom::MapChip>(true)) {
    auto bytes = Util::getFileStream(chip->path);
    ASSERT_TRUE(bytes) << chip->path;
    int w = 0, h = 0, n = 0;
    // Reads only the image header for its size; the pixels are not decoded here.
    ASSERT_TRUE(stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &n)) << chip->path;
    EXPECT_EQ(w, Rom::MapChip::MAPCHIP_GRID_SIZE) << chip->path;
    EXPECT_EQ(h % Rom::MapChip::MAPCHIP_GRID_SIZE, 0) << chip->path;
    // Terrain needs one frame or more, other chips at least two: a terrain image may be 48 by 48,
    // while a stair image starts at 48 by 96.
    EXPECT_GE(h / Rom::MapChip::MAPCHIP_GRID_SIZE, chip->type == Rom::MapChip::ChipType::TERRAIN ? 1 : 2) << chip->path;
  }
  for (Rom::MapBackground* sky : catalog_.getFilteredItemList<Rom::MapBackground>(true))
    EXPECT_NE(host::ModelStore::instance().load(pathConvertToHostResource(sky->path, true)), nullptr) << sky->name;

  // The start: inside the start map, on a walkable chip, on no object's footprint.
  Rom::GameSettings* gs = catalog_.getGameSettings();
  auto* start = catalog_.getItemFromGuid<Rom::Map>(gs->startMap);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->name, "Village");
  ASSERT_TRUE(start->InnerOfData(gs->startX, gs->startY));
  // find gives access to the stored GUID for the key of the start cell. The key is known to be
  // present: the cell is inside the map, and the loop over the maps has stopped the test if some
  // cell had an unlisted key.
  auto* ground = catalog_.getItemFromGuid<Rom::MapChip>(
      *start->chipList.find(start->getTerrainAttrib(gs->startX, gs->startY)));
  ASSERT_NE(ground, nullptr);
  EXPECT_TRUE(ground->walkable);
  EXPECT_FALSE(ground->liquid);
  for (const auto& placed : start->mapobjects) {
    auto* object = catalog_.getItemFromGuid<Rom::MapObject>(placed->guId);
    ASSERT_NE(object, nullptr);
    // The footprint follows the object's turn, so a long object placed sideways blocks the cells
    // it really covers and not those of its unturned shape.
    EXPECT_EQ(footprint(*object, *placed).count({gs->startX, gs->startY}), 0u) << object->name;
  }
  // The fixture owns the resources and frees them after the test, so the shared store must not
  // keep the pointer.
  host::ModelStore::instance().setResources(nullptr);
}

// No record names these files, so the GUID and resource checks don't reach them. They are opened
// here by name, below the common folder set in SetUp.
TEST_F(DemoGame, TheSixWeatherFilesReadAsParticleDefinitions) {
  for (const char* file : {"ef001_Rain.ptcl", "ef002_Snow.ptcl", "ef010_Storm.ptcl", "ef014_Mist.ptcl",
                           "ef015_ColdWind.ptcl", "ef012_Paper.ptcl"}) {
    // The name is joined with backslashes, as paths in records are written, and then converted to
    // the form the packaged file system looks up.
    const std::string path = pathConvertToHostResource(
        *Catalog::sCommonResourceDir + "res\\character\\3D\\particle\\" + file, false);
    std::optional<std::string> text = Util::file.getStreamReader(path);
    ASSERT_TRUE(text) << path;
    VantorGfx::ParticleDefinition def = VantorGfx::readParticleDefinition(*text, path);
    ASSERT_FALSE(def.emitters.empty()) << file;
    EXPECT_TRUE(def.refusedTextures.empty()) << file;
    for (const auto& e : def.emitters) {
      // With a rate of zero no particles would come out over time, although the file would still
      // read without an error.
      EXPECT_GT(e.settings.emission.rateOverTime, 0) << file;
      ASSERT_FALSE(e.textureName.empty()) << file;
      // The texture has to exist in the package too; the name is looked up with .png as its
      // extension.
      EXPECT_TRUE(resources_->find(e.textureName, {".png"})) << e.textureName;
    }
  }
}

TEST_F(DemoGame, EveryInterfaceTextIsWritten) {
  const auto& g = *catalog_.getGameSettings()->glossary;
// The glossary macros call this once per text field, so a field added to their lists is checked
// without a change here. The field's name is turned into a string to exempt levelGrowthRate and to
// label failures. A text must be filled in and must differ from the NEED_INITIALIZE marker.
#define CHECK_TEXT(field, marked)                                               \
  if (std::string_view(#field) != "levelGrowthRate") {                          \
    EXPECT_FALSE(g.field.empty()) << #field;                                    \
    EXPECT_NE(g.field, Rom::GameSettings::Glossary::NEED_INITIALIZE) << #field; \
  }
  ORVEL_GLOSSARY_TEXTS_BEFORE_ATTRIBUTES(CHECK_TEXT)
  ORVEL_GLOSSARY_TEXTS_AFTER_ATTRIBUTES(CHECK_TEXT)
#undef CHECK_TEXT
  for (const auto& a : g.attrNames) EXPECT_FALSE(a.empty());
  EXPECT_EQ(g.nowLoading, "Now Loading...");
}

TEST_F(DemoGame, LoopingMusicCarriesItsLoopPointsInTheIndexAndTheFile) {
  int looping = 0;
  for (Rom::Bgm* bgm : catalog_.getFilteredItemList<Rom::Bgm>(true)) {
    EXPECT_EQ(bgm->soundType, Rom::ResourceItem::SoundType::SOUND_OGG) << bgm->name;
    // The index keeps a looping piece's start and end as two numbers. A piece that doesn't loop
    // must have no entry, hence a null pointer and not an empty list.
    const std::vector<std::int32_t>* extras = Util::file.getExtras(bgm->path);
    if (!bgm->isLoop) {
      EXPECT_EQ(extras, nullptr) << bgm->name;
      continue;
    }
    ++looping;
    ASSERT_NE(extras, nullptr) << bgm->name;
    ASSERT_EQ(extras->size(), 2u);
    EXPECT_LT((*extras)[0], (*extras)[1]);
    auto bytes = Util::getFileStream(bgm->path);
    ASSERT_TRUE(bytes);
    // The tags are looked for in the first 4096 bytes, where an Ogg stream keeps its comment
    // header; min keeps the range inside a shorter file.
    std::string head(bytes->begin(),
                     bytes->begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes->size(), 4096)));
    EXPECT_NE(head.find("LOOPSTART=" + std::to_string((*extras)[0])), std::string::npos) << bgm->name;
    // The index holds the end while the file's tag holds the length, so the two are related by a
    // subtraction: {1000, 5000} in the index goes with LOOPSTART=1000 and LOOPLENGTH=4000.
    EXPECT_NE(head.find("LOOPLENGTH=" + std::to_string((*extras)[1] - (*extras)[0])), std::string::npos) << bgm->name;
  }
  EXPECT_EQ(looping, 3);  // the title, battle and village themes
}

TEST(DemoGameBuilder, TheSameGameEveryBuild) {
  // Fixed GUIDs and assets: saves made on one build load on the next.
  demo_game::Content a = demo_game::makeContent(), b = demo_game::makeContent();
  ASSERT_EQ(a.files.size(), b.files.size());
  // Files are compared by position, so the order of the record files has to be stable as well as
  // their bytes. The assets below are compared the same way.
  for (std::size_t i = 0; i < a.files.size(); ++i)
    EXPECT_EQ(demo_game::recordFileBytes(a.files[i]), demo_game::recordFileBytes(b.files[i])) << a.files[i].name;
  ASSERT_EQ(a.assets.size(), b.assets.size());
  for (std::size_t i = 0; i < a.assets.size(); ++i) EXPECT_EQ(a.assets[i].bytes, b.assets[i].bytes) << a.assets[i].path;
  EXPECT_EQ(demo_game::stableGuid("hero/aria").ToString(), demo_game::stableGuid("hero/aria").ToString());
  EXPECT_NE(demo_game::stableGuid("hero/aria"), demo_game::stableGuid("hero/bram"));
}

TEST(DemoGameBuilder, TheModernBuildIsTheSameGameFoughtOnTheStage) {
  const demo_game::Content classic = demo_game::makeContent();
  const demo_game::Content modern = demo_game::makeContent({.modern = true});
  ASSERT_EQ(classic.files.size(), modern.files.size());
  for (std::size_t i = 0; i < classic.files.size(); ++i) {
    const demo_game::RecordFile& a = classic.files[i];
    const demo_game::RecordFile& b = modern.files[i];
    // The settings file is the one allowed to differ, and there it is the battle type that is
    // compared. The other record files must match byte for byte.
    if (a.name != "GameSettings.qrm") {
      EXPECT_EQ(demo_game::recordFileBytes(a), demo_game::recordFileBytes(b)) << a.name;
      continue;
    }
    const auto* ca = dynamic_cast<const Rom::GameSettings*>(a.records.at(0).get());
    const auto* cb = dynamic_cast<const Rom::GameSettings*>(b.records.at(0).get());
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->battleType, Rom::GameSettings::BattleType::CLASSIC);
    EXPECT_EQ(cb->battleType, Rom::GameSettings::BattleType::MODERN);
  }
  ASSERT_EQ(classic.assets.size(), modern.assets.size());
  // Both carry the stage's turn marker and skill glow, single-frame character graphics with
  // a picture each.
  for (const char* name : {"ef018_GlowPanel", "ef021_Glow_C"}) {
    const Rom::Character* found = nullptr;
    for (const demo_game::RecordFile& f : modern.files)
      for (const auto& r : f.records)
        if (auto* c = dynamic_cast<const Rom::Character*>(r.get()); c && c->name == name) found = c;
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->animationFrame, 1) << name;
    const std::string path = std::string("res/character/effect/") + name + ".png";
    // The count must be exactly 1: a missing or empty picture gives 0, and two assets with the
    // same path would give 2.
    EXPECT_EQ(std::count_if(modern.assets.begin(), modern.assets.end(),
                            [&](const demo_game::Asset& a) { return a.path == path && !a.bytes.empty(); }),
              1)
        << name;
  }
}

TEST(DemoGameBuilder, ReplacesAnEarlierBuildButLeavesOtherFoldersAlone) {
  testing_support::TempDir dir;
  std::string error;
  const auto game = dir.path() / "game";
  ASSERT_TRUE(demo_game::writeGame(game, error)) << error;
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the second build runs.
  std::ofstream(game / "res" / "stale.png") << "old";
  ASSERT_TRUE(demo_game::writeGame(game, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(game / "res" / "stale.png"));
  EXPECT_TRUE(std::filesystem::exists(game / "assets"));

  // A folder of the user's own is never emptied, a game folder with its "assets" index
  // included; nor is a folder given as an empty name written into.
  const auto other = dir.path() / "documents";
  std::filesystem::create_directories(other);
  std::ofstream(other / "letter.txt") << "keep me";
  const auto ownGame = dir.path() / "my-game";
  std::filesystem::create_directories(ownGame);
  std::ofstream(ownGame / "assets") << "F\tHero.qrm\t\n";
  std::ofstream(ownGame / "Hero.qrm") << "my records";
  for (const auto& folder : {other, ownGame}) {
    EXPECT_FALSE(demo_game::writeGame(folder, error)) << folder;
    // The whole message is compared, so it shows that the refusal came from the check on foreign
    // files and not from some other failure. Both folders must then still hold their files.
    EXPECT_EQ(error, folder.string() + ": holds files that orvel-demo-game did not write; left alone");
  }
  EXPECT_TRUE(std::filesystem::exists(other / "letter.txt"));
  EXPECT_TRUE(std::filesystem::exists(ownGame / "Hero.qrm"));
  EXPECT_FALSE(demo_game::writeGame("", error));
  EXPECT_EQ(error, "no folder given");
}

// The build tree's copy of the game, as `make run` plays it.
TEST(DemoGameBuildTree, RecordDumpListsEveryRecordWithItsFields) {
  const std::string game = std::string(ORVEL_BINARY_DIR) + "/demo-game";
  ASSERT_TRUE(std::filesystem::is_regular_file(game + "/assets")) << game;
  std::string cmd = std::string(ORVEL_BINARY_DIR) + "/orvel-rom dump --json " + game + " 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  // Reads until the tool closes its output. The pipe has to be drained before pclose waits for the
  // process, or a dump larger than the pipe's buffer would leave both sides waiting.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The expected records come from makeContent in this process, not from the folder, so a build
  // tree left over from different content fails here.
  demo_game::Content content = demo_game::makeContent();
  std::size_t records = 0;
  for (const auto& file : content.files)
    for (const auto& r : file.records) {
      ++records;
      EXPECT_NE(out.find("\"guid\":\"" + r->guId.ToString() + "\",\"name\":\""), std::string::npos) << r->name;
    }
  std::size_t withFields = 0;
  // Each step resumes one character after the last hit. The count has to equal the number of
  // records, which also catches extra records that the GUID search above would not notice.
  for (std::size_t at = out.find("\"fields\":{"); at != std::string::npos; at = out.find("\"fields\":{", at + 1))
    ++withFields;
  EXPECT_EQ(withFields, records);
  EXPECT_NE(out.find("\"log\":[]"), std::string::npos);
  EXPECT_NE(out.find("\"missing\":[]"), std::string::npos);
  for (const char* field : {"\"battleCommandList\"", "\"actionList\"", "\"friendEffect\"", "\"enemyEffect\"",
                            "\"timeline\"", "\"nowLoading\"", "\"titleTextDisplayWindow\""})
    EXPECT_NE(out.find(field), std::string::npos) << field;
}

// Every effect of the build tree's game plays headless to its reported end: exit 0, no log
// line from its load, nothing on standard error, and the last step reports the end.
TEST(DemoGameBuildTree, EveryEffectPlaysToItsEndInTheProbe) {
  const std::string game = std::string(ORVEL_BINARY_DIR) + "/demo-game";
  std::size_t effects = 0;
  for (const auto& file : demo_game::makeContent().files)
    for (const auto& r : file.records) {
      if (typeid(*r) != typeid(Rom::Effect)) continue;
      ++effects;
      SCOPED_TRACE(r->name);
      // Each effect gets its own run of the tool, so one that fails to end or crashes doesn't stop
      // the others from being tried; the trace adds the effect's name to a failure.
      testing_support::ToolRun run = testing_support::runTool(
          "orvel-probe", "effect --game " + game + " --effect " + r->guId.ToString());
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_NE(run.out.find("\"effect\":\"" + r->guId.ToString() + "\""), std::string::npos);
      EXPECT_NE(run.out.find("\"log\":[]"), std::string::npos) << run.out.substr(run.out.rfind("\"log\""));
      // Steps run until the end is reported, so exactly the last one reports it.
      const std::size_t ended = run.out.find("\"isEndPlaying\":true");
      EXPECT_NE(ended, std::string::npos);
      EXPECT_EQ(run.out.find("\"isEndPlaying\":true", ended + 1), std::string::npos);
      EXPECT_EQ(run.out.find("\"isEndPlaying\":false", ended), std::string::npos);
    }
  EXPECT_EQ(effects, 24u) << "six battle effects, the 17 status icons and the story's emote";
}

// The message window's pages of texts in the build tree's game: its dark frames give white
// text, 4 lines make 2 pages with consecutive ids, a wait code is a timed marker, a ruby keeps
// its reading; a wrong speed or type is refused.
TEST(DemoGameBuildTree, TheProbeShowsTheMessagePagesOfTexts) {
  const std::string game = std::string(ORVEL_BINARY_DIR) + "/demo-game";
  testing_support::ToolRun run = testing_support::runTool(
      "orvel-probe", "message --game " + game + " --speed 2 --type DIALOGUE 'one\\ntwo\\nthree\\nfour' 'a\\!\\r[b,c]'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The tool prints one line of JSON per text, so the first newline separates the pages of the
  // first text from those of the second.
  const std::size_t second = run.out.find('\n');
  ASSERT_NE(second, std::string::npos);
  const std::string pages = run.out.substr(0, second), marks = run.out.substr(second + 1);
  // rfind with position 0 matches only at the start of the string. Three lines fill the first
  // page, and "four" becomes the one line of the second page, with id 1.
  EXPECT_EQ(pages.rfind("{\"id\":1,\"pages\":[{\"id\":0,\"lines\":[\"one \",\"two \",\"three \"]", 0), 0u) << pages;
  EXPECT_NE(pages.find("{\"id\":1,\"lines\":[\"four\"],\"parts\":[{\"text\":\"four\",\"line\":0,\"start\":0,\"end\":4,"
                       "\"speed\":1,\"size\":100,\"color\":[255,255,255,255]"),
            std::string::npos)
      << pages;
  // The wait appears as a part with no text that runs from 1 to 61, a span of 60 after the single
  // letter before it.
  EXPECT_NE(marks.find("{\"text\":\"\",\"line\":0,\"start\":1,\"end\":61,\"speed\":1,\"size\":100,\"color\":[255,255,"
                       "255,255],\"bold\":false,\"italic\":false,\"underline\":false,\"wait\":true"),
            std::string::npos)
      << marks;
  EXPECT_NE(marks.find("{\"text\":\"b\",\"line\":0,\"start\":60,\"end\":61,"), std::string::npos) << marks;
  EXPECT_NE(marks.find("\"ruby\":\"c\"}"), std::string::npos) << marks;
  EXPECT_EQ(testing_support::runTool("orvel-probe", "message --game " + game + " --speed 7 x").exitCode, 2);
  EXPECT_EQ(testing_support::runTool("orvel-probe", "message --game " + game + " --type BOX x").exitCode, 2);
}

// One record file of a game is read with the index beside it: its resource records find
// their files, as in the whole game.
TEST(DemoGameBuildTree, OneRecordFileIsReadWithItsFoldersIndex) {
  const std::string file = std::string(ORVEL_BINARY_DIR) + "/demo-game/ResourceItem.qrm";
  testing_support::ToolRun r = testing_support::runTool("orvel-rom", "dump --json " + file);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"log\":[]"), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("\"missing\":[]"), std::string::npos);
  std::size_t records = 0;
  for (std::size_t at = r.out.find("\"fields\":{"); at != std::string::npos; at = r.out.find("\"fields\":{", at + 1))
    ++records;
  demo_game::Content content = demo_game::makeContent();
  // The single file is compared with the record file of the same name, so the count covers that
  // file and not the whole game.
  for (const auto& f : content.files)
    if (f.name == "ResourceItem.qrm") {
      EXPECT_EQ(records, f.records.size());
    }
}

// A copy whose index and text side files have CRLF line ends, as desktop editors write
// them, reads exactly as the original: the same records, no log line, nothing missing.
TEST(DemoGameBuildTree, CopyWithCrlfLineEndsReadsAsTheOriginal) {
  namespace fs = std::filesystem;
  const fs::path game = fs::path(ORVEL_BINARY_DIR) / "demo-game";
  testing_support::TempDir dir;
  const fs::path copy = dir.path() / "crlf";
  fs::copy(game, copy, fs::copy_options::recursive);
  std::size_t rewritten = 0;
  for (const auto& entry : fs::recursive_directory_iterator(copy)) {
    const std::string ext = entry.path().extension().string();
    // Picks the index, by its name, and the text side files, by extension. Binary files must stay
    // as they are: inserting bytes into a picture or a record file would break it.
    if (!entry.is_regular_file() || !(entry.path().filename() == "assets" || ext == ".txt" || ext == ".def")) continue;
    // Opened in binary, as is the output below, so the stream library doesn't translate line ends
    // and the bytes written are the ones built here.
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), crlf;
    // Closed before the same path is opened again with trunc for writing.
    in.close();
    // Puts a CR before each LF: "a\nb\n" grows from 4 bytes to 6.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << crlf;
    ++rewritten;
  }
  // Without a rewritten file the copy would equal the original, and the comparison would show
  // nothing about line ends.
  ASSERT_GE(rewritten, 1u);
  testing_support::ToolRun original = testing_support::runTool("orvel-rom", "dump --json " + game.string());
  testing_support::ToolRun crlf = testing_support::runTool("orvel-rom", "dump --json " + copy.string());
  ASSERT_EQ(original.exitCode, 0);
  ASSERT_EQ(crlf.exitCode, 0);
  // Cuts out the part from "records" up to "missing", so text outside it, which could depend on
  // the folder that was read, plays no part in the comparison. If either marker is absent the
  // result is empty.
  auto records = [](const std::string& json) {
    std::size_t from = json.find("\"records\":"), to = json.find(",\"missing\":");
    return from == std::string::npos || to == std::string::npos ? std::string() : json.substr(from, to - from);
  };
  // Two empty results would compare equal, so the original has to yield some text before the
  // comparison means anything.
  EXPECT_FALSE(records(original.out).empty());
  EXPECT_EQ(records(crlf.out), records(original.out));
  EXPECT_NE(crlf.out.find("\"log\":[]"), std::string::npos) << crlf.out.substr(0, 2000);
  EXPECT_NE(crlf.out.find("\"missing\":[]"), std::string::npos);
}

}  // namespace
