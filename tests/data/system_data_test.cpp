/*
 * Checks how the game's system state is created, indexed, copied, loaded and written. Each test
 * builds a SystemData after the fixture has set the static defaults, because a new object takes
 * its volumes from them. The loading tests use either the bytes that roundTrip saves or a payload
 * laid out by chunk(), whose counts are parameters, so a short, surplus or oversized array can be
 * tried on its own. The data version is a static too, and it changes how loaded volumes are
 * treated.
 */
#include "data/system_data.h"

#include <gtest/gtest.h>

#include "data/console_log.h"
#include "play_state_fixture.h"
#include "statics_guard.h"

namespace {

using namespace Orvel::Common;
using fixture::guidOf;
using GameData::SystemData;

// The volumes and the data version are statics that outlive a test, so they are set after the base
// fixture's SetUp and returned to zero before its TearDown, in reverse order.
class SystemDataTest : public fixture::CatalogStatics {
 protected:
  void SetUp() override {
    CatalogStatics::SetUp();
    // The two defaults differ, so swapping the music and effect volumes would fail a test.
    SystemData::sDefaultBgmVolume = 80;
    SystemData::sDefaultSeVolume = 70;
    // Version 1 keeps stored volumes as they are; with 0, the round trip below would get its
    // bgmVolume of 100 back as 80.
    GameDataManager::sRecentDataVersion = 1;
  }
  void TearDown() override {
    SystemData::sDefaultBgmVolume = SystemData::sDefaultSeVolume = 0;
    GameDataManager::sRecentDataVersion = 0;
    CatalogStatics::TearDown();
  }
  Catalog catalog;
  Guid a = guidOf("00000000-0000-0000-0000-00000000000a");
  Guid b = guidOf("00000000-0000-0000-0000-00000000000b");
};

TEST_F(SystemDataTest, CreationValues) {
  SystemData s;
  EXPECT_EQ(s.Switches.size(), 1000u);
  EXPECT_EQ(s.Variables.size(), 1000u);
  EXPECT_EQ(s.StrVariables.size(), 256u);
  EXPECT_TRUE(s.menuAvailable && s.encountAvailable && s.saveAvailable && s.dashAvailable);
  EXPECT_EQ(s.bgmVolume, 80);
  EXPECT_EQ(s.seVolume, 70);
  EXPECT_EQ(s.messageSpeed, SystemData::MessageSpeed::FAST);
  EXPECT_EQ(s.moveSpeed, -1);
  for (bool f : s.BattleCameraEnabled) EXPECT_TRUE(f);
}

TEST_F(SystemDataTest, GlobalAndEventLocalIndices) {
  SystemData s;
  s.SetSwitch(999, true, a);
  EXPECT_TRUE(s.GetSwitch(999, b));  // global: the event does not matter
  // 1000 is one past the last global switch and below the event-local range, so the write is
  // dropped even for the event that made it.
  s.SetSwitch(1000, true, a);
  EXPECT_FALSE(s.GetSwitch(1000, a));
  // Indices 65536 to 65545 are ten variables per event, stored under the event's GUID, so b still
  // reads 0 after a writes 5.
  s.SetVariable(65536, 5, a);
  EXPECT_EQ(s.GetVariable(65536, a), 5);
  EXPECT_EQ(s.GetVariable(65536, b), 0);
  s.SetVariable(65545, 9, a);
  EXPECT_EQ(s.GetVariable(65545, a), 9);
  // These sit just outside the valid ranges: one past the last local index, a negative one, one
  // past the last global and one below the first local.
  for (int ignored : {65546, -1, 1000, 65535}) {
    s.SetVariable(ignored, 7, a);
    EXPECT_EQ(s.GetVariable(ignored, a), 0) << ignored;
  }
  // Just the writes to 65536 and 65545 made entries; the four ignored ones left nothing behind
  // that would be saved.
  EXPECT_EQ(s.LocalVariables.size(), 2u);
  EXPECT_FALSE(s.GetSwitch(65537, a));  // a read of an absent key adds nothing
  EXPECT_TRUE(s.LocalSwitches.empty());
}

TEST_F(SystemDataTest, PlayTimeParts) {
  // The fraction is cut, not rounded: 3725.9 is 3600 + 2 * 60 + 5.9, shown as 01:02:05. Hours are
  // padded to two digits but may grow longer. The last case stops at 2147483647 seconds, which is
  // 596523 hours and 847 seconds, or 14:07.
  struct Case {
    float seconds;
    int h, m, s;
    const char* text;
  } cases[] = {
      {3725.9f, 1, 2, 5, "01:02:05"},
      {0, 0, 0, 0, "00:00:00"},
      {5 * 3600 + 3 * 60 + 9, 5, 3, 9, "05:03:09"},
      {123 * 3600.0f, 123, 0, 0, "123:00:00"},
      {59.99f, 0, 0, 59, "00:00:59"},
      {1e30f, 596523, 14, 7, "596523:14:07"},  // held at the int range instead of overflowing
  };
  for (const auto& c : cases) {
    SystemData s;
    s.update(c.seconds);
    EXPECT_EQ(s.getHour(), c.h) << c.seconds;
    EXPECT_EQ(s.getMinute(), c.m) << c.seconds;
    EXPECT_EQ(s.getSecond(), c.s) << c.seconds;
    EXPECT_EQ(s.GetPlayTime(), c.text) << c.seconds;
  }
}

TEST_F(SystemDataTest, OptionsDefaultsAndCopy) {
  SystemData s;
  s.bgmVolume = 5;
  s.seVolume = 6;
  s.messageSpeed = SystemData::MessageSpeed::SLOW;
  s.cursorPosition = SystemData::CursorPosition::NOT_KEEP;
  s.controlType = SystemData::ControlType::MOUSE_TOUCH;
  s.moveSpeed = 3;
  s.menuAvailable = false;
  s.BattleCameraEnabled[2] = false;

  SystemData fresh;
  // The copy carries the five player options: both volumes, message speed, cursor position and
  // control type. Move speed, menu access and the camera flags belong to the running game and keep
  // their creation values.
  fresh.copyConfigFrom(s);
  EXPECT_EQ(fresh.bgmVolume, 5);
  EXPECT_EQ(fresh.seVolume, 6);
  EXPECT_EQ(fresh.messageSpeed, SystemData::MessageSpeed::SLOW);
  EXPECT_EQ(fresh.cursorPosition, SystemData::CursorPosition::NOT_KEEP);
  EXPECT_EQ(fresh.controlType, SystemData::ControlType::MOUSE_TOUCH);
  EXPECT_EQ(fresh.moveSpeed, -1);
  EXPECT_TRUE(fresh.menuAvailable);
  EXPECT_TRUE(fresh.BattleCameraEnabled[2]);

  // Resets the same five options that copyConfigFrom carries, with the volumes taken from the
  // statics, and leaves the other changed fields alone.
  s.restoreDefaults();
  EXPECT_EQ(s.bgmVolume, 80);
  EXPECT_EQ(s.seVolume, 70);
  EXPECT_EQ(s.messageSpeed, SystemData::MessageSpeed::FAST);
  EXPECT_EQ(s.cursorPosition, SystemData::CursorPosition::KEEP);
  EXPECT_EQ(s.controlType, SystemData::ControlType::KEYBOARD_AND_GAMEPAD);
  EXPECT_EQ(s.moveSpeed, 3);
  EXPECT_FALSE(s.menuAvailable);
  EXPECT_FALSE(s.BattleCameraEnabled[2]);
}

TEST_F(SystemDataTest, RoundTripKeepsEveryField) {
  SystemData s;
  // The first or second and the last elements are set, so an array written one short or shifted by
  // one is noticed.
  s.Switches[0] = s.Switches[999] = true;
  s.Variables[1] = -123456;
  s.Variables[999] = 42;
  s.StrVariables[0] = "名前";
  s.StrVariables[255] = "last";
  s.SetSwitch(65536, true, a);
  s.SetSwitch(65536, false, b);
  s.SetSwitch(65545, true, b);
  s.SetVariable(65540, -9, a);
  s.menuAvailable = false;
  s.encountAvailable = false;
  s.saveAvailable = false;
  s.dashAvailable = false;
  s.bgmVolume = 100;
  s.seVolume = 1;
  s.messageSpeed = SystemData::MessageSpeed::IMMEDIATE;
  s.cursorPosition = SystemData::CursorPosition::NOT_KEEP;
  s.controlType = SystemData::ControlType::MOUSE_TOUCH;
  s.moveSpeed = 4;
  // A half is exact in a float, so the loaded time can be compared with equality.
  s.playTime = 3725.5f;
  s.BattleCameraEnabled[0] = false;
  s.BattleCameraEnabled[4] = false;

  SystemData back = fixture::roundTrip(catalog, s);
  EXPECT_EQ(back.Switches, s.Switches);
  EXPECT_EQ(back.Variables, s.Variables);
  EXPECT_EQ(back.StrVariables, s.StrVariables);
  // Comparing the whole maps is stricter than the reads below, since a stored false and an absent
  // key both read as false.
  EXPECT_TRUE(back.LocalSwitches == s.LocalSwitches);
  EXPECT_TRUE(back.LocalVariables == s.LocalVariables);
  EXPECT_TRUE(back.GetSwitch(65536, a));
  EXPECT_FALSE(back.GetSwitch(65536, b));
  EXPECT_TRUE(back.GetSwitch(65545, b));
  EXPECT_EQ(back.GetVariable(65540, a), -9);
  EXPECT_FALSE(back.menuAvailable || back.encountAvailable || back.saveAvailable || back.dashAvailable);
  EXPECT_EQ(back.bgmVolume, 100);
  EXPECT_EQ(back.seVolume, 1);
  EXPECT_EQ(back.messageSpeed, s.messageSpeed);
  EXPECT_EQ(back.cursorPosition, s.cursorPosition);
  EXPECT_EQ(back.controlType, s.controlType);
  EXPECT_EQ(back.moveSpeed, 4);
  EXPECT_EQ(back.playTime, 3725.5f);
  EXPECT_EQ(back.BattleCameraEnabled, s.BattleCameraEnabled);
}

// A hand-written chunk: counts, arrays and the fields between them.
fixture::Bytes chunk(int switches, int variables, int bgm, int texts, int cameraFlags) {
  fixture::Bytes p;
  p.i32(switches);
  // A switch takes one byte, while a variable takes four.
  for (int i = 0; i < switches; ++i) p.u8(1);
  p.i32(variables);
  // Variable i holds i + 1, so a value tells which index it was read from and differs from the
  // creation value 0.
  for (int i = 0; i < variables; ++i) p.i32(i + 1);
  p.u8(1).u8(1).i32(bgm).i32(50).i32(2).i32(0).i32(0);
  p.i32(0);  // local switches
  fixture::f32(p, 10.0f);
  p.u8(1).u8(1).i32(-1);
  p.i32(0);  // local variables
  p.i32(texts);
  for (int i = 0; i < texts; ++i) p.str("t" + std::to_string(i));
  p.i32(cameraFlags);
  // Zero is the opposite of the creation value, so a flag that was read can be told from one left
  // alone.
  for (int i = 0; i < cameraFlags; ++i) p.u8(0);
  return p;
}

TEST_F(SystemDataTest, ShortCountsLeaveCreationValues) {
  SystemData s;
  // Three switches fill indices 0 to 2 and two camera flags fill 0 and 1; the next element of each
  // array shows where reading stopped.
  fixture::loadPayload(catalog, s, chunk(3, 2, 60, 1, 2));
  EXPECT_TRUE(s.Switches[2]);
  EXPECT_FALSE(s.Switches[3]);
  EXPECT_EQ(s.Variables[1], 2);
  EXPECT_EQ(s.Variables[2], 0);
  EXPECT_EQ(s.StrVariables[0], "t0");
  EXPECT_EQ(s.StrVariables[1], "");
  EXPECT_FALSE(s.BattleCameraEnabled[1]);
  EXPECT_TRUE(s.BattleCameraEnabled[2]);
  EXPECT_EQ(s.messageSpeed, SystemData::MessageSpeed::NORMAL);
}

TEST_F(SystemDataTest, ExtraTextVariablesAreReadAndDropped) {
  SystemData s;
  // 300 texts meet 256 places. The other 44 must still be consumed, or the camera count would be
  // read from the middle of the texts.
  fixture::loadPayload(catalog, s, chunk(0, 0, 60, 300, 5));
  EXPECT_EQ(s.StrVariables.size(), 256u);
  EXPECT_EQ(s.StrVariables[255], "t255");
  for (bool f : s.BattleCameraEnabled) EXPECT_FALSE(f);  // found after the extra texts
}

TEST_F(SystemDataTest, CountsBeyondTheArraysAreDamage) {
  // Each case is one over the array's size: 1001 against 1000, and 6 against 5 camera flags.
  // Unlike surplus texts, these counts are refused.
  struct Case {
    fixture::Bytes bytes;
    const char* what;
  } cases[] = {{chunk(1001, 0, 60, 0, 0), "switches"},
               {chunk(0, 1001, 60, 0, 0), "variables"},
               {chunk(0, 0, 60, 0, 6), "battle-camera flags"}};
  for (auto& c : cases) {
    SystemData s;
    // A plain try block is used because the message must also name the array at fault, which
    // EXPECT_THROW would not check.
    try {
      fixture::loadPayload(catalog, s, c.bytes);
      ADD_FAILURE() << c.what << " loaded";
    } catch (const DamagedSlotError& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

TEST_F(SystemDataTest, OldSlotsKeepVolumesAtTheDefaults) {
  // Below version 1 a stored volume is capped at the default: 100 and 90 become 80, while 50
  // stays. From version 1 on, 100 is kept.
  struct Case {
    int version, stored, expected;
  } cases[] = {{0, 100, 80}, {0, 50, 50}, {-3, 90, 80}, {1, 100, 100}};
  for (const auto& c : cases) {
    // Must be set before the load, which is when the cap is applied.
    GameDataManager::sRecentDataVersion = c.version;
    SystemData s;
    fixture::loadPayload(catalog, s, chunk(0, 0, c.stored, 0, 0));
    EXPECT_EQ(s.bgmVolume, c.expected) << c.version << " " << c.stored;
  }
}

TEST_F(SystemDataTest, ChunkEndingEarlyKeepsWhatWasRead) {
  fixture::Bytes p;
  // The single byte after the variable count is the menu flag, so the data stops just before the
  // encounter flag, which keeps its creation value.
  p.i32(2).u8(1).u8(1).i32(0).u8(0);  // switches, no variables, then the data ends
  SystemData s;
  // The capture has to exist before the load. Running out of data here does not throw; it is
  // reported as a single log line.
  ConsoleLog::Capture log;
  fixture::loadPayload(catalog, s, p);
  EXPECT_TRUE(s.Switches[1]);
  EXPECT_FALSE(s.menuAvailable);
  EXPECT_TRUE(s.encountAvailable);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
