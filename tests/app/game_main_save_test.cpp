// Save, load and reset of GameMain over field doubles: what the save copies out of the field,
// what a reset puts back and rebuilds, what a load does with an empty and a damaged slot, and
// the test-play keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include <SDL.h>

#include "app_fixture.h"
#include "binding/host_input.h"
#include "data/bgm.h"
#include "data/console_log.h"
#include "data/util_files.h"
#include "host/audio_clip_library.h"
#include "host/audio_mixer.h"
#include "host/packaged_resources.h"
#include "services/audio.h"
#include "support/json_value.h"
#include "support/wav_bytes.h"
#include "data/game_data_manager.h"
#include "data/map.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/system_data.h"
#include "host/input_state.h"
#include "host/kv_store.h"
#include "support/temp_dir.h"

namespace app_test {
namespace {

using Orvel::Engine::Audio;
using Orvel::Engine::MapScene;
namespace Rom = Common::Rom;

const Common::Guid kMapA = *Common::Guid::Parse("10000000-0000-0000-0000-00000000000a");
const Common::Guid kMapB = *Common::Guid::Parse("10000000-0000-0000-0000-00000000000b");
const Common::Guid kShared = *Common::Guid::Parse("10000000-0000-0000-0000-0000000000cc");

// Brings a GameMain past its start step over a temporary store and three maps. Tests fill the
// recording field, call DoSave, DoReset or DoLoad, and compare the start settings, the journal and
// the store.
class SaveLoadTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The store is opened in the temporary folder before the game exists, so the slots of one test
    // cannot show up in another.
    host::KvStore::setShared(host::KvStore::open(dir.path().string()));
    catalog = catalogWith([](Rom::GameSettings& gs) {
      gs.exportSettings.mobile.visibleVirtualPad = false;
      // The start map and the point (4, 6) are what a new game must begin with; the empty-slot
      // test expects these numbers.
      gs.startMap = kMapA;
      gs.startX = 4;
      gs.startY = 6;
    });
    mapA = addMap(kMapA, "", Rom::Map::CameraControlMode::NORMAL);
    mapB = addMap(kMapB, "", Rom::Map::CameraControlMode::VIEW);
    shared = addMap(kShared, Rom::Map::READ_ONLY_CATEGORY, Rom::Map::CameraControlMode::NORMAL);
    game = std::make_unique<GameMain>(recordingMakers(journal));
    game->initialize();
    // Must be set before the updates, since the start step reads it. A derived fixture fills
    // commandLine in its constructor, ahead of SetUp.
    Vantor::Entry::sCommandLineArgs = commandLine;
    game->update(1.0f / 60);
    game->update(1.0f / 60);  // the start step: a reset, then the first scene
  }
  void TearDown() override {
    // The game goes first, while the store and the catalog it uses are still there.
    game.reset();
    host::KvStore::setShared(nullptr);
    FrameTest::TearDown();
  }
  Rom::Map* addMap(const Common::Guid& g, const std::string& category, Rom::Map::CameraControlMode mode) {
    auto m = std::make_unique<Rom::Map>();
    m->guId = g;
    m->category = category;
    // Both modes start equal, so a test can change one of them and see whether a reset copies the
    // original back.
    m->cameraMode = m->origCameraMode = mode;
    return static_cast<Rom::Map*>(catalog->addItem(std::move(m), Common::Catalog::OVERWRITE_RULES::NEVER));
  }
  // Looked up on each call because a reset or load replaces the scene; a reference kept across one
  // would dangle.
  RecordingMap& field() { return *dynamic_cast<RecordingMap*>(game->mapScene.get()); }
  // A field on map A with its hero at (x, z) and height y.
  void place(float x, float z, float y = 2.5f, int dir = 3) {
    field().mapRecord = mapA;
    // The arguments come as x, z, y but the position is stored as x, y, z. The save turns z into
    // the start y and y into the height.
    field().heroPosition = MapScene::HeroPosition{x, y, z, dir};
  }

  std::vector<std::string> commandLine;
  testing_support::TempDir dir;
  Journal journal;
  std::unique_ptr<Common::Catalog> catalog;
  std::unique_ptr<GameMain> game;
  Rom::Map* mapA = nullptr;
  Rom::Map* mapB = nullptr;
  Rom::Map* shared = nullptr;
};

TEST_F(SaveLoadTest, TheSaveCopiesTheFieldIntoTheStartSettingsAndWritesTheSlot) {
  // The fractions show the rounding: x 3.9 is saved as 3 and z -0.5 as 0, while the height keeps
  // its 2.5.
  place(3.9f, -0.5f, 2.5f, 2);
  Common::GameData::Event e;
  e.guId = kMapB;
  e.x = 7;
  field().events = {e};
  Common::GameData::Sprite sprite;
  sprite.index = 5;
  sprite.text = "hello";
  field().sprites = {sprite};
  field().camera.yangle = 30;
  field().playerLockedByEvent = true;
  field().fixCamera = true;
  ASSERT_TRUE(game->DoSave(1));
  const Common::StartSettings& s = *game->data->start;
  EXPECT_EQ(s.map, kMapA);
  EXPECT_EQ(s.x, 3);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(s.dir, 2);
  EXPECT_FLOAT_EQ(s.height, 2.5f);
  ASSERT_TRUE(s.events && s.events->size() == 1u);
  EXPECT_FLOAT_EQ((*s.events)[0].x, 7);
  ASSERT_TRUE(s.sprites && s.sprites->size() == 1u);
  EXPECT_EQ((*s.sprites)[0].text, "hello");
  ASSERT_TRUE(s.camera);
  EXPECT_FLOAT_EQ(s.camera->yangle, 30);
  EXPECT_TRUE(s.plLock);
  EXPECT_TRUE(s.camLock);
  EXPECT_FALSE(s.camModeLock);
  // The field's camera is fixed and the map's is not, so the lock is put down to an event.
  EXPECT_TRUE(s.camLockedByEvent);
  // Nothing plays: the music and background sound are saved as none.
  EXPECT_TRUE(s.currentBgm.currentBgm.isEmpty());
  EXPECT_TRUE(s.currentBgs.currentBgm.isEmpty());
  EXPECT_TRUE(host::KvStore::shared()->contains(Common::GameDataManager::GetDataPath(1, false)));
}

TEST_F(SaveLoadTest, PositionsAreTruncatedTowardZero) {
  struct Case {
    float v;
    int expected;
  };
  // Far outside the range of int, where a plain cast would be undefined. The save has to clamp to
  // the nearest limit instead, and to turn NaN into 0.
  const float big = 1e20f;
  const Case cases[] = {{3.9f, 3},
                        {-0.5f, 0},
                        {-3.99f, -3},
                        {0.0f, 0},
                        {big, std::numeric_limits<int>::max()},
                        {-big, std::numeric_limits<int>::min()},
                        {std::nanf(""), 0}};
  for (const Case& c : cases) {
    place(c.v, c.v);
    ASSERT_TRUE(game->DoSave(0));
    EXPECT_EQ(game->data->start->x, c.expected) << c.v;
    EXPECT_EQ(game->data->start->y, c.expected) << c.v;
  }
}

TEST_F(SaveLoadTest, TheCameraLockCountsAsTheEventsWhenItDiffersFromTheMap) {
  struct Case {
    bool fieldLock, fieldModeLock, mapLock, mapModeLock, byEvent;
  };
  // The rule is that either lock differing from its own counterpart on the map counts. In the last
  // row both differ, with one lock set on each side, so comparing "any lock set" would give the
  // wrong answer.
  const Case cases[] = {
      {false, false, false, false, false}, {true, false, false, false, true}, {false, true, false, false, true},
      {false, false, true, false, true},   {false, false, false, true, true}, {true, true, true, true, false},
      {true, false, true, false, false},   {false, true, true, false, true},
  };
  for (const Case& c : cases) {
    place(1, 1);
    field().fixCamera = c.fieldLock;
    field().fixCameraMode = c.fieldModeLock;
    // The map's own locks are changed on the catalog record, which is the one the field reports as
    // its map.
    mapA->fixCamera = c.mapLock;
    mapA->fixCameraMode = c.mapModeLock;
    ASSERT_TRUE(game->DoSave(0));
    const Common::StartSettings& s = *game->data->start;
    EXPECT_EQ(s.camLockedByEvent, c.byEvent) << c.fieldLock << c.fieldModeLock << c.mapLock << c.mapModeLock;
    EXPECT_EQ(s.camLock, c.fieldLock);
    EXPECT_EQ(s.camModeLock, c.fieldModeLock);
  }
}

TEST_F(SaveLoadTest, WithoutAMapOrAHeroNothingIsSaved) {
  Common::ConsoleLog::Capture log;
  EXPECT_FALSE(game->DoSave(4));
  field().mapRecord = mapA;
  // A map without a hero is still not enough. The two refused saves write the same line once each,
  // hence the two equal lines below.
  EXPECT_FALSE(game->DoSave(4));
  EXPECT_EQ(log.lines(),
            std::vector<std::string>(2, "GameMain: slot 4 is not saved: the field has no map and hero yet"));
  EXPECT_FALSE(host::KvStore::shared()->contains(Common::GameDataManager::GetDataPath(4, false)));
}

TEST_F(SaveLoadTest, AResetPutsBackEveryWritableMapsCameraModeAndBuildsANewField) {
  mapA->cameraMode = Rom::Map::CameraControlMode::VIEW;
  mapB->cameraMode = Rom::Map::CameraControlMode::NORMAL;  // never visited
  // Only the original mode is changed here, so restoring this map by mistake would show up as
  // VIEW.
  shared->origCameraMode = Rom::Map::CameraControlMode::VIEW;
  const MapScene* before = game->mapScene.get();
  const Orvel::Engine::TitleScene* title = game->titleScene.get();
  const Orvel::Engine::BattleTestScene* battle = game->battleTestScene.get();
  journal.events.clear();
  game->DoReset(false, false);
  EXPECT_EQ(mapA->cameraMode, Rom::Map::CameraControlMode::NORMAL);
  // Map B was not entered, so the reset must walk the catalog rather than just the current map.
  EXPECT_EQ(mapB->cameraMode, Rom::Map::CameraControlMode::VIEW);
  EXPECT_EQ(shared->cameraMode, Rom::Map::CameraControlMode::NORMAL);  // read-only: left alone
  EXPECT_NE(game->mapScene.get(), before);
  // Both calls go to the old field before it is replaced. No map change follows, because the
  // second argument of DoReset is false.
  EXPECT_EQ(journal.events, (std::vector<std::string>{"map reset", "map destroy"}));
  // Unlike the field, the title and battle test scenes survive a reset as the same objects.
  EXPECT_EQ(game->titleScene.get(), title);
  EXPECT_EQ(game->battleTestScene.get(), battle);
}

TEST_F(SaveLoadTest, AResetWithAMapLoadHandsTheStartSettingsToTheMapChange) {
  Common::StartSettings& s = *game->data->start;
  s.map = kMapB;
  s.x = 8;
  s.y = 9;
  s.dir = 1;
  s.height = 4.5f;
  // The height above is set on purpose: with this flag off it must be ignored and passed on as -1.
  s.heightAvailable = false;
  s.camera = std::make_unique<Common::CameraSettings>();
  s.camera->dist = 12;
  s.events = std::vector<Common::GameData::Event>(2);
  s.plLock = true;
  s.camModeLock = true;
  // A map's GUID serves here because the value is merely carried through to the map change, not
  // looked up by this test.
  s.currentBgm.currentBgm = kMapA;
  s.currentBgm.volume = 0.25f;
  game->DoReset(false, true);
  ASSERT_EQ(field().changes.size(), 1u);
  const MapScene::ChangeMapParams& p = field().changes[0];
  EXPECT_EQ(p.guid, kMapB);
  EXPECT_EQ(p.x, 8);
  EXPECT_EQ(p.y, 9);
  EXPECT_EQ(p.dir, 1);
  EXPECT_TRUE(p.createHero);
  EXPECT_FLOAT_EQ(p.height, -1);  // no height was saved
  ASSERT_TRUE(p.camera);
  EXPECT_FLOAT_EQ(p.camera->dist, 12);
  ASSERT_TRUE(p.eventStates);
  EXPECT_EQ(p.eventStates->size(), 2u);
  // No sprites were set in the start settings, and that absence is passed on instead of an empty
  // list.
  EXPECT_FALSE(p.spriteStates);
  EXPECT_TRUE(p.playerLock);
  EXPECT_FALSE(p.cameraLock);
  EXPECT_TRUE(p.cameraModeLock);
  EXPECT_EQ(p.bgmStatus.currentBgm, kMapA);
  EXPECT_FLOAT_EQ(p.bgmStatus.volume, 0.25f);
  // s is still valid because this kind of reset keeps the start settings object.
  s.heightAvailable = true;
  game->DoReset(false, true);
  // The second reset built yet another field, so its list begins anew and the change is again at
  // index 0.
  EXPECT_FLOAT_EQ(field().changes.at(0).height, 4.5f);
}

TEST_F(SaveLoadTest, WithoutStartSettingsTheResetLeavesTheSceneAtNone) {
  // Stands for play data without start settings: the reset must then stop before it rebuilds the
  // field or picks a scene.
  game->data->start.reset();
  const MapScene* before = game->mapScene.get();
  game->DoReset(false, true);
  EXPECT_EQ(game->getScenes(), Scenes::NONE);
  EXPECT_EQ(game->mapScene.get(), before);
}

TEST_F(SaveLoadTest, AnEmptySlotLoadsANewGame) {
  // Money and a variable are set first, so the zeros below prove that the load replaced the play
  // data.
  game->data->party->SetMoney(500);
  game->data->system->SetVariable(1, 9, Common::Guid());
  journal.events.clear();
  // An empty slot counts as success, unlike a damaged one.
  ASSERT_TRUE(game->DoLoad(6));
  EXPECT_EQ(game->data->party->GetMoney(), 0);
  EXPECT_EQ(game->data->system->GetVariable(1, Common::Guid()), 0);
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"map reset", "map destroy", "map change to " + kMapA.ToString() + " with hero"}));
  EXPECT_EQ(field().changes.at(0).x, 4);
  EXPECT_EQ(field().changes.at(0).y, 6);
}

TEST_F(SaveLoadTest, ADamagedSlotFailsWithOneLineAndLeavesEverythingAsItWas) {
  // Each value goes into the slot in turn, and each has to be refused in the same way.
  for (const char* value : {"not base64!", "T1JWTERBVEE=", "QUJDREVGR0g="}) {
    host::KvStore::shared()->set(Common::GameDataManager::GetDataPath(2, false), value);
    game->data->system->SetVariable(1, 9, Common::Guid());
    // The master volumes belong to the process and not to the play data, and a successful load
    // overwrites them. A failed one must not have touched them.
    Audio::setMasterVolume(0.3f, 0.6f);
    const Common::GameDataManager* data = game->data.get();
    const MapScene* fieldBefore = game->mapScene.get();
    const Scenes scene = game->getScenes();
    journal.events.clear();
    Common::ConsoleLog::Capture log;
    EXPECT_FALSE(game->DoLoad(2)) << value;
    ASSERT_EQ(log.lines().size(), 1u) << value;
    EXPECT_NE(log.lines()[0].find("is damaged"), std::string::npos) << log.lines()[0];
    // The same address shows that the play data was not swapped for a half-read object.
    EXPECT_EQ(game->data.get(), data);
    EXPECT_EQ(game->data->system->GetVariable(1, Common::Guid()), 9);
    EXPECT_FLOAT_EQ(Audio::getMasterBgmVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Audio::getMasterSeVolume(), 0.6f);
    EXPECT_EQ(game->mapScene.get(), fieldBefore);
    EXPECT_EQ(game->getScenes(), scene);
    // An empty journal means the field was not even asked to reset, so the slot is checked before
    // anything is torn down.
    EXPECT_TRUE(journal.events.empty()) << value;
  }
}

// The save of one process read by another, through the store on disk. The writing half runs
// as a child of this test binary, chosen by the environment.
constexpr const char* kWriterDirEnv = "ORVEL_TEST_SAVE_WRITER_DIR";

// The environment variable decides the role: set, this process is the writer and uses the given
// folder; unset, it is the reader and starts the writer itself.
class SaveAcrossProcesses : public SaveLoadTest {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv(kWriterDirEnv)) writerDir = d;
    SaveLoadTest::SetUp();
    // Has to follow the base SetUp, which installs a store in this process's own temporary folder
    // and would override the choice.
    if (!writerDir.empty()) host::KvStore::setShared(host::KvStore::open(writerDir));
  }
  std::string writerDir;
};

// Disabled: only ASlotSavedByOneProcessLoadsInAnother runs it, in a process of its own.
TEST_F(SaveAcrossProcesses, DISABLED_WriterHalf) {
  // Stops a run that enables disabled tests without naming a folder.
  ASSERT_FALSE(writerDir.empty());
  place(12.75f, 5.5f, 1.25f, 1);
  Common::GameData::Event e;
  e.guId = kMapB;
  e.motion = "walk";
  e.z = 3;
  field().events = {e};
  Common::GameData::Sprite sprite;
  sprite.index = 2;
  sprite.text = "sign";
  field().sprites = {sprite};
  field().camera.xangle = -20;
  field().camera.dist = 9;
  // The map itself has no mode lock, so the reader must find this lock marked as made by an event.
  field().fixCameraMode = true;
  // Volumes are kept as percentages: after the load, 40 and 70 must become master volumes of 0.4
  // and 0.7.
  game->data->system->bgmVolume = 40;
  game->data->system->seVolume = 70;
  game->data->party->SetMoney(321);
  ASSERT_TRUE(game->DoSave(3));
}

TEST_F(SaveAcrossProcesses, ASlotSavedByOneProcessLoadsInAnother) {
  // With the variable set this process is a writer, and going on would have it start another
  // child.
  if (!writerDir.empty()) GTEST_SKIP();
  // The link to the running binary is specific to Linux.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string cmd =
      std::string(kWriterDirEnv) + "=" + dir.path().string() + " " + self +
      " --gtest_also_run_disabled_tests --gtest_filter=SaveAcrossProcesses.DISABLED_WriterHalf > /dev/null 2>&1";
  // Zero means the child ran and its checks passed. Its output is discarded, so a failure there
  // shows up only as this exit code.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // This process's store handle opens the folder afresh.
  host::KvStore::setShared(host::KvStore::open(dir.path().string()));
  journal.events.clear();
  ASSERT_TRUE(game->DoLoad(3));
  const Common::StartSettings& s = *game->data->start;
  EXPECT_EQ(s.map, kMapA);
  EXPECT_EQ(s.x, 12);
  EXPECT_EQ(s.y, 5);
  EXPECT_EQ(s.dir, 1);
  EXPECT_FLOAT_EQ(s.height, 1.25f);
  // The writer did not set this flag itself; saving a placed hero does.
  EXPECT_TRUE(s.heightAvailable);
  ASSERT_TRUE(s.events && s.events->size() == 1u);
  EXPECT_EQ((*s.events)[0].guId, kMapB);
  EXPECT_EQ((*s.events)[0].motion, "walk");
  EXPECT_FLOAT_EQ((*s.events)[0].z, 3);
  ASSERT_TRUE(s.sprites && s.sprites->size() == 1u);
  EXPECT_EQ((*s.sprites)[0].index, 2);
  EXPECT_EQ((*s.sprites)[0].text, "sign");
  ASSERT_TRUE(s.camera);
  EXPECT_FLOAT_EQ(s.camera->xangle, -20);
  EXPECT_FLOAT_EQ(s.camera->dist, 9);
  EXPECT_FALSE(s.camLock);
  EXPECT_TRUE(s.camModeLock);
  // Follows from the mode lock alone: the field had it and the map did not.
  EXPECT_TRUE(s.camLockedByEvent);
  EXPECT_FALSE(s.plLock);
  EXPECT_EQ(game->data->party->GetMoney(), 321);
  EXPECT_EQ(game->data->system->bgmVolume, 40);
  EXPECT_EQ(game->data->system->seVolume, 70);
  EXPECT_FLOAT_EQ(Audio::getMasterBgmVolume(), 0.4f);
  EXPECT_FLOAT_EQ(Audio::getMasterSeVolume(), 0.7f);
  // The field starts again from what was saved.
  ASSERT_EQ(field().changes.size(), 1u);
  EXPECT_EQ(field().changes[0].guid, kMapA);
  EXPECT_FLOAT_EQ(field().changes[0].height, 1.25f);
  EXPECT_EQ(field().changes[0].x, 12);
}

// The test-play keys: in test play on the map, releasing F1 saves slot 0, releasing F2 loads
// it and ends that update at once.
class TestPlayKeys : public SaveLoadTest {
 protected:
  // Runs before SetUp, which copies commandLine into the process arguments. "/SkipTitle" brings
  // the start step straight to the map, in test play.
  TestPlayKeys() { commandLine = {"orvel-player", "/SkipTitle"}; }
  void SetUp() override {
    // Installed before the base SetUp because that already runs two updates.
    VantorIO::useHostInput(&in);
    SaveLoadTest::SetUp();
  }
  void TearDown() override {
    SaveLoadTest::TearDown();
    // Detached last, after the game is gone, since the input state is a member of this fixture.
    VantorIO::useHostInput(nullptr);
  }
  static SDL_Event key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
  }
  // A frame that presses the key, then the frame that lets it go (journalled alone).
  void tap(SDL_Scancode code) {
    // A new frame number for each update keeps the press and the release in separate frames; the
    // keys act on the release.
    in.setClock(++frameNo, 1.0f / 60);
    in.handleEvent(key(code, true));
    game->update(1.0f / 60);
    in.setClock(++frameNo, 1.0f / 60);
    in.handleEvent(key(code, false));
    journal.events.clear();
    game->update(1.0f / 60);
  }
  host::InputState in;
  int frameNo = 100;
};

TEST_F(TestPlayKeys, F1SavesSlotZeroAndF2LoadsItWithoutFinishingTheUpdate) {
  ASSERT_EQ(game->getScenes(), Scenes::MAP);
  ASSERT_TRUE(game->IsTestPlayMode());
  place(5.5f, 6.5f);
  tap(SDL_SCANCODE_F1);
  EXPECT_TRUE(host::KvStore::shared()->contains(Common::GameDataManager::GetDataPath(0, false)));
  // Saving does not cut the update short: the map is still updated and drawn once.
  EXPECT_EQ(journal.count("map update"), 1);
  EXPECT_EQ(journal.count("map draw"), 1);
  EXPECT_EQ(game->data->start->x, 5);

  // A value the slot does not hold, so reading 5 again proves that it came from the load.
  game->data->start->x = 99;
  tap(SDL_SCANCODE_F2);
  EXPECT_EQ(game->data->start->x, 5);
  // The load rebuilt the field, and that update went no further: no scene update, no drawing.
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"map reset", "map destroy", "map change to " + kMapA.ToString() + " with hero"}));
}

TEST_F(TestPlayKeys, TheKeysActOnlyOnTheMapInTestPlay) {
  game->IsTestPlayMode(false);
  // Map and hero are in place, so a save would succeed if the key were acted on.
  place(1, 1);
  tap(SDL_SCANCODE_F1);
  EXPECT_FALSE(host::KvStore::shared()->contains(Common::GameDataManager::GetDataPath(0, false)));
  game->IsTestPlayMode(true);
  // The second condition on its own: test play is on again, but the scene is not the map.
  game->ChangeScene(Scenes::LOGO);
  tap(SDL_SCANCODE_F1);
  tap(SDL_SCANCODE_F2);
  EXPECT_FALSE(host::KvStore::shared()->contains(Common::GameDataManager::GetDataPath(0, false)));
  // tap cleared the journal before the F2 release, so this one draw shows that the update ran to
  // its end instead of stopping for a load.
  EXPECT_EQ(journal.count("logo draw"), 1);
}

// The music and background sound as they play, saved relative to their master volumes.
class SaveMusic : public SaveLoadTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so the mixer is already in place when the game is created.
    host::AudioMixer::setShared(&mixer);
    SaveLoadTest::SetUp();
    host::AudioClipLibrary::shared().clear();
    // The reader captures this fixture, so TearDown must replace it before the object goes.
    host::AudioClipLibrary::shared().setReader([this](const std::string& name) { return files.readBytes(name); });
    std::vector<int16_t> samples(20000, 4000);
    files.add("res/bgm/town.wav", testing_support::wavBytes(1, 44100, samples));
    files.add("res/bgs/rain.wav", testing_support::wavBytes(1, 44100, samples));
    files.add("assets", "F\tres/bgm/town.wav\tres/bgm/\nF\tres/bgs/rain.wav\tres/bgs/\n");
    ASSERT_TRUE(Common::Util::file.initialize(files));
    town.guId = *Common::Guid::Parse("70000000-0000-0000-0000-000000000001");
    // The path carries the resource folder prefix, while the index above lists the same file
    // without it.
    town.path = "assets/resources/res/bgm/town.wav";
    rain.guId = *Common::Guid::Parse("70000000-0000-0000-0000-000000000002");
    rain.path = "assets/resources/res/bgs/rain.wav";
  }
  void TearDown() override {
    // Audio lets go of its sounds first, while the clip library and the mixer are still in place.
    Audio::reset();
    SaveLoadTest::TearDown();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader({});
    host::AudioMixer::setShared(nullptr);
    host::MemoryResources none;
    none.add("assets", std::string_view());
    // The file index is process-wide, so it is initialised again from an empty list; otherwise
    // later tests would see the two sounds.
    Common::Util::file.initialize(none);
  }
  host::AudioMixer mixer;
  host::MemoryResources files;
  Rom::Bgm town;
  Rom::Bgs rain;
};

TEST_F(SaveMusic, ThePlayingSoundsAreSavedRelativeToTheirMasterVolumes) {
  Audio::setMasterVolume(0.5f, 0.8f);
  Audio::PlayBgm(&town, 0.6f, 1.25f);
  Audio::PlayBgs(&rain, 0.5f, 0.75f);
  // Makes sure a sound was really loaded and started; otherwise the checks below would fail for an
  // unrelated reason.
  ASSERT_TRUE(Audio::GetNowBgm(false) && Audio::GetNowBgm(false)->sound);
  place(1, 1);
  ASSERT_TRUE(game->DoSave(0));
  const Common::StartSettings& s = *game->data->start;
  EXPECT_EQ(s.currentBgm.currentBgm, town.guId);
  // The saved volume is the 0.6 asked for, not its product with the master volume, 0.6 * 0.5 =
  // 0.3. The tolerance allows for rounding when the master volume is divided out again.
  EXPECT_NEAR(s.currentBgm.volume, 0.6f, 1e-6);
  EXPECT_FLOAT_EQ(s.currentBgm.tempo, 1.25f);
  EXPECT_FLOAT_EQ(s.currentBgm.pan, 0);
  EXPECT_EQ(s.currentBgs.currentBgm, rain.guId);
  EXPECT_NEAR(s.currentBgs.volume, 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(s.currentBgs.tempo, 0.75f);
  // The state report shows what the save keeps.
  {
    auto report = testing_support::parseJson(game->stateJson(0));
    ASSERT_TRUE(report);
    const testing_support::JsonValue& audio = (*report)["audio"];
    // The key list is compared exactly, so the pan is saved but not reported.
    EXPECT_EQ(audio["bgm"].keys(), (std::vector<std::string>{"guid", "volume", "tempo"}));
    EXPECT_EQ(audio["bgm"]["guid"].text, town.guId.ToString());
    EXPECT_NEAR(audio["bgm"]["volume"].number, 0.6, 1e-6);
    EXPECT_NEAR(audio["bgm"]["tempo"].number, 1.25, 1e-6);
    EXPECT_EQ(audio["bgs"]["guid"].text, rain.guId.ToString());
    EXPECT_NEAR(audio["bgs"]["volume"].number, 0.5, 1e-6);
  }

  // With a master volume of 0 the saved volume keeps what it was.
  game->data->start->currentBgm.volume = 0.9f;
  // 0.9 and 0.7 differ from the playing 0.6 and 0.5, so it shows whether the save overwrote them.
  // With a master volume of 0 there is nothing to divide by.
  game->data->start->currentBgs.volume = 0.7f;
  Audio::setMasterVolume(0, 0);
  ASSERT_TRUE(game->DoSave(0));
  EXPECT_FLOAT_EQ(s.currentBgm.volume, 0.9f);
  EXPECT_FLOAT_EQ(s.currentBgs.volume, 0.7f);
  EXPECT_EQ(s.currentBgm.currentBgm, town.guId);

  // With nothing playing only the GUID is cleared.
  Audio::StopBgm();
  Audio::StopBgs();
  ASSERT_TRUE(game->DoSave(0));
  EXPECT_TRUE(s.currentBgm.currentBgm.isEmpty());
  EXPECT_TRUE(s.currentBgs.currentBgm.isEmpty());
  // Volume and tempo remain from the earlier saves, so an empty GUID is what marks "no music", not
  // a zero volume.
  EXPECT_FLOAT_EQ(s.currentBgm.volume, 0.9f);
  EXPECT_FLOAT_EQ(s.currentBgm.tempo, 1.25f);
  EXPECT_FLOAT_EQ(s.currentBgs.tempo, 0.75f);
}

}  // namespace
}  // namespace app_test
