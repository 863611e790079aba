// Map records: body layouts 1 to 8, the damaged-data rules, the version-8 writer and the
// copy, grid and list operations, and the terrain vertex cache.
#include "data/map.h"

#include <algorithm>

#include "data/camera_settings.h"
#include "data/game_settings.h"
#include "data/picture_resources.h"
#include "data/rom_monster.h"
#include "flat_sink.h"
#include "map_fixture.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using fixture::MapSpec;
using Rom::Map;

namespace {

// GUID texts that G() parses at the point of use. The tests reuse them across kinds: kEvA is an
// event here, an encounter's enemy or a palette entry elsewhere. That works because the record
// takes these ids as stored.
constexpr const char* kEvA = "e0000000-0000-0000-0000-00000000000a";
constexpr const char* kEvB = "e0000000-0000-0000-0000-00000000000b";
constexpr const char* kObj = "0b000000-0000-0000-0000-000000000001";
constexpr const char* kChipA = "c0000000-0000-0000-0000-00000000000a";
constexpr const char* kChipB = "c0000000-0000-0000-0000-00000000000b";
constexpr const char* kStairChip = "5c000000-0000-0000-0000-000000000001";
constexpr const char* kMonster = "90000000-0000-0000-0000-000000000001";
constexpr const char* kBgm = "b9000000-0000-0000-0000-000000000001";
constexpr const char* kSky = "5e000000-0000-0000-0000-000000000001";

// Fixture for the record tests. A MapSpec describes the stored rows, the map fixture turns it into
// payload bytes, and the helpers here read those bytes back as one map record.
class MapRecord : public fixture::RecordKind {
 protected:
  // The container number is separate from the body layout, which comes from s.version. Each test
  // here leaves the container at 9 and varies only the body.
  Map* read(const MapSpec& s, std::int16_t container = 9) { return readBytes(fixture::mapPayload(s).bytes, container); }
  // Entry point for payloads that a test has cut or padded first. The caller does not own the
  // returned map, so take what you need from it before a round trip replaces the catalog.
  Map* readBytes(const Bytes& payload, std::int16_t container = 9) {
    return readOne<Map>(Catalog::SIGNATURE_MAP, payload, container);
  }
  // A v8 map with something in every row group.
  static MapSpec full() {
    // The values differ from the constructor's wherever a test depends on telling the two apart:
    // 10 minimum steps against 15, a 2 x 2 grid against 30 x 30, a sky that does not follow
    // against one that does. The size itself is not set here; 2 x 2 is the spec's own default and
    // matches the four heights and keys.
    MapSpec s;
    s.category = "town";
    s.ticks = 638000000000000000;
    s.events = {{{1, 0}, kEvA}, {{0, 1}, kEvB}};
    s.battle.minSteps = 10;
    s.battle.maxSteps = 30;
    s.battle.percent = 250;
    s.battle.encounts = {{7, kMonster}};
    s.battle.bg = kSky;
    s.areas.resize(1);
    s.areas[0].rect = {1, 2, 3, 4};
    s.areas[0].enable = false;
    s.outside = 2;
    s.bgcolor = {255, 0, 51, 102};
    s.heights = {1, 2, 3, 4};
    s.keys = {5, 6, 5, 6};
    s.objects = {{1, 1, 3, kObj}, {0, 0, 1, kObj}};
    s.stairs = {{1, 0, 9, 4}};
    s.bgm = kBgm;
    s.fixCamera = true;
    // Chip keys 5 and 6 are the ones used by the cells above, and stair chip 9 is the one used by
    // the stair. An entry that nothing uses would be dropped on writing, and the byte-for-byte
    // writer test would then fail.
    s.chips = {{5, kChipA}, {6, kChipB}};
    s.stairChips = {{9, kStairChip}};
    s.lightOn = true;
    s.env = 2;
    s.shadowX = -1.0f;
    s.shadowY = 0.5f;
    s.fog = {0, 255, 0, 255};
    s.fixCameraMode = true;
    s.withCamera = true;
    s.camera = {-40, 1, 2, 60, 4, 5, 6, 7, 0.75f};
    // Indices into the object list, in reverse, so that member 0 has to be object 1. Members taken
    // simply in list order would be noticed.
    s.groups = {{1, 0}};
    s.bgType = 1;
    s.skyModel = kSky;
    s.skyPos = {1.5f, 2, 3};
    s.skyFollow = false;
    s.sceneName = "town_scene";
    s.sceneNameModified = true;
    return s;
  }
};

TEST_F(MapRecord, ReadsEveryRowOfTheCurrentLayout) {
  Map* m = read(full());
  ASSERT_NE(m, nullptr);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(m->name, "Field");
  EXPECT_EQ(m->category, "town");
  EXPECT_EQ(m->modifiedTime, 638000000000000000);
  // The load time is taken from the stored edit time, not from the clock.
  EXPECT_EQ(m->loadedTime, 638000000000000000);
  ASSERT_EQ(m->events.size(), 2u);
  EXPECT_EQ(m->getEvent(0)->x, 1);
  EXPECT_EQ(m->getEvent(0)->y, 0);
  EXPECT_EQ(m->getEvent(1)->guId, G(kEvB));
  const auto& b = m->mapBattleSetting;
  EXPECT_EQ(b.guId, G("b0000000-0000-0000-0000-000000000001"));
  EXPECT_EQ(b.encountMinSteps, 10);
  EXPECT_EQ(b.encountMaxSteps, 30);
  EXPECT_EQ(b.encountPercent, 250);  // taken as stored
  ASSERT_EQ(b.encounts.size(), 1u);
  EXPECT_EQ(b.encounts[0].weight, 7);
  EXPECT_EQ(b.battleBg, G(kSky));
  ASSERT_EQ(m->areaBattleSettings.size(), 1u);
  EXPECT_EQ(m->areaBattleSettings[0]->areaRect, xna::Rectangle(1, 2, 3, 4));
  EXPECT_FALSE(m->areaBattleSettings[0]->enable);
  EXPECT_EQ(m->outsideType, Map::OutsideType::MAPCHIP);
  // Stored channels from 0 to 255 are divided by 255 and keep their order: 51 / 255 = 0.2 and 102
  // / 255 = 0.4.
  EXPECT_FLOAT_EQ(m->bgcolor[0], 1.0f);
  EXPECT_FLOAT_EQ(m->bgcolor[2], 0.2f);
  EXPECT_FLOAT_EQ(m->bgcolor[3], 0.4f);
  EXPECT_EQ(m->Width(), 2);
  EXPECT_EQ(m->Height(), 2);
  ASSERT_EQ(m->getMapObjectNum(), 2);
  EXPECT_EQ(m->getMapObject(0)->r, 3);
  EXPECT_EQ(m->getMapObject(0)->guId, G(kObj));
  EXPECT_EQ(m->getStair(0)->gfxId, 9);
  EXPECT_EQ(m->getStair(0)->stat, 4);
  EXPECT_EQ(m->mapBgm, G(kBgm));
  EXPECT_TRUE(m->fixCamera);
  ASSERT_EQ(m->chipList.size(), 2u);
  EXPECT_EQ(*m->chipList.find(6), G(kChipB));
  // The reverse list goes from GUID to key and is filled together with chipList.
  EXPECT_EQ(*m->chipListRev.find(G(kChipA)), 5);
  EXPECT_EQ(*m->stairList.find(9), G(kStairChip));
  EXPECT_TRUE(m->lightOnForBuildings);
  EXPECT_EQ(m->envEffect, Map::EnvironmentEffectType::SNOW);
  EXPECT_FLOAT_EQ(m->shadowRotateX, -1.0f);
  EXPECT_FLOAT_EQ(m->shadowRotateY, 0.5f);
  EXPECT_FLOAT_EQ(m->fogColor[1], 1.0f);
  EXPECT_TRUE(m->fixCameraMode);
  // Only the settings object for the stored camera mode is created; the other pointer stays null.
  ASSERT_NE(m->tpCamera, nullptr);
  EXPECT_EQ(m->fpCamera, nullptr);
  EXPECT_FLOAT_EQ(m->tpCamera->xAngle, -40);
  EXPECT_FLOAT_EQ(m->tpCamera->eyeHeight, 0.75f);
  ASSERT_EQ(m->groups.size(), 1u);
  ASSERT_EQ(m->groups[0]->mapobjects.size(), 2u);
  EXPECT_EQ(m->groups[0]->mapobjects[0].get(), m->getMapObject(1));  // the same objects
  // This static must not go on pointing at the map once the read is over. The test with early ends
  // checks the same for reads that stop halfway.
  EXPECT_EQ(Map::ObjectGroup::currentMap, nullptr);
  EXPECT_EQ(m->bgType, Map::BgType::MODEL);
  EXPECT_EQ(m->skyModel, G(kSky));
  EXPECT_FLOAT_EQ(m->skyPos[0], 1.5f);
  EXPECT_FALSE(m->skyFollowPlayer);
  EXPECT_EQ(m->mapSceneName, "town_scene");
  EXPECT_TRUE(m->mapSceneNameModified);
}

// Row 17 is two whole grids: heights, then keys, each z outer and x inner.
TEST_F(MapRecord, GridsAreTwoWholeGridsZOuterXInnerBytesUpToVersion4) {
  // Versions 4 and 5 lie on either side of the change in key width; 8 is the layout that the
  // writer produces.
  for (int version : {4, 5, 8}) {
    MapSpec s;
    s.version = version;
    s.w = 2;
    s.h = 2;
    s.heights = {10, 11, 12, 13};  // (0,0) (1,0) (0,1) (1,1)
    // 255 is the largest key that fits in one byte, and it must come back as 255, not as -1 from a
    // signed byte. 300 does not fit in a byte, so it would come back changed if newer layouts were
    // still read that way.
    s.keys = {20, 21, 22, version <= 4 ? 255 : 300};
    Map* m = read(s);
    ASSERT_NE(m, nullptr) << version;
    EXPECT_EQ(m->getTerrainHeight(0, 0), 10) << version;
    EXPECT_EQ(m->getTerrainHeight(1, 0), 11) << version;
    EXPECT_EQ(m->getTerrainHeight(0, 1), 12) << version;
    EXPECT_EQ(m->getTerrainHeight(1, 1), 13) << version;
    EXPECT_EQ(m->getTerrainAttrib(1, 0), 21) << version;
    EXPECT_EQ(m->getTerrainAttrib(0, 1), 22) << version;
    EXPECT_EQ(m->getTerrainAttrib(1, 1), version <= 4 ? 255 : 300) << version;
    // Outside: 0, no wrapping.
    EXPECT_EQ(m->getTerrainHeight(-1, 0), 0);
    EXPECT_EQ(m->getTerrainHeight(2, 0), 0);
    EXPECT_EQ(m->getTerrainAttrib(0, 2), 0);
    EXPECT_EQ(m->getTerrainAttrib(0, -1), 0);
  }
}

// The spec sets every field each time, but a layout stores only those it knows. The table gives
// the first version with each one: object rotation from 2, stair state from 3, edit time from 4,
// category from 6. Below that the fallback appears, which for the stair state is -100.
TEST_F(MapRecord, VersionDifferences) {
  struct Case {
    int version;
    std::int32_t r, stat;
    std::int64_t ticks;
    const char* category;
  };
  for (const Case& c :
       {Case{1, 0, -100, 0, ""}, Case{2, 3, -100, 0, ""}, Case{3, 3, 5, 0, ""}, Case{4, 3, 5, 77, ""},
        Case{5, 3, 5, 77, ""}, Case{6, 3, 5, 77, "cat"}, Case{7, 3, 5, 77, "cat"}, Case{8, 3, 5, 77, "cat"}}) {
    MapSpec s;
    s.version = c.version;
    s.category = "cat";
    s.ticks = 77;
    s.objects = {{1, 0, 3, kObj}};
    s.stairs = {{0, 1, 2, 5}};
    s.skyModel = kSky;
    Map* m = read(s);
    ASSERT_NE(m, nullptr) << c.version;
    EXPECT_TRUE(log.empty()) << c.version << ": " << log.front();
    EXPECT_EQ(m->getMapObject(0)->r, c.r) << c.version;
    EXPECT_EQ(m->getStair(0)->stat, c.stat) << c.version;
    // Present in all layouts. A wrong guess about whether the state follows it would shift the
    // reads after it, which the sky model check at the end would also notice.
    EXPECT_EQ(m->getStair(0)->gfxId, 2) << c.version;
    EXPECT_EQ(m->modifiedTime, c.ticks) << c.version;
    EXPECT_EQ(m->category, c.category) << c.version;
    EXPECT_EQ(m->skyModel, G(kSky)) << c.version;  // the last rows are read in every version
  }
}

TEST_F(MapRecord, OldLayoutsConvertTheirBattleFields) {
  struct Case {
    std::int32_t steps, min, max;
  };
  // The single old step count becomes a range of 75 % to 125 %, cut to whole numbers. 20 gives 15
  // and 25; 10 gives 7 (from 7.5) and 12 (from 12.5). 1 gives 0 and 1, so this conversion does not
  // raise the minimum to 1 as happens with the stored ranges of versions 7 and 8.
  for (const Case& c : {Case{20, 15, 25}, Case{10, 7, 12}, Case{1, 0, 1}}) {
    MapSpec s;
    s.version = 6;
    s.oldSteps = c.steps;
    s.oldEncounts = {{4, kMonster}, {6, kEvA}};
    s.oldBattleBg = kSky;
    s.oldBattleBgm = kBgm;
    s.oldMaxMonsters = 5;
    s.fixCamera = true;
    s.oldUseDefaultBgm = false;
    s.oldCenterX = 7;
    s.oldCenterY = 8;
    Map* m = read(s);
    ASSERT_NE(m, nullptr);
    const auto& b = m->mapBattleSetting;
    EXPECT_EQ(b.encountMinSteps, c.min) << c.steps;
    EXPECT_EQ(b.encountMaxSteps, c.max) << c.steps;
    ASSERT_EQ(b.encounts.size(), 2u);
    EXPECT_EQ(b.encounts[0].weight, 4);
    EXPECT_EQ(b.encounts[1].enemy, G(kEvA));
    EXPECT_EQ(b.battleBg, G(kSky));
    EXPECT_EQ(b.battleBgm, G(kBgm));
    EXPECT_EQ(b.maxMonsters, 5);
    EXPECT_TRUE(m->fixCamera);
    EXPECT_FALSE(b.useDefaultBattleBgm);
    EXPECT_EQ(b.battleBgCenterX, 7);
    EXPECT_EQ(b.battleBgCenterY, 8);
  }
}

TEST_F(MapRecord, MoreThan64OldEncountersStopTheReadAfterTheCount) {
  MapSpec s = full();
  s.version = 6;
  // Overrides only the count that is written. 65 is the first value above the limit, and the read
  // ends there without looking at any entries.
  s.oldEncountCount = 65;
  Map* m = read(s);
  // Stopping early is not a failure: the record still exists, with the rows read so far.
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->events.size(), 2u);  // before the count
  EXPECT_EQ(m->mapBattleSetting.encountMinSteps, 15);
  EXPECT_TRUE(m->mapBattleSetting.encounts.empty());
  // From here on the checks expect the constructor's values, although full() stores others: a 2 x
  // 2 grid, two chips, an outside type, a scene name. The far corner (29, 29) shows that the
  // default grid is whole.
  EXPECT_EQ(m->Width(), 30);
  EXPECT_EQ(m->Height(), 30);
  EXPECT_EQ(m->getTerrainHeight(29, 29), 1);
  EXPECT_TRUE(m->chipList.empty());
  EXPECT_EQ(m->outsideType, Map::OutsideType::NOTHING);
  EXPECT_TRUE(m->skyFollowPlayer);
  EXPECT_EQ(m->mapSceneName, "");
}

// Both ends are brought into 1 to 100 and then put in ascending order. {0, 150} gives 1 and 100,
// {80, 20} is swapped to 20 and 80, {-5, 0} collapses to 1 and 1, and {200, 101} to 100 and 100.
// The map's own setting and the area settings follow the same rule.
TEST_F(MapRecord, StepsAreClampedAndOrderedInBothBattleSettingForms) {
  struct Case {
    std::int32_t min, max, wantMin, wantMax;
  };
  for (int version : {7, 8})
    for (const Case& c : {Case{0, 150, 1, 100}, Case{80, 20, 20, 80}, Case{-5, 0, 1, 1}, Case{200, 101, 100, 100}}) {
      MapSpec s;
      s.version = version;
      s.battle.minSteps = c.min;
      s.battle.maxSteps = c.max;
      s.areas.resize(1);
      s.areas[0].battle.minSteps = c.min;
      s.areas[0].battle.maxSteps = c.max;
      // The rectangle belongs to the same area as the steps, so reading it correctly also shows
      // that the reader was still in step with the data there.
      s.areas[0].rect = {4, 5, 6, 7};
      Map* m = read(s);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->mapBattleSetting.encountMinSteps, c.wantMin) << version << " " << c.min << " " << c.max;
      EXPECT_EQ(m->mapBattleSetting.encountMaxSteps, c.wantMax) << version << " " << c.min << " " << c.max;
      ASSERT_EQ(m->areaBattleSettings.size(), 1u);
      EXPECT_EQ(m->areaBattleSettings[0]->encountMinSteps, c.wantMin);
      EXPECT_EQ(m->areaBattleSettings[0]->encountMaxSteps, c.wantMax);
      EXPECT_EQ(m->areaBattleSettings[0]->areaRect, xna::Rectangle(4, 5, 6, 7));
    }
}

// An event GUID may stand only once in the list. The third entry repeats kEvA and is dropped, so
// its cell (0, 0) stays empty. Two different events may share a cell.
TEST_F(MapRecord, RepeatedEventGuidsKeepTheFirstPlacement) {
  MapSpec s;
  s.events = {{{3, 3}, kEvA}, {{3, 3}, kEvB}, {{0, 0}, kEvA}};
  Map* m = read(s);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->events.size(), 2u);
  EXPECT_EQ(m->getEvent(G(kEvA))->x, 3);
  EXPECT_EQ(m->getEvent(3, 3)->guId, G(kEvA));  // first in list order on the cell
  EXPECT_EQ(m->getEvent(0, 0), nullptr);
  // The index form returns null for a position past the end and for a negative one, so callers can
  // probe without checking the count first.
  EXPECT_EQ(m->getEvent(2), nullptr);
  EXPECT_EQ(m->getEvent(-1), nullptr);
}

TEST_F(MapRecord, LightColoursAreClampedAndOpaque) {
  MapSpec s;
  // Each colour is stored as alpha, red, green, blue. The stored alphas 7 and 0 are ignored in
  // favour of 255; the other channels are clamped, so 300 becomes 255 and -5 becomes 0.
  s.lights = {7, 300, -5, 128, 0, -5, 300, 1};
  Map* m = read(s);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->dirLightColor, xna::Color(255, 0, 128, 255));
  EXPECT_EQ(m->ambLightColor, xna::Color(0, 255, 1, 255));
}

TEST_F(MapRecord, AnEndInsideTheLightsKeepsTheCompletedColour) {
  MapSpec s = full();
  s.lights = {255, 1, 2, 3, 255, 4, 5, 6};
  for (int version : {6, 8}) {
    s.version = version;
    auto payload = fixture::mapPayload(s);
    // cutAt(row, extra) keeps everything before the row plus that many bytes of it. Here that is
    // six 4-byte values: the four of the directional light and two of the ambient one.
    Map* m = readBytes(payload.cutAt(20, 6 * 4));  // two values of the ambient colour
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->dirLightColor, xna::Color(1, 2, 3, 255)) << version;
    // The constructor's ambient colour. A colour is replaced only when all four of its values were
    // read, so the two that were there leave no trace.
    EXPECT_EQ(m->ambLightColor, xna::Color(188, 174, 156, 255)) << version;
    ASSERT_EQ(log.size(), 1u) << version;  // the read went on and ended at the next non-GUID read
    EXPECT_EQ(log[0], kEnd);
    EXPECT_EQ(m->mapBgm, Guid());
  }
}

// An end of data in each row group keeps what came before and the constructor's values after.
TEST_F(MapRecord, AnEarlyEndInEachRowGroupKeepsWhatWasRead) {
  // One payload serves all cases, since each cut makes its own shortened bytes.
  const MapSpec s = full();
  auto payload = fixture::mapPayload(s);
  struct Case {
    int row;
    std::size_t extra;
  };
  // Each case is a row and the number of its bytes that are kept. In row 37, 4 bytes hold just the
  // group count, while 10 bytes hold the count, the length of the first chunk and two bytes of its
  // content.
  for (const Case& c :
       {Case{2, 0}, Case{5, 4}, Case{11, 10}, Case{12, 4}, Case{14, 8}, Case{17, 9}, Case{18, 8}, Case{19, 8},
        Case{25, 6}, Case{32, 4}, Case{35, 9}, Case{37, 4}, Case{37, 10}, Case{40, 4}, Case{43, 0}}) {
    Map* m = readBytes(payload.cutAt(c.row, c.extra));
    ASSERT_NE(m, nullptr) << c.row;
    EXPECT_EQ(Map::ObjectGroup::currentMap, nullptr) << c.row;
    const int row = c.row;
    // The checks compare the cut row with the row that stores the value. A cut inside that very
    // row still leaves the constructor's value: Case{11, 10} keeps 15 steps although part of the
    // battle setting was there, and Case{12, 4} is the first to show 10.
    EXPECT_EQ(m->category, row > 2 ? "town" : "") << row;
    EXPECT_EQ(m->events.size(), row > 5 ? 2u : 0u) << row;
    EXPECT_EQ(m->mapBattleSetting.encountMinSteps, row > 11 ? 10 : 15) << row;
    EXPECT_EQ(m->areaBattleSettings.size(), row > 12 ? 1u : 0u) << row;
    EXPECT_EQ(m->Width(), row > 17 ? 2 : 30) << row;
    EXPECT_EQ(m->getMapObjectNum(), row > 18 ? 2 : 0) << row;
    EXPECT_EQ(m->stairs.size(), row > 19 ? 1u : 0u) << row;
    EXPECT_EQ(m->chipList.size(), row > 25 ? 2u : 0u) << row;
    EXPECT_EQ(m->tpCamera != nullptr, row >= 35) << row;  // made before its chunk is read
    // A group whose chunk runs past the data is still added, without members.
    EXPECT_EQ(m->groups.size(), row > 37 || (row == 37 && c.extra > 8) ? 1u : 0u) << row;
    EXPECT_EQ(m->skyFollowPlayer, row <= 41) << row;
    EXPECT_EQ(m->mapSceneName, row > 42 ? "town_scene" : "") << row;
  }
}

TEST_F(MapRecord, GridSizesTheDataCannotHoldEndTheRead) {
  struct Case {
    std::int32_t w, h;
  };
  // Negative sizes, a product that overflows 32 bits, and a harmless-looking 100 x 100 that asks
  // for 10000 cells while the payload holds four. The size must be checked against the data that
  // is left, not only against its sign.
  for (const Case& c : {Case{-1, 2}, Case{2, -3}, Case{0x7FFFFFFF, 0x7FFFFFFF}, Case{100, 100}}) {
    MapSpec s = full();
    s.w = c.w;
    s.h = c.h;
    Map* m = read(s);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Width(), 30) << c.w << " x " << c.h;
    EXPECT_EQ(m->Height(), 30);
    EXPECT_EQ(m->getMapObjectNum(), 0);  // nothing after the size is read
    // Stored ahead of the grid size, so it has already been read when the read ends.
    EXPECT_EQ(m->outsideType, Map::OutsideType::MAPCHIP);
    ASSERT_EQ(log.size(), 1u);
    // The message must name both claimed numbers, in the form "100 x 100".
    EXPECT_NE(log[0].find(std::to_string(c.w) + " x " + std::to_string(c.h)), std::string::npos) << log[0];
  }
}

TEST_F(MapRecord, AGridWithoutCellsIsZeroByZero) {
  // If either side is 0 there are no cells, however large the other side is, and both are set to
  // 0. Unlike a size that the data cannot hold, this is valid and does not end the read.
  for (auto [w, h] : {std::pair{0, 0x7FFFFFFF}, std::pair{5, 0}}) {
    MapSpec s = full();
    s.w = w;
    s.h = h;
    // Without cells the payload must carry no grid bytes either, or the rows after them would be
    // read from the wrong place.
    s.heights.clear();
    s.keys.clear();
    Map* m = read(s);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Width(), 0);
    EXPECT_EQ(m->Height(), 0);
    EXPECT_EQ(m->getTerrainHeight(0, 0), 0);
    EXPECT_EQ(m->getMapObjectNum(), 2);  // the read goes on
    EXPECT_EQ(m->mapSceneName, "town_scene");
  }
}

// A grid allocated from the claimed size before comparing it with the data would need about 4.6 *
// 10^18 cells. The size has to be refused first.
TEST_F(MapRecord, AHugeGridClaimInASmallFileEndsAtOnce) {
  MapSpec s;
  s.w = 0x7FFFFFFF;
  s.h = 0x7FFFFFFF;
  // Ends just before the grids, so the huge size is still stored. The zeros added next give the
  // reader some data to go on with, but far too little.
  auto payload = fixture::mapPayload(s).cutAt(17);
  payload.b.resize(200, 0);
  ASSERT_EQ(payload.b.size(), 200u);
  Map* m = readBytes(payload);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Width(), 30);
  ASSERT_EQ(log.size(), 1u);
}

TEST_F(MapRecord, PaletteKeysRepeatedInTheFileKeepTheLastGuidAndTheFirstReverseKey) {
  MapSpec s;
  // The third entry replaces the GUID under key 1 and keeps its place in the list. In the reverse
  // list it changes nothing: kChipB already leads to 2, and kChipA still leads to 1 although no
  // key holds it any more.
  s.chips = {{1, kChipA}, {2, kChipB}, {1, kChipB}};
  Map* m = read(s);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->chipList.size(), 2u);
  EXPECT_EQ(*m->chipList.find(1), G(kChipB));
  EXPECT_EQ(m->chipList.begin()->first, 1);  // where the key first stood
  EXPECT_EQ(*m->chipListRev.find(G(kChipA)), 1);
  EXPECT_EQ(*m->chipListRev.find(G(kChipB)), 2);
}

TEST_F(MapRecord, LegacyBackgroundIdPicksTheSkyUntilTheSkyRowsReplaceIt) {
  struct Case {
    std::int32_t id;
    bool model;
  };
  for (const Case& c : {Case{0, false}, Case{3, true}, Case{6, true}, Case{7, false}, Case{-1, false}}) {
    MapSpec s;
    s.legacyBg = c.id;
    // Cut before the sky rows; otherwise their values would replace what the old id had chosen and
    // the choice could not be seen.
    Map* m = readBytes(fixture::mapPayload(s).cutAt(38));
    ASSERT_NE(m, nullptr);
    // Ids outside the table, here 7 and -1, fall back to entry 0 and a plain colour, just like id
    // 0.
    std::size_t id = c.model ? static_cast<std::size_t>(c.id) : 0;
    EXPECT_EQ(m->skyModel, Map::MAPBG_DICT_ID_TO_GUID[id]) << c.id;
    EXPECT_EQ(m->bgType, c.model ? Map::BgType::MODEL : Map::BgType::COLOR) << c.id;
  }
  // The loop compares the map with the table itself and would not notice a changed table. This
  // fixes one entry to its literal GUID.
  EXPECT_EQ(Map::MAPBG_DICT_ID_TO_GUID[3], G("01aee58b-c33d-463d-8a8b-c6bbeb2b8b54"));
}

// Mode 1 stores first-person settings, a shorter row than the third-person one in full(). The mode
// therefore decides how many bytes are read as well as which object is created.
TEST_F(MapRecord, CameraSettingsFollowTheStoredMode) {
  MapSpec s;
  s.cameraMode = 1;
  s.withCamera = true;
  s.camera = {45, 1.5f};
  Map* m = read(s);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->cameraMode, Map::CameraControlMode::VIEW);
  EXPECT_EQ(m->origCameraMode, Map::CameraControlMode::VIEW);
  EXPECT_EQ(m->tpCamera, nullptr);
  ASSERT_NE(m->fpCamera, nullptr);
  EXPECT_FLOAT_EQ(m->fpCamera->fov, 45);
  s.cameraMode = 5;  // outside the members: stays, and reads first-person settings
  m = read(s);
  EXPECT_EQ(static_cast<int>(m->cameraMode), 5);
  EXPECT_NE(m->fpCamera, nullptr);
}

TEST_F(MapRecord, GroupIndicesOutsideTheListAreSkippedAndAnEmptyChunkIsAnEmptyGroup) {
  MapSpec s;
  s.objects = {{0, 0, 0, kObj}};
  // With one object only index 0 is valid: 1 and -1 are skipped, while the repeated 0 is kept.
  // Group 0 thus ends up with two members that are the same object.
  s.groups = {{0, 1, -1, 0}, {}};
  Map* m = read(s);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->groups.size(), 2u);
  ASSERT_EQ(m->groups[0]->mapobjects.size(), 2u);
  EXPECT_EQ(m->groups[0]->mapobjects[1].get(), m->getMapObject(0));
  EXPECT_TRUE(m->groups[1]->mapobjects.empty());
  // An empty group is stored as nothing but a length of zero, so there is no GUID in the data that
  // could be restored.
  EXPECT_NE(m->groups[0]->guId, m->groups[1]->guId);  // fresh identities
}

TEST_F(MapRecord, SystemResourceMapsAreReadOnlyWhateverTheyStore) {
  // The read-only state follows this static at the time of the read. The same payload gives a
  // read-only map here and a writable one after the switch to RES_USER below.
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_SYSTEM;
  Map* m = read(full());
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->isReadOnly());
  m = readBytes(fixture::mapPayload(full()).cutAt(5, 3));  // also when the data ends early
  EXPECT_TRUE(m->isReadOnly());
  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;
  EXPECT_FALSE(read(full())->isReadOnly());
}

TEST_F(MapRecord, EditTimesOutsideTheDateRangeStayAsStored) {
  // A value below the range, one past its upper end and the largest 64-bit number. The field is
  // kept as a plain integer, so none of them is clamped or rejected, neither on reading nor on
  // copying.
  for (std::int64_t ticks : {std::int64_t{-1}, std::int64_t{3155378976000000000}, INT64_MAX}) {
    MapSpec s;
    s.ticks = ticks;
    Map* m = read(s);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->modifiedTime, ticks);
    Map copy;
    copy.copyFrom(m);
    EXPECT_EQ(copy.modifiedTime, ticks);
  }
}

// ---------------------------------------------------------------- writing

TEST_F(MapRecord, TheWriterGivesBackTheBytesOfACanonicalVersion8Map) {
  // This works only while full() stays canonical: steps in range and order, event GUIDs distinct,
  // group indices valid, each palette entry in use. Reading or writing normalises all of these,
  // and a spec that breaks one would come back with other bytes.
  auto payload = fixture::mapPayload(full()).bytes;
  Map* m = readBytes(payload);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(payloadOf(*m), payload.b);
}

TEST_F(MapRecord, OlderLayoutsAreWrittenAsVersion8) {
  MapSpec s = full();
  s.version = 3;
  s.oldSteps = 20;
  s.oldEncounts = {{4, kMonster}};
  Map* m = read(s);
  ASSERT_NE(m, nullptr);
  std::vector<std::uint8_t> bytes = payloadOf(*m);
  EXPECT_EQ(bytes[16 + 1 + 5], 8);  // GUID, name "Field", then the version
  // Taken before the round trip, because m must not be used after it.
  const auto before = fixture::flatten(*m);
  Map* again = roundTrip(*m);  // a new catalog: m is gone
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(fixture::flatten(*again), before);
}

// An entry survives writing if a cell or stair uses its key or, for chips, if its GUID is the
// map's background chip. Here chip 1 is kept for the cells and chip 2 for the background; chip 3
// and stair chip 8 are used by nothing and go.
TEST_F(MapRecord, TheWriterKeepsOnlyPaletteEntriesInUse) {
  MapSpec s;
  s.keys = {1, 1, 40000, -3};
  s.bgChip = kChipB;
  // 40000 - 65536 = -25536 is what 40000 turns into in 16 signed bits. The entry is there to show
  // that a large key does not wrap around and keep it alive.
  s.chips = {{1, kChipA}, {2, kChipB}, {3, kEvA}, {40000 - 65536, kEvB}};
  s.stairs = {{0, 0, 7, 0}, {1, 1, 70000, 0}};
  s.stairChips = {{7, kStairChip}, {8, kChipA}};
  Map* m = read(s);
  ASSERT_NE(m, nullptr);
  m->setTerrainAttrib(0, 1, 40000);  // outside the key range: marks nothing
  // Entries under the large keys too, so that their absence after the round trip comes from the
  // key range and not from a missing entry.
  m->chipList.set(40000, G(kEvB));
  m->stairList.set(70000, G(kEvB));
  Map* again = roundTrip(*m);
  ASSERT_NE(again, nullptr);
  std::vector<int> chipKeys, stairKeys;
  for (const auto& e : again->chipList) chipKeys.push_back(e.first);
  for (const auto& e : again->stairList) stairKeys.push_back(e.first);
  EXPECT_EQ(chipKeys, (std::vector<int>{1, 2}));  // 2 only as the background chip
  EXPECT_EQ(stairKeys, (std::vector<int>{7}));
}

// The source is given everything that a copy does not carry over unchanged: an alpha value, a
// separate load time, an unused chip, a repeated event, a group member from outside the list and a
// second camera.
TEST_F(MapRecord, ACopyDiffersOnlyWhereTheWriterDrops) {
  Map src;
  src.name = "Source";
  src.setSize(3, 2);
  // The arguments are x, z, key and height. Key 4 on this one cell is what keeps chip 4 in the
  // copy.
  src.setTerrain(2, 1, 4, 9);
  src.dirLightColor = xna::Color(10, 20, 30, 40);
  src.modifiedTime = 123;
  src.loadedTime = 5;
  src.chipList.set(4, G(kChipA));
  src.chipList.set(5, G(kChipB));  // used by nothing
  for (const char* g : {kEvA, kEvB, kEvA}) {
    auto ev = std::make_unique<Map::EventRef>();
    ev->guId = G(g);
    src.addEvent(std::move(ev));
  }
  auto kept = std::make_shared<Map::MapObjectRef>();
  kept->guId = G(kObj);
  src.addMapObject(kept);
  auto group = std::make_unique<Map::ObjectGroup>();
  // The first member was never added to the map, so it has no index that could be written and is
  // lost. The second is object 0 and is kept.
  group->mapobjects = {std::make_shared<Map::MapObjectRef>(), kept};
  src.groups.push_back(std::move(group));
  // Both cameras are set, but a map stores only the one for its current mode, which here is still
  // the constructor's third-person mode.
  src.tpCamera = std::make_unique<Rom::ThirdPersonCameraSettings>();
  src.fpCamera = std::make_unique<Rom::FirstPersonCameraSettings>();
  src.areaBattleSettings.push_back(std::make_unique<Map::AreaBattleSetting>());
  src.areaBattleSettings[0]->areaRect = {1, 1, 2, 2};

  Map copy;
  copy.copyFrom(&src);
  EXPECT_EQ(copy.guId, src.guId);
  EXPECT_EQ(copy.name, "Source");
  EXPECT_EQ(copy.heightMap, src.heightMap);
  EXPECT_EQ(copy.attribMap, src.attribMap);
  EXPECT_EQ(copy.dirLightColor, xna::Color(10, 20, 30, 255));
  // The source's own load time of 5 is not copied; the copy takes the edit time, as a freshly read
  // map does.
  EXPECT_EQ(copy.loadedTime, 123);
  EXPECT_EQ(copy.chipList.size(), 1u);
  EXPECT_EQ(copy.events.size(), 2u);
  ASSERT_EQ(copy.groups.size(), 1u);
  ASSERT_EQ(copy.groups[0]->mapobjects.size(), 1u);
  // The group has to point into the copy's own object list. Sharing the source's objects would let
  // a change in one map reach the other.
  EXPECT_EQ(copy.groups[0]->mapobjects[0].get(), copy.getMapObject(0));
  // The map keeps its GUID in a copy, but its groups get new ones.
  EXPECT_NE(copy.groups[0]->guId, src.groups[0]->guId);
  EXPECT_NE(copy.tpCamera, nullptr);
  EXPECT_EQ(copy.fpCamera, nullptr);
  EXPECT_EQ(fixture::flatten(copy.mapBattleSetting), fixture::flatten(src.mapBattleSetting));
  EXPECT_EQ(copy.mapBattleSetting.guId, src.mapBattleSetting.guId);
  ASSERT_EQ(copy.areaBattleSettings.size(), 1u);
  EXPECT_EQ(copy.areaBattleSettings[0]->areaRect, xna::Rectangle(1, 1, 2, 2));
  EXPECT_FALSE(copy.isReadOnly());

  Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_SYSTEM;
  Map systemCopy;
  systemCopy.copyFrom(&src);
  EXPECT_TRUE(systemCopy.isReadOnly());
}

TEST_F(MapRecord, AGroupWithoutMembersInTheListWritesAZeroLengthChunk) {
  Map m;
  auto group = std::make_unique<Map::ObjectGroup>();
  group->mapobjects = {std::make_shared<Map::MapObjectRef>()};
  m.groups.push_back(std::move(group));
  std::vector<std::uint8_t> bytes = payloadOf(m);
  // Group count 1 and chunk length 0, then the last rows: background type, sky model, sky
  // offset, follow flag, empty scene name, edited flag (35 bytes).
  Bytes expect;
  expect.i32(1).i32(0);
  ASSERT_GT(bytes.size(), 43u);
  // The rows after the groups add up to 35 bytes: 4 for the background type, 16 for the GUID, 12
  // for three floats, and one each for the follow flag, the empty name and the edited flag. The 8
  // bytes before them are the count and the length.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 43, bytes.end() - 35), expect.b);
  Map* again = roundTrip(m);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->groups.size(), 1u);
  EXPECT_TRUE(again->groups[0]->mapobjects.empty());
}

// ---------------------------------------------------------------- operations

TEST(MapOperations, NewRecordAndResizing) {
  Map m;
  EXPECT_EQ(m.Width(), 30);
  EXPECT_EQ(m.Height(), 30);
  EXPECT_EQ(m.getTerrainHeight(0, 0), 1);
  EXPECT_EQ(m.dirLightColor, xna::Color(214, 202, 188, 255));
  EXPECT_FALSE(m.HasCategory());
  // The arguments are x, z, key and height: this sets key 7 and height 5. The next call uses x =
  // 30, the first column outside a width of 30.
  m.setTerrain(1, 2, 7, 5);
  m.setTerrain(30, 0, 7, 5);  // outside: nothing
  // Resizing keeps the cells that both sizes share and fills new ones with height 1 and key 0, as
  // in a new map. Column 35 is new here.
  m.setSize(40, 2);
  EXPECT_EQ(m.Width(), 40);
  EXPECT_EQ(m.Height(), 2);
  EXPECT_EQ(m.getTerrainHeight(1, 1), 1);
  EXPECT_EQ(m.getTerrainHeight(35, 1), 1);
  EXPECT_EQ(m.getTerrainAttrib(35, 1), 0);
  // Growing the depth back to 3 does not bring the old key 7 back, since the row z = 2 was
  // discarded when the depth became 2.
  m.setSize(2, 3);
  EXPECT_EQ(m.getTerrainAttrib(1, 2), 0);  // that cell was cut by the depth of 2
  m.setTerrain(1, 2, 7, 5);
  m.setSize(2, 3);
  EXPECT_EQ(m.getTerrainAttrib(1, 2), 7);
  EXPECT_EQ(m.getTerrainHeight(1, 2), 5);
  EXPECT_TRUE(m.outOfData(2, 0));
  EXPECT_TRUE(m.InnerOfData(1, 2));

  auto stair = std::make_unique<Map::StairRef>();
  // addStair takes ownership, so the raw pointer is kept to name the stair later. It is dangling
  // once removeStair has run and is not read after that.
  Map::StairRef* raw = stair.get();
  m.addStair(std::move(stair));
  EXPECT_EQ(m.getStair(0), raw);
  EXPECT_EQ(raw->stat, Map::ILLEGAL_STAIR_STAT);
  m.removeStair(raw);
  EXPECT_EQ(m.getStair(0), nullptr);
}

// Empty() returns the same object on each call, so writing to it would show up for every user. Its
// zeros are not the defaults of a new setting, which starts with 15 to 25 steps and a GUID of its
// own.
TEST(MapOperations, TheEmptyBattleSettingIsSharedAndZero) {
  Map::BattleSetting& a = Map::BattleSetting::Empty();
  EXPECT_EQ(&a, &Map::BattleSetting::Empty());
  EXPECT_EQ(a.encountMinSteps, 0);
  EXPECT_EQ(a.encountPercent, 0);
  EXPECT_EQ(a.maxMonsters, 0);
  EXPECT_TRUE(a.useDefaultBattleBgm);
  Map::BattleSetting fresh;
  EXPECT_EQ(fresh.encountMinSteps, 15);
  EXPECT_EQ(fresh.encountMaxSteps, 25);
  EXPECT_NE(fresh.guId, Guid());
  Map::reset();
}

// The cache is static and shared by all maps, so entries would leak from one test into the next
// without the reset.
class MapCache : public ::testing::Test {
 protected:
  void TearDown() override { Map::reset(); }
  // A list of one vertex whose X serves as a label, so that a test can tell which list it got
  // back.
  static std::shared_ptr<Map::VertexList> list(float x) {
    auto l = std::make_shared<Map::VertexList>(1);
    (*l)[0].pos.X = x;
    return l;
  }
};

TEST_F(MapCache, KeepsTheVeryListAndEvictsInStoreOrder) {
  Map a, b;
  auto first = list(1);
  a.setCache(0, 0, first);
  EXPECT_EQ(a.getCache(0, 0), first);
  // The map's GUID is part of the key, so the same cell of another map is a different entry.
  EXPECT_EQ(b.getCache(0, 0), nullptr);
  // Adds 511 entries to the one from map a, which fills the cache to its limit of 512.
  for (int i = 1; i < Map::MAX_CACHE_NUM; ++i) b.setCache(i, 0, list(2));
  EXPECT_EQ(Map::cachesLog.size(), 512u);
  ASSERT_NE(a.getCache(0, 0), nullptr);  // reading does not make it newer
  b.setCache(0, 1, list(3));             // the 513th key
  EXPECT_EQ(a.getCache(0, 0), nullptr);
  EXPECT_EQ(Map::caches.size(), 512u);
  b.setCache(1, 0, list(4));  // stored again: now the newest
  // One more new key pushes out the oldest entry. That is now (2, 0), because storing (1, 0) again
  // moved it from the front of the order to the back.
  b.setCache(0, 2, list(5));
  EXPECT_NE(b.getCache(1, 0), nullptr);
  EXPECT_EQ(b.getCache(2, 0), nullptr);
  EXPECT_FLOAT_EQ((*b.getCache(1, 0))[0].pos.X, 4);
  a.setCache(9, 9, list(6));
  // Removes the entries of map b only; the one just stored for map a is all that remains.
  b.clearCache();
  EXPECT_EQ(Map::caches.size(), 1u);
  EXPECT_NE(a.getCache(9, 9), nullptr);
  Map::clearAllCaches();
  EXPECT_TRUE(Map::cachesLog.empty());
  // The hash combines the GUID's hash with x + z * 256 by exclusive or: for x = 3 and z = 2 that
  // is 3 + 512 = 515.
  EXPECT_EQ(Map::CacheInfo::Hash()(Map::CacheInfo{Guid(), 3, 2}), std::hash<Guid>()(Guid()) ^ (3u + 2u * 256u));
}

// ---------------------------------------------------------------- battle backgrounds

class BattleBg : public fixture::CatalogStatics {
 protected:
  // The catalog holds one settings record, one 2D background and one map that serves as a 3D
  // stage. The conversion looks up the battle type and the kind of each id there.
  BattleBg() {
    settings = add(std::make_unique<Rom::GameSettings>(), "51000000-0000-0000-0000-000000000001");
    add(std::make_unique<Rom::BattleBackground>(), kOwn2d);
    add(std::make_unique<Map>(), kOwnStage);
  }
  template <class T>
  T* add(std::unique_ptr<T> item, const char* guid) {
    item->guId = G(guid);
    // The catalog owns the item from here on; the returned pointer is what lets a test change the
    // settings later.
    return static_cast<T*>(catalog.addItem(std::move(item), Catalog::OVERWRITE_RULES::NEVER));
  }
  Guid convert(const char* guid) { return Map::doConvertBattleBg(catalog, G(guid)); }

  static constexpr const char* kOwn2d = "2d000000-0000-0000-0000-000000000001";
  static constexpr const char* kOwnStage = "3d000000-0000-0000-0000-000000000001";
  static constexpr const char* kUnknown = "77000000-0000-0000-0000-000000000001";
  // Built-in ids with their fixed counterparts: this 2D background goes with kItsStage, and
  // kBuiltInStage goes with kItsImage. None of the four is added to the catalog, so these
  // conversions cannot depend on finding an item.
  static constexpr const char* kBuiltIn2d = "4fc25e2d-f086-4152-90fe-20046fa51d8b";
  static constexpr const char* kItsStage = "583e5d5c-2f45-4561-a85a-57ab8b90164f";
  static constexpr const char* kBuiltInStage = "426b9544-412a-44de-87b6-1fc076b4211d";
  static constexpr const char* kItsImage = "380d15bf-235f-46c9-9680-771e5cf10848";
  static constexpr const char* kNone = "00000000-0000-0000-0000-000000000000";
  Catalog catalog;
  Rom::GameSettings* settings;
};

// A 3D battle needs a stage. A 2D id with a fixed counterpart becomes that stage; no id, or a 2D
// background without a counterpart, becomes the default stage. Stages and ids that the catalog
// does not know pass through unchanged.
TEST_F(BattleBg, ThreeDimensionalBattles) {
  settings->battleType = Rom::GameSettings::BattleType::MODERN;
  EXPECT_EQ(convert(kNone), Map::DEFAULT_3D_BATTLEBG);
  EXPECT_EQ(Map::DEFAULT_3D_BATTLEBG, G("bc5b2bff-f36d-44d2-a306-fafa11ef8a77"));
  EXPECT_EQ(convert(kBuiltIn2d), G(kItsStage));
  EXPECT_EQ(convert("1bcf9ef9-5c7e-4360-85d1-3ab99fde91b3"), G("2fa5391e-3333-4455-b2dc-3f48bf55302c"));
  EXPECT_EQ(convert(kOwn2d), Map::DEFAULT_3D_BATTLEBG);
  EXPECT_EQ(convert(kOwnStage), G(kOwnStage));
  EXPECT_EQ(convert(kBuiltInStage), G(kBuiltInStage));
  EXPECT_EQ(convert(kUnknown), G(kUnknown));
}

// The reverse direction has no default image: a stage without a counterpart gives the empty GUID.
// 2D backgrounds and unknown ids stay as they are.
TEST_F(BattleBg, TwoDimensionalBattles) {
  settings->battleType = Rom::GameSettings::BattleType::CLASSIC;
  EXPECT_EQ(convert(kBuiltInStage), G(kItsImage));
  EXPECT_EQ(convert(kOwnStage), Guid());
  EXPECT_EQ(convert(kNone), Guid());
  EXPECT_EQ(convert(kOwn2d), G(kOwn2d));
  EXPECT_EQ(convert(kBuiltIn2d), G(kBuiltIn2d));
  EXPECT_EQ(convert(kUnknown), G(kUnknown));
}

// getBattleBg writes the converted id back into the setting, so a call changes the record.
// Converting the result once more must therefore give the same id, and this is checked for both
// battle types.
TEST_F(BattleBg, GetBattleBgStoresTheConversionAndIsStable) {
  settings->battleType = Rom::GameSettings::BattleType::MODERN;
  Map::BattleSetting setting;
  setting.battleBg = G(kOwn2d);
  EXPECT_EQ(Map::getBattleBg(catalog, setting), Map::DEFAULT_3D_BATTLEBG);
  EXPECT_EQ(setting.battleBg, Map::DEFAULT_3D_BATTLEBG);
  EXPECT_EQ(Map::getBattleBg(catalog, setting), Map::DEFAULT_3D_BATTLEBG);
  settings->battleType = Rom::GameSettings::BattleType::CLASSIC;
  setting.battleBg = G(kBuiltInStage);
  EXPECT_EQ(Map::getBattleBg(catalog, setting), G(kItsImage));
  EXPECT_EQ(Map::getBattleBg(catalog, setting), G(kItsImage));
}

TEST_F(BattleBg, AvailableEncountersAreThoseNamingAMonster) {
  add(std::make_unique<Rom::Monster>(), kMonster);
  Map::BattleSetting setting;
  // Of the four entries, 6 names a catalog item of another kind and 7 names nothing, so both are
  // left out. 5 and 8 name the same monster and both stay, in list order: the count is of entries,
  // not of different monsters.
  setting.encounts = {{5, G(kMonster)}, {6, G(kOwn2d)}, {7, Guid()}, {8, G(kMonster)}};
  auto available = setting.getAvailableEncounts(catalog);
  ASSERT_EQ(available.size(), 2u);
  EXPECT_EQ(available[0].weight, 5);
  EXPECT_EQ(available[1].weight, 8);
  EXPECT_EQ(setting.getAvailableMonsterCount(catalog), 2);
}

}  // namespace
