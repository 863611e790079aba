// The project settings record: defaults, the stored payload step by step, early ends.
#include <gtest/gtest.h>

#include <cstring>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_settings.h"
#include "fixture_bytes.h"
#include "fixture_guid.h"
#include "payload_load.h"
#include "flat_sink.h"
#include "statics_guard.h"

using namespace Orvel::Common;
using fixture::Bytes;
using fixture::G;
using fixture::loadFrom;
using Rom::GameSettings;

namespace {

// GUIDs of the fixture: 000000nn-0000-0000-0000-0000000000nn.
std::string gid(int n) {
  // The number is printed in hexadecimal in the first and last groups, so gid(10) starts with
  // 0000000a and gid(70) with 00000046. The text is 36 characters plus the terminator, which fits
  // the 40-byte buffer.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-0000-0000-0000-%012x", n, n);
  return buf;
}
// Parses the text that gid writes, so an expected GN(n) equals the GUID a step stored with
// guid(gid(n)).
Guid GN(int n) { return G(gid(n).c_str()); }

// Appends the raw bits of a float through the integer writer. memcpy takes the bits without
// converting the value or breaking the aliasing rules, so 1.5f is stored as its bit pattern and
// not as the integer 1.
Bytes& f32(Bytes& b, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return b.i32(static_cast<std::int32_t>(bits));
}
// Writes the byte length as a 32-bit integer, then the payload. The length leaves out its own four
// bytes: a camera of nine floats gets the prefix 36 and takes 40 bytes in all.
Bytes& chunk(Bytes& b, const Bytes& payload) {
  return b.i32(static_cast<std::int32_t>(payload.b.size())).append(payload);
}
// chunk returns a reference to the local buffer, and the by-value return type copies it out before
// that buffer is destroyed. Returning a reference here would leave it dangling.
Bytes framed(const Bytes& payload) {
  Bytes b;
  return chunk(b, payload);
}
// Nine consecutive floats, base to base + 8, so a field read from the wrong slot shows a wrong
// number. With base 100 the first slot, xAngle, reads 100 and the last, eyeHeight, reads 108.
Bytes camera(float base) {
  Bytes c;
  for (int i = 0; i < 9; ++i) f32(c, base + static_cast<float>(i));
  return c;
}
// No count is written, so the reader has to know how many texts a step holds, and the order of the
// names is the stored order.
Bytes texts(std::initializer_list<const char*> names) {
  Bytes b;
  for (const char* n : names) b.str(n);
  return b;
}

// The settings payload as the format lays it out, one block per step, each glossary text
// holding its own field name. Steps 24 and 25 are split where their optional parts start.
struct Step {
  // The key by which payloadUpTo cuts the payload and payloadWith swaps a step. It is compared as
  // a whole string, so two steps must not share a label.
  std::string label;
  Bytes bytes;
};

// The order of the add calls is the order of the bytes. The labels are not stored and nothing
// marks where a step ends, so moving or resizing one shifts the fields read after it.
std::vector<Step> settingsSteps() {
  std::vector<Step> s;
  auto add = [&](std::string label, Bytes b) { s.push_back({std::move(label), std::move(b)}); };
  add("1", Bytes().i32(2).guid(gid(1)).guid(gid(2)));
  add("2", Bytes().i32(1).guid(gid(3)).i32(5));
  add("3", Bytes().i32(1234).i32(7).i32(8).guid(gid(4)));
  // A sparse list: the count of stored entries, then an index and a text for each. Indices 0 and
  // 999 are the two ends of the 1000 switch slots, and slots that are not listed stay without a
  // value.
  add("4", Bytes().i32(2).i32(0).str("first").i32(999).str("last"));
  add("5", Bytes().i32(1).i32(5).str("v5"));
  Bytes s6;
  for (int n = 10; n < 16; ++n) s6.guid(gid(n));
  add("6", s6);
  add("7", texts({"moneyName", "innOK", "innCancel", "notEnoughMoney", "buy", "sell", "shopCancel", "tradeComplete",
                  "sellComplete"}));
  // A dense list, unlike the switch names: the count is followed by texts alone, and the position
  // of a text is its index.
  Bytes s8;
  s8.i32(13);
  for (int i = 0; i < 13; ++i) s8.str("attr" + std::to_string(i));
  add("8", s8);
  add("9", Bytes().guid(gid(16)));
  add("10", texts({"battle_result",
                   "saved",
                   "askOverwrite",
                   "askExitGame",
                   "decide",
                   "moveCursor",
                   "changeCharacter",
                   "changeSetting",
                   "close",
                   "dexterity",
                   "skillCostStr",
                   "noItem",
                   "expendableItem",
                   "weapon",
                   "attackPower",
                   "armor",
                   "defense",
                   "shield",
                   "evasion",
                   "head",
                   "accessory",
                   "holdNum",
                   "item",
                   "skill",
                   "equipment",
                   "status",
                   "save",
                   "exit",
                   "use",
                   "throwaway",
                   "level",
                   "hp",
                   "mp",
                   "ailments",
                   "normal",
                   "poison",
                   "dead",
                   "skillUser",
                   "noSkill",
                   "equipTarget",
                   "removeItem",
                   "nothing",
                   "showStatus",
                   "power",
                   "vitarity",
                   "magic",
                   "speed",
                   "exp",
                   "nextLevel",
                   "gameover"}));
  add("11", Bytes().guid(gid(17)));
  add("12",
      texts({"battle_attacktarget", "battle_target",   "battle_wait",    "battle_sleep",   "battle_paralysis",
             "battle_critical",     "battle_guard",    "battle_charge",  "battle_attack",  "battle_skill",
             "battle_item",         "battle_start",    "battle_win",     "battle_lose",    "battle_escape",
             "battle_get_money",    "battle_get_item", "battle_get_exp", "battle_levelup", "battle_escape_command",
             "battle_cancel",       "battle_miss",     "battle_back"}));
  Bytes s13;
  for (int n = 20; n < 26; ++n) s13.guid(gid(n));
  add("13", s13);
  add("14", Bytes().guid(gid(26)));
  add("15", Bytes().guid(gid(27)).guid(gid(28)).guid(gid(29)));
  // The title block is built apart because framed puts its byte length in front. The two colour
  // texts differ, so reading the wrong one shows: "#102030" must give red 16, green 32, blue 48.
  Bytes title;
  title.i32(1).i32(1).i32(1).guid(gid(30)).str("").str("#102030").i32(1).i32(1).i32(1);
  title.guid(gid(31)).guid(gid(32)).guid(gid(33)).guid(gid(34)).str("New").str("Cont").str("Opt");
  title.i32(1).i32(4).str("#405060").i32(1).i32(1).guid(gid(35)).guid(gid(36));
  add("16", framed(title));
  add("17", texts({"yes", "no", "desc"}));
  add("18",
      texts({"message_moment", "message_fast", "message_normal", "message_slow", "config_memory", "config_not_memory",
             "bgm", "se", "message_speed", "cursor_position", "restore_defaults", "config", "elementAttackPower"}));
  // The stored count includes the repeat: three GUIDs are written, and the loaded list keeps two.
  add("19", Bytes().i32(3).guid(gid(40)).guid(gid(41)).guid(gid(40)));
  add("20", texts({"money", "playTime", "sub"}));
  add("21", texts({"battle_result_continue", "battle_poison", "battle_confusion", "battle_fascination",
                   "battle_enemy_escape", "battle_recover_confusion", "battle_recover_dead",
                   "battle_recover_fascination", "battle_recover_paralysis", "battle_recover_poison",
                   "battle_recover_sleep", "battle_escape_failed", "battle_lv", "battle_exp"}));
  add("22", Bytes().guid(gid(42)).guid(gid(43)).guid(gid(44)).str("font").str("saveData"));
  // The camera step nests chunks: the current third-person and first-person cameras, then two
  // counted preset lists. The bases 100, 200 and 300 tell the third-person cameras apart in the
  // assertions.
  Bytes s23;
  chunk(s23, camera(100));
  Bytes fp;
  f32(fp, 45);
  f32(fp, 1.5f);
  chunk(s23, fp);
  s23.i32(1).str("tp1");
  chunk(s23, camera(200));
  // The byte after a first-person preset's name says whether a third-person chunk precedes the
  // first-person one. "fpA" has both, "fpB" has the second alone.
  s23.i32(2).str("fpA").u8(1);
  chunk(s23, camera(300));
  chunk(s23, fp);
  s23.str("fpB").u8(0);
  chunk(s23, fp);
  add("23", s23);
  add("24", Bytes().i32(1).i32(1));
  add("24 seSkill", Bytes().guid(gid(45)));
  add("25", Bytes().guid(gid(46)).u8(1).u8(2).guid(gid(46)).u8(3).u8(4).guid(gid(46)).u8(5).u8(6));
  // Ten cameras with bases 1000, 1010 and so on up to 1090, then five durations and five tween
  // values as integers. All of that sits inside one chunk, while the VR flag follows outside it.
  Bytes bc;
  for (int i = 0; i < 10; ++i) chunk(bc, camera(static_cast<float>(1000 + 10 * i)));
  bc.i32(1).i32(2).i32(3).i32(4).i32(5).i32(0).i32(1).i32(3).i32(0).i32(1);
  Bytes s26;
  chunk(s26, bc).u8(1);
  add("26", s26);
  add("27", Bytes().i32(1).guid(gid(50)));
  add("28", Bytes().u8(1).i32(1).guid(gid(51)));
  add("29", Bytes().i32(1280).i32(720).i32(1));
  // The backup texts form a chunk nested inside the framed export block, between the virtual pad
  // flag and the Steam fields. Both lengths are computed from the contents, so a text can change
  // without further edits.
  Bytes ex = texts({"dest", "company", "product", "app.id", "winDest", "icon.ico"});
  ex.u8(0);
  chunk(ex, texts({"bDest", "bFile", "bId", "bName", "bComment"}));
  ex.u8(1).i32(42);
  add("30", framed(ex));
  add("31", Bytes().guid(gid(52)).guid(gid(53)));
  add("32", texts({"x1", "x2", "x3", "x4"}));
  Bytes s33 = texts(
      {"inventoryFull", "inventoryWitchItemThrowAway", "inventoryAllOfStackThrowAway", "inventoryAbandonItem"});
  add("33", s33.i32(50));
  add("34", Bytes().i32(1).i32(255).str("s255"));
  add("35", Bytes().str("inventoryFullRemoveEquip").i32(70).i32(80).u8(1));
  Bytes sg;
  for (int n = 60; n < 67; ++n) sg.guid(gid(n));
  add("36", framed(sg));
  add("37", Bytes().i32(2).guid(gid(70)).guid(gid(71)));
  add("38", Bytes().str("nowLoading"));
  Bytes s39;
  // The count, then four bytes per colour in the order red, green, blue, alpha. Entry 4 becomes
  // 40, 1, 2, 204.
  s39.i32(5);
  for (int i = 0; i < 5; ++i)
    s39.u8(static_cast<std::uint8_t>(10 * i)).u8(1).u8(2).u8(static_cast<std::uint8_t>(200 + i));
  add("39", s39);
  return s;
}

constexpr const char* kSettingsGuid = "00000000-0000-0000-0000-00000000abcd";

// The base part and the steps up to and including the one labelled last ("" for all).
Bytes payloadUpTo(const std::string& last = "") {
  // The base part holds the GUID and the name and comes before step 1, so even the shortest
  // payload has both.
  Bytes p = Bytes::base(kSettingsGuid, "Quest");
  for (const Step& step : settingsSteps()) {
    p.append(step.bytes);
    // The test comes after the append, which is what makes the named step part of the result. No
    // step has an empty label, so the default runs to the end, and so would a misspelt label.
    if (step.label == last) break;
  }
  return p;
}

using Settings = fixture::CatalogStatics;

// Pins the values of a record that has loaded nothing. The early-end test relies on some of the
// same defaults for fields its payloads do not reach.
TEST_F(Settings, Defaults) {
  GameSettings gs;
  // The title screen holds a pointer back to the settings that own it. It has to be this very
  // object, because titleText combines the record's name with its subtitle.
  EXPECT_EQ(gs.title->gs, &gs);
  EXPECT_TRUE(gs.party.empty());
  EXPECT_EQ(gs.switchNames.size(), 1000u);
  EXPECT_EQ(gs.variableNames.size(), 1000u);
  EXPECT_EQ(gs.strVariableNames.size(), 256u);
  // An unused slot has no value at all, which differs from a slot holding an empty text.
  EXPECT_FALSE(gs.switchNames[0].has_value());
  EXPECT_EQ(gs.controlMode, GameSettings::ControlMode::DUNGEON_RPG_LIKE);
  EXPECT_EQ(gs.gridMode, GameSettings::GridMode::SNAP);
  EXPECT_EQ(gs.battleType, GameSettings::BattleType::CLASSIC);
  EXPECT_EQ(std::tie(gs.screenWidth, gs.screenHeight, gs.inventoryMax, gs.defaultBgmVolume, gs.defaultSeVolume),
            std::make_tuple(960, 540, 999, 50, 50));
  const Guid sheet = G("2df74ef4-0b65-4223-9ce8-ae471aa76a5b");
  EXPECT_EQ(gs.escapeIcon, (Rom::Icon::Ref{sheet, 6, 0}));
  EXPECT_EQ(gs.returnIcon, (Rom::Icon::Ref{sheet, 1, 0}));
  EXPECT_EQ(gs.newItemIcon, (Rom::Icon::Ref{sheet, 0, 0}));
  EXPECT_EQ(gs.damageNumColors[0], xna::Color(255, 255, 255, 255));
  EXPECT_EQ(gs.damageNumColors[1], xna::Color(218, 112, 214, 255));
  EXPECT_EQ(gs.damageNumColors[2], xna::Color(255, 0, 0, 255));
  EXPECT_EQ(gs.damageNumColors[3], xna::Color(191, 191, 255, 255));
  EXPECT_EQ(gs.damageNumColors[4], xna::Color(144, 238, 144, 255));
  EXPECT_EQ(gs.fpCamera.fov, 30);
  // The f suffix matters: 0.9 has no exact binary form, so comparing the float field with a double
  // 0.9 would fail.
  EXPECT_EQ(gs.fpCamera.eyeHeight, 0.9f);
  EXPECT_EQ(gs.tpCamera.xAngle, -48);
  EXPECT_TRUE(gs.exportSettings.mobile.visibleVirtualPad);
  EXPECT_EQ(gs.exportSettings.windows.steamAppId, 0);
  EXPECT_EQ(gs.systemGraphics.menuSelected, G("5d558bfc-3e58-49ed-96b4-8ccbb216431a"));
  EXPECT_EQ(gs.systemGraphics.battleStatus3D, G("43a77fae-6682-43a1-9f21-01659ac17ac7"));
  EXPECT_EQ(gs.glossary->battle_start, "%%NEED_INITIALIZE%%");
  EXPECT_FALSE(GameSettings::IsDivideMapScene);

  // The battle camera presets: x angle, y angle, distance, field of view, height.
  const auto& bc = gs.battleCamera;
  // Each row points at a camera inside gs, so the loop below reads the live fields and not copies.
  struct Row {
    const Rom::ThirdPersonCameraSettings* cam;
    float xa, ya, d, fov, h;
  } rows[] = {
      {&bc.start, -89, 0, 100, 3.5f, 0},    {&bc.normal, -19, 339, 30, 7, 0},     {&bc.attackStart, -19, 339, 30, 7, 0},
      {&bc.attackEnd, -35, 339, 32, 7, 0},  {&bc.skillStart, -59, 284, 9, 15, 0}, {&bc.skillEnd, 0, 180, 3.5f, 21, 0},
      {&bc.itemStart, -59, 284, 9, 15, 0},  {&bc.itemEnd, 0, 180, 3.5f, 21, 0},   {&bc.resultStart, -10, 180, 3, 21, 1},
      {&bc.resultEnd, 0, 180, 3.5f, 21, 1},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(std::tie(r.cam->xAngle, r.cam->yAngle, r.cam->distance, r.cam->fov, r.cam->height),
              std::tie(r.xa, r.ya, r.d, r.fov, r.h));
    // The four camera fields missing from the table have the same value in all ten presets.
    EXPECT_EQ(std::tie(r.cam->x, r.cam->y, r.cam->zAngle, r.cam->eyeHeight), std::make_tuple(0.f, 0.f, 0.f, 0.5f));
  }
  EXPECT_EQ(std::tie(bc.startTime, bc.attackTime, bc.skillTime, bc.itemTime, bc.resultTime),
            std::make_tuple(60, 30, 40, 40, 60));
  using Tween = GameSettings::BattleCamera::TweenType;
  for (Tween t : {bc.startTween, bc.attackTween, bc.skillTween, bc.itemTween, bc.resultTween})
    EXPECT_EQ(t, Tween::EASE_OUT);

  // The catalog's fallback record is such a record and points back at itself.
  Catalog cat;
  // Nothing has been loaded into this catalog, yet the call yields a usable record instead of
  // null.
  GameSettings* made = cat.getGameSettings();
  EXPECT_EQ(made->title->gs, made);
  EXPECT_EQ(made->inventoryMax, 999);
}

// Loads all the steps and checks fields from across the payload. As the steps are read in
// sequence, a wrong size in one tends to surface as wrong values in later ones.
TEST_F(Settings, FullPayload) {
  GameSettings gs;
  loadFrom(gs, payloadUpTo());
  EXPECT_EQ(gs.guId, G(kSettingsGuid));
  EXPECT_EQ(gs.name, "Quest");
  EXPECT_EQ(gs.party, (std::vector<Guid>{GN(1), GN(2)}));
  // ASSERT ends the test here when the size is wrong, so the indexing below cannot run past the
  // end of the list.
  ASSERT_EQ(gs.items.size(), 1u);
  EXPECT_EQ(gs.items[0].guid, GN(3));
  EXPECT_EQ(gs.items[0].num, 5);
  EXPECT_EQ(std::tie(gs.money, gs.startX, gs.startY), std::make_tuple(1234, 7, 8));
  EXPECT_EQ(gs.startMap, GN(4));
  EXPECT_EQ(gs.switchNames[0], "first");
  EXPECT_EQ(gs.switchNames[999], "last");
  EXPECT_FALSE(gs.switchNames[1].has_value());
  EXPECT_EQ(gs.variableNames[5], "v5");
  EXPECT_EQ((std::vector<Guid>{gs.messageWindow, gs.selectedBox, gs.worldMapCursor, gs.pageIcon, gs.scrollIcon,
                               gs.equipEffectIcon}),
            (std::vector<Guid>{GN(10), GN(11), GN(12), GN(13), GN(14), GN(15)}));
  EXPECT_EQ(gs.route, GN(16));
  EXPECT_EQ(gs.battleBgm, GN(17));
  EXPECT_EQ((std::vector<Guid>{gs.battleWinBgm, gs.gameoverBgm, gs.seBuy, gs.seCancel, gs.seDecide, gs.seSelect}),
            (std::vector<Guid>{GN(20), GN(21), GN(22), GN(23), GN(24), GN(25)}));
  EXPECT_EQ(gs.seItem, GN(26));
  EXPECT_EQ(gs.seSkill, GN(45));  // replaced by the later, optional field
  EXPECT_EQ(std::tie(gs.seLevelUp, gs.menuWindow, gs.choicesWindow), std::make_tuple(GN(27), GN(28), GN(29)));
  EXPECT_EQ(gs.title->titleGraphics, GN(30));
  EXPECT_EQ(gs.title->titleTextColor, xna::Color(16, 32, 48, 255));
  EXPECT_EQ(gs.title->selectItemOptionText, "Opt");
  EXPECT_EQ(gs.title->selectItemPosition, GameSettings::TitleScreen::ContentAlignment::TopRight);
  EXPECT_EQ(gs.title->splashImage, GN(36));
  // Checked again after loading, since reading the title chunk must not lose the link to the
  // owner.
  EXPECT_EQ(gs.title->gs, &gs);
  EXPECT_EQ(gs.description, "desc");
  EXPECT_EQ(gs.dlcList, (std::vector<Guid>{GN(40), GN(41)}));  // the repeated pack once
  EXPECT_EQ(gs.subTitle, "sub");
  EXPECT_EQ(gs.title->titleText(), "Quest\r\nsub");
  EXPECT_EQ(std::tie(gs.seEscape, gs.seDefeat, gs.innJingle), std::make_tuple(GN(42), GN(43), GN(44)));
  EXPECT_EQ(gs.gameFont, "font");
  EXPECT_EQ(gs.tpCamera.xAngle, 100);
  EXPECT_EQ(gs.tpCamera.eyeHeight, 108);
  EXPECT_EQ(gs.fpCamera.fov, 45);
  EXPECT_EQ(gs.fpCamera.eyeHeight, 1.5f);
  ASSERT_EQ(gs.tpCameraPresets.size(), 1u);
  EXPECT_EQ(gs.tpCameraPresets[0].name, "tp1");
  // The preset's camera is held by pointer and may be null, so the test has to stop here before
  // the next line dereferences it.
  ASSERT_NE(gs.tpCameraPresets[0].tpPreset, nullptr);
  EXPECT_EQ(gs.tpCameraPresets[0].tpPreset->xAngle, 200);
  EXPECT_EQ(gs.tpCameraPresets[0].fpPreset, nullptr);
  EXPECT_FALSE(gs.tpCameraPresets[0].writable);
  ASSERT_EQ(gs.fpCameraPresets.size(), 2u);
  EXPECT_EQ(gs.fpCameraPresets[0].name, "fpA");
  ASSERT_NE(gs.fpCameraPresets[0].tpPreset, nullptr);
  EXPECT_EQ(gs.fpCameraPresets[0].tpPreset->xAngle, 300);
  EXPECT_EQ(gs.fpCameraPresets[1].name, "fpB");
  EXPECT_EQ(gs.fpCameraPresets[1].tpPreset, nullptr);  // no third-person part: straight to the first-person chunk
  ASSERT_NE(gs.fpCameraPresets[1].fpPreset, nullptr);
  EXPECT_EQ(gs.fpCameraPresets[1].fpPreset->fov, 45);
  EXPECT_EQ(gs.controlMode, GameSettings::ControlMode::FPS_LIKE);
  EXPECT_EQ(gs.battleType, GameSettings::BattleType::MODERN);
  EXPECT_EQ(gs.escapeIcon, (Rom::Icon::Ref{GN(46), 1, 2}));
  EXPECT_EQ(gs.returnIcon, (Rom::Icon::Ref{GN(46), 3, 4}));
  EXPECT_EQ(gs.newItemIcon, (Rom::Icon::Ref{GN(46), 5, 6}));
  EXPECT_EQ(gs.battleCamera.start.xAngle, 1000);
  // The tenth camera has base 1000 + 10 * 9 = 1090, which shows that all ten chunks were read in
  // order.
  EXPECT_EQ(gs.battleCamera.resultEnd.xAngle, 1090);
  EXPECT_EQ(gs.battleCamera.resultTime, 5);
  EXPECT_EQ(gs.battleCamera.skillTween, GameSettings::BattleCamera::TweenType::EASE_IN_OUT);
  EXPECT_TRUE(gs.vrEnabled);
  EXPECT_EQ(gs.commonEvents, std::vector<Guid>{GN(50)});
  EXPECT_TRUE(gs.allowExport);
  EXPECT_EQ(gs.notAllowExportResources, std::vector<Guid>{GN(51)});
  EXPECT_EQ(std::tie(gs.screenWidth, gs.screenHeight), std::make_tuple(1280, 720));
  EXPECT_EQ(gs.gridMode, GameSettings::GridMode::FREE);
  const auto& ex = gs.exportSettings;
  EXPECT_EQ(std::tie(ex.mobile.exportDestination, ex.mobile.companyName, ex.mobile.productName,
                     ex.mobile.applicationIdentifier, ex.windows.exportDestination, ex.windows.iconPath),
            std::make_tuple("dest", "company", "product", "app.id", "winDest", "icon.ico"));
  EXPECT_FALSE(ex.mobile.visibleVirtualPad);
  EXPECT_EQ(ex.backup.comment, "bComment");
  EXPECT_TRUE(ex.windows.useSteamNet);
  EXPECT_EQ(ex.windows.steamAppId, 42);
  EXPECT_EQ(std::tie(gs.seTextInput, gs.seTextDelete), std::make_tuple(GN(52), GN(53)));
  EXPECT_EQ(gs.inventoryMax, 50);
  EXPECT_EQ(gs.strVariableNames[255], "s255");
  EXPECT_EQ(std::tie(gs.defaultBgmVolume, gs.defaultSeVolume), std::make_tuple(70, 80));
  EXPECT_TRUE(gs.gameFontUseOldMethod);
  EXPECT_EQ(gs.systemGraphics.menuSelectable, GN(60));  // stored first
  EXPECT_EQ(gs.systemGraphics.menuSelected, GN(61));
  EXPECT_EQ(gs.systemGraphics.battleStatus3D, GN(66));
  EXPECT_EQ(gs.battleEvents, (std::vector<Guid>{GN(70), GN(71)}));
  // The last colour of the last step: reaching it with the right bytes means the steps before it
  // had the expected lengths.
  EXPECT_EQ(gs.damageNumColors[4], xna::Color(40, 1, 2, 204));

  // Every glossary text holds its own field name; levelGrowthRate is not stored.
  for (const std::string& line : fixture::flatten(*gs.glossary)) {
    std::string field = line.substr(0, line.find('='));
    std::string value = line.substr(line.find('=') + 1);
    if (field.rfind("attrNames.[", 0) == 0) {
      // The prefix is 11 characters long and the closing bracket is one more, so size - 12 leaves
      // just the index: "attrNames.[12]" has 14 characters and yields "12", to be matched with
      // "attr12".
      EXPECT_EQ(value, "\"attr" + field.substr(11, field.size() - 12) + "\"");
    } else if (field == "levelGrowthRate") {
      EXPECT_EQ(value, "\"\"");
    } else {
      EXPECT_EQ(value, "\"" + field + "\"");
    }
  }
}

// Saves a record, loads the bytes into a second one and compares the two field by field in
// flattened form.
TEST_F(Settings, RoundTrips) {
  // The fresh record covers empty lists and default texts, the loaded one covers filled lists and
  // optional parts.
  for (bool fresh : {true, false}) {
    GameSettings original;
    if (!fresh) loadFrom(original, payloadUpTo());
    BinaryWriter w;
    original.save(w);
    std::vector<std::uint8_t> bytes = w.take();
    GameSettings copy;
    BinaryReaderWrapper r(bytes);
    copy.load(r);
    // The reader must stop exactly at the end. Bytes left over would mean that save writes
    // something load does not read, which comparing the fields alone could miss.
    EXPECT_EQ(r.Position(), r.Length()) << fresh;
    EXPECT_EQ(copy.guId, original.guId);
    EXPECT_EQ(copy.name, original.name);
    EXPECT_EQ(fixture::flatten(copy), fixture::flatten(original)) << (fresh ? "fresh" : "loaded");
  }

  // Reading into a record that already holds lists replaces them.
  GameSettings used;
  loadFrom(used, payloadUpTo());
  GameSettings src;
  loadFrom(src, payloadUpTo());
  // Both records hold the same lists beforehand. Appending instead of replacing would give four
  // party members rather than two.
  used.copyFrom(&src);
  EXPECT_EQ(used.party.size(), 2u);
  EXPECT_EQ(used.fpCameraPresets.size(), 2u);
  EXPECT_EQ(used.battleEvents.size(), 2u);
}

// Checks the written bytes at fixed offsets, because a round trip alone would also pass if save
// and load shared the same wrong layout.
TEST_F(Settings, WriterOfAFreshRecord) {
  GameSettings gs;
  // An empty name takes a single length byte, so the base part is 16 + 1 = 17 bytes and the
  // offsets below are fixed.
  gs.name = "";
  BinaryWriter w;
  gs.save(w);
  const auto& b = w.data();
  // Rebuilds a little-endian integer. The top byte is widened to unsigned first, so shifting it by
  // 24 cannot overflow a signed int.
  auto i32At = [&](std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
  };
  // Base (17), party and item counts, money, start cell, start map, then the two name lists.
  std::size_t at = 17 + 4 + 4 + 12 + 16;
  EXPECT_EQ(i32At(at), 0);      // switch names
  EXPECT_EQ(i32At(at + 4), 0);  // variable names
  at += 8 + 6 * 16 + 9;         // six GUIDs, nine empty texts
  // The offset is now 53 + 8 + 96 + 9 = 166. Unlike the sparse lists, the attribute names are
  // written in full even when empty: a count of 13, then 13 zero length bytes.
  EXPECT_EQ(i32At(at), 13);
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(b[at + 4 + i], 0);
  // The end: text-variable names are stored before the volumes; the damage colours last.
  ASSERT_GT(b.size(), 24u);
  // Four bytes of count and five colours of four bytes make the 24 bytes compared below. The size
  // assertion above keeps b.end() - 24 inside the buffer.
  Bytes tail;
  tail.i32(5);
  for (auto c : {xna::Color(255, 255, 255, 255), xna::Color(218, 112, 214, 255), xna::Color(255, 0, 0, 255),
                 xna::Color(191, 191, 255, 255), xna::Color(144, 238, 144, 255)})
    tail.u8(c.R).u8(c.G).u8(c.B).u8(c.A);
  EXPECT_TRUE(std::equal(tail.b.begin(), tail.b.end(), b.end() - 24));
  GameSettings back;
  BinaryReaderWrapper r(b);
  back.load(r);
  EXPECT_EQ(
      std::count_if(back.strVariableNames.begin(), back.strVariableNames.end(), [](auto& n) { return n.has_value(); }),
      0);
}

// Cuts the payload at three points where the format allows it to stop and loads it through the
// catalog, which keeps what was read instead of rejecting the record.
TEST_F(Settings, PayloadsEndingEarly) {
  const Guid sheet = G("2df74ef4-0b65-4223-9ce8-ae471aa76a5b");
  struct Case {
    const char* last;  // the last step present
    bool seSkillStored, iconsStored;
  } cases[] = {
      {"24", false, false},
      {"24 seSkill", true, false},
      {"25", true, true},
  };
  for (const auto& c : cases) {
    // The record is wrapped in a whole catalog file here, unlike in the other tests, so that the
    // catalog's own handling of the early end is covered.
    Bytes f = Bytes::file(Bytes::container());
    f.record(Catalog::SIGNATURE_SETTINGS, payloadUpTo(c.last));
    Catalog cat;
    ConsoleLog::Capture log;
    ASSERT_EQ(cat.load(f.b, Catalog::OVERWRITE_RULES::NEVER), 0) << c.last;
    GameSettings* gs = cat.getGameSettings();
    // Comparing the GUID shows that this is the stored record and not the catalog's fallback,
    // whose defaults would satisfy several of the checks below.
    ASSERT_EQ(gs->guId, G(kSettingsGuid)) << c.last;
    // Only the two end-of-data lines: the container's and the record's.
    EXPECT_EQ(log.lines(), std::vector<std::string>(2, "Unable to read beyond the end of the stream.")) << c.last;
    EXPECT_EQ(gs->battleType, GameSettings::BattleType::MODERN) << c.last;
    // Without its own stored value the skill sound takes the item sound from step 14, GN(26). Once
    // the optional GUID is present it is GN(45).
    EXPECT_EQ(gs->seSkill, c.seSkillStored ? GN(45) : gs->seItem) << c.last;
    const Rom::Icon::Ref escape = c.iconsStored ? Rom::Icon::Ref{GN(46), 1, 2} : Rom::Icon::Ref{sheet, 6, 0};
    EXPECT_EQ(gs->escapeIcon, escape) << c.last;
    // What follows keeps its defaults.
    EXPECT_FALSE(gs->vrEnabled) << c.last;
    EXPECT_EQ(gs->inventoryMax, 999) << c.last;
    // Step 26 would have set this to 1 and step 33 would have set the inventory limit to 50, so
    // the defaults show that neither was read.
    EXPECT_EQ(gs->battleCamera.startTime, 60) << c.last;
    EXPECT_EQ(gs->glossary->nowLoading, "%%NEED_INITIALIZE%%") << c.last;
    EXPECT_EQ(gs->glossary->levelGrowthRate, "") << c.last;
  }

  // Ending before the title chunk: the title still points at its record.
  GameSettings early;
  // Loading directly, without the catalog around it, lets the end-of-data error reach the caller.
  // Fields read before the error keep their new values, as the money from step 3 shows.
  EXPECT_THROW(loadFrom(early, payloadUpTo("3")), EndOfStreamError);
  EXPECT_EQ(early.money, 1234);
  EXPECT_EQ(early.title->gs, &early);
}

// Replaces one step of the full payload.
Bytes payloadWith(const std::string& label, const Bytes& replacement) {
  Bytes p = Bytes::base(kSettingsGuid, "Quest");
  // The other steps keep their bytes and their order, so a misreading of the replacement shows up
  // in the fields after it.
  for (const Step& step : settingsSteps()) p.append(step.label == label ? replacement : step.bytes);
  return p;
}

TEST_F(Settings, MalformedCountsAndIndices) {
  struct Case {
    const char* what;
    const char* step;
    Bytes bytes;
    // The expected name in the last attribute slot. It is a default so that just the case with the
    // negative count, which stores no names, has to give its own.
    const char* attr12 = "attr12";
  } cases[] = {
      // The list stops at the bad index; the next step is read from right after it.
      {"switch index 1000 stops the list", "4", Bytes().i32(3).i32(0).str("first").i32(1000)},
      {"negative switch index stops the list", "4", Bytes().i32(3).i32(0).str("first").i32(-1)},
      {"more attribute names than slots", "8",
       [] {
         Bytes b;
         // Fifteen names for 13 slots. The two extra ones must still be read and dropped, or the
         // following GUID would be taken from the middle of a text.
         b.i32(15);
         for (int i = 0; i < 15; ++i) b.str("attr" + std::to_string(i));
         return b;
       }()},
      {"negative attribute count", "8", Bytes().i32(-4), ""},
      {"more damage colours than slots", "39",
       [] {
         Bytes b;
         // Seven colours for five slots: entries 5 and 6 are discarded, and entry 4 keeps 40, 1,
         // 2, 204.
         b.i32(7);
         for (int i = 0; i < 7; ++i)
           b.u8(static_cast<std::uint8_t>(10 * i)).u8(1).u8(2).u8(static_cast<std::uint8_t>(200 + i));
         return b;
       }()},
  };
  for (auto& c : cases) {
    GameSettings gs;
    ConsoleLog::Capture log;
    loadFrom(gs, payloadWith(c.step, c.bytes));
    // These inputs are tolerated silently. Running out of data would have thrown in loadFrom.
    EXPECT_TRUE(log.lines().empty()) << c.what;
    EXPECT_EQ(gs.switchNames[0], "first") << c.what;
    // This is the step right after the switch names. Had the reader looked for a text after the
    // bad index, it would have consumed bytes of this list.
    EXPECT_EQ(gs.variableNames[5], "v5") << c.what;
    EXPECT_EQ(gs.route, GN(16)) << c.what;  // later fields stay in place
    EXPECT_EQ(gs.glossary->gameover, "gameover") << c.what;
    EXPECT_EQ(gs.battleEvents.size(), 2u) << c.what;
    EXPECT_EQ(gs.damageNumColors[4], xna::Color(40, 1, 2, 204)) << c.what;
    EXPECT_EQ(gs.glossary->attrNames[12], c.attr12) << c.what;
  }
}

}  // namespace
