/*
 * Checks how a resume state and the events, camera, sprites, followers and sound settings inside
 * it are saved and loaded. fullState builds a filled state, which the round-trip tests send
 * through save and load and compare field by field. Other tests work on the bytes themselves: they
 * seek through saved data to pin the layout, or build payloads by hand to show which short data is
 * accepted and which is refused. Chunk lengths tie these together, since they let a reader find
 * the next part when one part ends early.
 */
#include "data/start_settings.h"

#include <gtest/gtest.h>

#include "data/console_log.h"
#include "play_state_fixture.h"
#include "statics_guard.h"

namespace {

using namespace Orvel::Common;
using fixture::guidOf;

// GoogleTest builds the fixture, and the catalog with it, before SetUp runs. The process-wide
// state is therefore reset while the catalog already exists, and again before it is destroyed.
class StartSettingsTest : public fixture::CatalogStatics {
 protected:
  Catalog catalog;
};

// Fills the state mostly with values that differ from the creation values, so a field dropped by
// save or load is noticed. heightAvailable and the GUID in currentBgs are left alone on purpose of
// comparison: the round-trip test has its own expectations for them.
StartSettings fullState() {
  StartSettings s;
  s.map = guidOf("11111111-2222-3333-4444-555555555555");
  s.x = 12;
  s.y = -3;
  s.height = 1.5f;
  s.dir = 2;
  GameData::Event running;
  running.guId = guidOf("00000000-0000-0000-0000-0000000000e1");
  running.graphic = guidOf("00000000-0000-0000-0000-0000000000e2");
  running.motion = "walk";
  running.dir = 3;
  running.x = 1.25f;
  running.y = 2;
  running.z = -7.5f;
  running.scriptRunning = true;
  running.scriptState = GameData::Event::ScriptState::DeepPaused;
  running.scriptStack = {10, 20, 30};  // 30 on top
  running.scriptCur = 17;
  GameData::Event idle;
  idle.guId = guidOf("00000000-0000-0000-0000-0000000000e3");
  idle.scriptStack = {99};  // not running: the stack is not stored
  // events is optional, so the list has to be created before it holds anything. The running event
  // is at index 0 and the idle one at index 1, which the checks after loading rely on.
  s.events.emplace({running, idle});
  s.camera = std::make_unique<CameraSettings>();
  s.camera->cameraControlMode = CameraSettings::CameraControlMode::VIEW;
  s.camera->xangle = 10;
  s.camera->yangle = 20;
  s.camera->fovy = 45;
  s.camera->dist = 8;
  s.camera->eyeHeight = 1.75f;
  s.camera->lookAtTarget = {1, 2, 3};
  s.camera->useLookAtTargetPos = true;
  GameData::Sprite sprite;
  sprite.index = 1001;
  sprite.type = GameData::Sprite::SpriteType::TEXT;
  sprite.guid = guidOf("00000000-0000-0000-0000-0000000000f1");
  sprite.zoomX = 150;
  sprite.zoomY = 75;
  // The top bit is set, so the value does not fit a positive 32-bit int and must come back with
  // its bits unchanged.
  sprite.color = 0x80FF0102u;
  sprite.align = 2;
  sprite.x = -10;
  sprite.y = 540;
  sprite.visible = false;
  sprite.faceType = 4;
  // Text outside ASCII: five characters take 15 bytes in UTF-8, so a length counted in characters
  // would cut the string and shift what follows.
  sprite.text = "こんにちは";
  s.sprites.emplace({sprite});
  s.followers.visible = true;
  Followers::Entry member;
  member.partyIndex = 1;
  // No partyIndex is set for this entry; the round trip expects -1 there.
  Followers::Entry graphic;
  graphic.type = Followers::Entry::FollowerType::GRAPHIC;
  graphic.graphic = guidOf("00000000-0000-0000-0000-0000000000c1");
  s.followers.list = {member, graphic};
  s.gameOverSettings.gameOverType = GameOverSettings::GameOverType::ADVANCED_RIVIVAL;
  s.gameOverSettings.mapGuid = guidOf("00000000-0000-0000-0000-0000000000d1");
  s.gameOverSettings.x = 4;
  s.gameOverSettings.y = 5;
  s.gameOverSettings.rivivalType = GameOverSettings::RivivalType::ALL;
  s.gameOverSettings.rivivalHp = 50;
  s.gameOverSettings.rivivalMp = 25;
  s.gameOverSettings.eventGuid = guidOf("00000000-0000-0000-0000-0000000000d2");
  s.currentBgm.currentBgm = guidOf("00000000-0000-0000-0000-0000000000b1");
  s.currentBgm.pan = -0.5f;
  s.currentBgm.volume = 0.8f;
  s.currentBgm.tempo = 1.2f;
  // Only the volume changes, so the GUID keeps its creation value and must survive beside a stored
  // volume.
  s.currentBgs.volume = 0.25f;
  s.plLock = true;
  s.camLockedByEvent = true;
  // True and false are mixed among these flags, so a flag lost or read one place off is likely to
  // show.
  s.camLock = false;
  s.camModeLock = true;
  s.camLockX = true;
  s.camLockY = false;
  s.camLockZoom = true;
  return s;
}

// Pins what a state holds before anything is loaded. These values matter for short data too,
// because fields missing from the end of a chunk keep them.
TEST_F(StartSettingsTest, CreationValues) {
  StartSettings s;
  EXPECT_EQ(s.dir, -1);
  EXPECT_FALSE(s.heightAvailable);
  EXPECT_FALSE(s.events.has_value());
  EXPECT_EQ(s.camera, nullptr);
  // This GUID is the one notChangeGuid returns, so new sound settings do not start with an
  // all-zero GUID.
  EXPECT_EQ(s.currentBgm.currentBgm, guidOf("00000000-0000-0000-0000-000000000001"));
  EXPECT_EQ(s.currentBgs.currentBgm, guidOf("00000000-0000-0000-0000-000000000001"));
  EXPECT_EQ(s.currentBgm.volume, 1.0f);
  EXPECT_EQ(s.gameOverSettings.rivivalHp, -1);
  EXPECT_EQ(s.gameOverSettings.rivivalType, GameOverSettings::RivivalType::SOLO);
}

TEST_F(StartSettingsTest, RoundTripKeepsEveryField) {
  StartSettings s = fullState();
  StartSettings back = fixture::roundTrip(catalog, s);
  EXPECT_EQ(back.map, s.map);
  EXPECT_EQ(back.x, 12);
  EXPECT_EQ(back.y, -3);
  EXPECT_EQ(back.height, 1.5f);
  // fullState never sets this flag, and it is false in a new state; loading a stored height turns
  // it on.
  EXPECT_TRUE(back.heightAvailable);
  EXPECT_EQ(back.dir, 2);
  // The list must exist and have both entries before it is indexed below.
  ASSERT_TRUE(back.events.has_value());
  ASSERT_EQ(back.events->size(), 2u);
  const auto& e = (*back.events)[0];
  EXPECT_EQ(e.guId, s.events->at(0).guId);
  EXPECT_EQ(e.graphic, s.events->at(0).graphic);
  EXPECT_EQ(e.motion, "walk");
  EXPECT_EQ(e.dir, 3);
  EXPECT_EQ(e.x, 1.25f);
  EXPECT_EQ(e.z, -7.5f);
  EXPECT_TRUE(e.scriptRunning);
  EXPECT_EQ(e.scriptState, GameData::Event::ScriptState::DeepPaused);
  EXPECT_EQ(e.scriptStack, (std::vector<std::int32_t>{10, 20, 30}));
  EXPECT_EQ(e.scriptCur, 17);
  // The idle event had {99} on its stack. Its loss is expected, because a stack is stored only for
  // a running script.
  EXPECT_TRUE((*back.events)[1].scriptStack.empty());
  ASSERT_NE(back.camera, nullptr);
  EXPECT_EQ(back.camera->cameraControlMode, CameraSettings::CameraControlMode::VIEW);
  EXPECT_EQ(back.camera->xangle, 10);
  EXPECT_EQ(back.camera->yangle, 20);
  EXPECT_EQ(back.camera->fovy, 45);
  EXPECT_EQ(back.camera->dist, 8);
  EXPECT_EQ(back.camera->eyeHeight, 1.75f);
  EXPECT_EQ(back.camera->lookAtTarget, (CameraSettings::Vector3{1, 2, 3}));
  EXPECT_TRUE(back.camera->useLookAtTargetPos);
  ASSERT_TRUE(back.sprites.has_value());
  ASSERT_EQ(back.sprites->size(), 1u);
  const auto& sp = (*back.sprites)[0];
  EXPECT_EQ(sp.index, 1001);
  EXPECT_EQ(sp.type, GameData::Sprite::SpriteType::TEXT);
  EXPECT_EQ(sp.guid, s.sprites->at(0).guid);
  EXPECT_EQ(sp.zoomX, 150);
  EXPECT_EQ(sp.zoomY, 75);
  EXPECT_EQ(sp.color, 0x80FF0102u);
  EXPECT_EQ(sp.align, 2);
  EXPECT_EQ(sp.x, -10);
  EXPECT_EQ(sp.y, 540);
  EXPECT_FALSE(sp.visible);
  EXPECT_EQ(sp.faceType, 4);
  EXPECT_EQ(sp.text, "こんにちは");
  EXPECT_TRUE(back.followers.visible);
  ASSERT_EQ(back.followers.list.size(), 2u);
  EXPECT_EQ(back.followers.list[0].partyIndex, 1);
  EXPECT_EQ(back.followers.list[1].type, Followers::Entry::FollowerType::GRAPHIC);
  EXPECT_EQ(back.followers.list[1].graphic, s.followers.list[1].graphic);
  EXPECT_EQ(back.followers.list[1].partyIndex, -1);
  const auto& g = back.gameOverSettings;
  EXPECT_EQ(g.gameOverType, GameOverSettings::GameOverType::ADVANCED_RIVIVAL);
  EXPECT_EQ(g.mapGuid, s.gameOverSettings.mapGuid);
  EXPECT_EQ(g.x, 4);
  EXPECT_EQ(g.y, 5);
  EXPECT_EQ(g.rivivalType, GameOverSettings::RivivalType::ALL);
  EXPECT_EQ(g.rivivalHp, 50);
  EXPECT_EQ(g.rivivalMp, 25);
  EXPECT_EQ(g.eventGuid, s.gameOverSettings.eventGuid);
  EXPECT_EQ(back.currentBgm.currentBgm, s.currentBgm.currentBgm);
  EXPECT_EQ(back.currentBgm.pan, -0.5f);
  // Exact comparison works even for 0.8f, which has no exact binary form, because the same 32-bit
  // float is written and read.
  EXPECT_EQ(back.currentBgm.volume, 0.8f);
  EXPECT_EQ(back.currentBgm.tempo, 1.2f);
  EXPECT_EQ(back.currentBgs.currentBgm, BgmPlaySettings::notChangeGuid());
  EXPECT_EQ(back.currentBgs.volume, 0.25f);
  EXPECT_TRUE(back.plLock);
  EXPECT_TRUE(back.camLockedByEvent);
  EXPECT_FALSE(back.camLock);
  EXPECT_TRUE(back.camModeLock);
  EXPECT_TRUE(back.camLockX);
  EXPECT_FALSE(back.camLockY);
  EXPECT_TRUE(back.camLockZoom);
}

// The vector keeps the top of the stack at its end, but the data starts with the top. Loading has
// to turn the order round again, or a resumed script would continue with the wrong entry.
TEST_F(StartSettingsTest, LoopStackIsStoredTopFirst) {
  GameData::Event e;
  // Without this flag no stack would be stored and there would be nothing to read at the offset
  // below.
  e.scriptRunning = true;
  e.scriptStack = {10, 20, 30};
  BinaryWriter w;
  e.save(w);
  // GUIDs (32), motion (1), dir and position (16), running flag (1), state (4), depth (4).
  BinaryReader r(w.data());
  // The sum is 54, where the depth starts; the entries follow at 58, 62 and 66. The motion counts
  // as one byte only because it is empty.
  r.Seek(32 + 1 + 16 + 1 + 4);
  EXPECT_EQ(r.ReadInt32(), 3);
  EXPECT_EQ(r.ReadInt32(), 30);
  EXPECT_EQ(r.ReadInt32(), 20);
  EXPECT_EQ(r.ReadInt32(), 10);
}

// A list that was never created is stored as a count of 0, and a count of 0 loads as no list, not
// as an empty one. Code using a loaded state has to test for the list first.
TEST_F(StartSettingsTest, EmptyListsStoreZeroCountsAndStayNull) {
  StartSettings s;
  s.camera = std::make_unique<CameraSettings>();
  BinaryWriter w;
  s.save(w);
  BinaryReader r(w.data());
  // Skips the map GUID (16 bytes) and x and y (4 bytes each), which leads to the event count at
  // 24.
  r.Seek(16 + 8);
  EXPECT_EQ(r.ReadInt32(), 0);          // events
  r.Seek(r.Position() + 4);             // height
  std::int32_t camera = r.ReadInt32();  // the camera is a chunk of its own
  // The camera takes 37 bytes: the mode (4), eight floats (xangle, yangle, fovy, dist, eyeHeight
  // and the three target coordinates) and one flag byte.
  EXPECT_EQ(camera, 4 + 8 * 4 + 1);
  // The length does not count its own four bytes, so adding it to the position after them leads to
  // the sprite count.
  r.Seek(r.Position() + camera);
  EXPECT_EQ(r.ReadInt32(), 0);  // sprites
  StartSettings back = fixture::roundTrip(catalog, s);
  EXPECT_FALSE(back.events.has_value());
  EXPECT_FALSE(back.sprites.has_value());
  EXPECT_NE(back.camera, nullptr);
}

// A missing camera does not load as null but as a camera with dist 0, so null cannot be used after
// loading to tell that none was saved. The followers and the last flag show that the parts behind
// it are still found.
TEST_F(StartSettingsTest, AStateWithoutCameraStillReadsBack) {
  StartSettings s = fullState();
  s.camera.reset();
  StartSettings back = fixture::roundTrip(catalog, s);
  ASSERT_NE(back.camera, nullptr);
  EXPECT_EQ(back.camera->dist, 0);
  EXPECT_EQ(back.followers.list.size(), 2u);
  EXPECT_TRUE(back.camLockZoom);
}

TEST_F(StartSettingsTest, OlderShortChunksKeepDefaultsAndTheNextChunkIsFound) {
  // A sprite without the trailing zoomY.
  fixture::Bytes sprite;
  sprite.i32(3)
      .i32(0)
      .guid("00000000-0000-0000-0000-000000000009")
      .i32(120)
      .i32(-1)
      .u8(1)
      .i32(5)
      .i32(6)
      .u8(1)
      .i32(0)
      .str("");
  GameData::Sprite sp;
  fixture::loadPayload(catalog, sp, sprite);
  EXPECT_EQ(sp.zoomX, 120);
  // The missing zoomY takes the value of zoomX, 120, so a sprite stored with one zoom keeps its
  // proportions.
  EXPECT_EQ(sp.zoomY, 120);

  // A resume state whose camera chunk ends after eyeHeight; the sprite count after it
  // must still be read from the right place.
  fixture::Bytes camera;
  // The mode and five floats make 24 bytes instead of the full 37; the look-at target and its flag
  // are absent.
  camera.i32(1);
  for (int i = 0; i < 5; ++i) fixture::f32(camera, 1.0f);
  fixture::Bytes state;
  state.guid("00000000-0000-0000-0000-000000000001").i32(1).i32(2).i32(0);
  fixture::f32(state, 0.5f);
  // The stored length is that of the short camera, 24. A reader that assumed 37 would go 13 bytes
  // too far and take the sprite count from the middle of other data.
  state.i32(static_cast<std::int32_t>(camera.b.size())).append(camera);
  state.i32(1).i32(static_cast<std::int32_t>(sprite.b.size())).append(sprite);
  state.i32(1);  // dir; the chunk ends here
  StartSettings s;
  s.camLockX = false;
  // The capture has to be in place before loading, since the lines written during the load are
  // counted at the end.
  ConsoleLog::Capture log;
  fixture::loadPayload(catalog, s, state);
  ASSERT_NE(s.camera, nullptr);
  EXPECT_EQ(s.camera->eyeHeight, 1.0f);
  EXPECT_EQ(s.camera->lookAtTarget, (CameraSettings::Vector3{0, 0, 0}));
  EXPECT_FALSE(s.camera->useLookAtTargetPos);
  ASSERT_TRUE(s.sprites.has_value());
  EXPECT_EQ(s.sprites->at(0).zoomX, 120);
  EXPECT_EQ(s.dir, 1);
  // The state ends after dir, so this flag and the sound GUID below keep their creation values.
  EXPECT_FALSE(s.plLock);
  EXPECT_EQ(s.currentBgm.currentBgm, BgmPlaySettings::notChangeGuid());
  // The sprite without zoomY is part of the same load but adds no line of its own.
  EXPECT_EQ(log.lines().size(), 2u);  // the camera and the resume state each ended early
}

// A chunk that ends before all its fields are read is accepted, but a length that cannot be right
// is not. Here one event claims 1000 bytes while only four follow, so loading must throw.
TEST_F(StartSettingsTest, NestedChunkBeyondItsDataIsDamage) {
  fixture::Bytes state;
  state.guid("00000000-0000-0000-0000-000000000001").i32(1).i32(2).i32(1).i32(1000).i32(0);
  StartSettings s;
  EXPECT_THROW(fixture::loadPayload(catalog, s, state), DamagedSlotError);
  // A negative length must be refused as well; added to a position, it would move the reader
  // backwards.
  fixture::Bytes negative;
  negative.guid("00000000-0000-0000-0000-000000000001").i32(1).i32(2).i32(1).i32(-4);
  // A second state is used because the failed load may have filled part of the first.
  StartSettings t;
  EXPECT_THROW(fixture::loadPayload(catalog, t, negative), DamagedSlotError);
}

}  // namespace
