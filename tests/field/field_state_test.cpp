// The field state a map change carries: the music rule and saved music, saved event states,
// the surviving runner of a transfer, the generated "ExecEvent" scripts and the hero rebuilt
// after a party change.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "binding/scene_util.h"
#include "binding/sound.h"
#include "data/bgm.h"
#include "data/map_object.h"
#include "data/util_files.h"
#include "field_fixture.h"
#include "host/audio_clip_library.h"
#include "host/audio_mixer.h"
#include "host/packaged_resources.h"
#include "host/scene_manager.h"
#include "services/audio.h"
#include "support/wav_bytes.h"

namespace field_test {
namespace {

using Orvel::Engine::Audio;
using Orvel::Engine::GameMain;
using RunnerPtr = MapScene::RunnerPtr;

// Base for the tests of what a map change keeps or drops. The event records live in `events` until
// the fixture is destroyed, which is after TearDown has cleared the scenes whose characters point
// at them.
class FieldStateTest : public FieldTest {
 protected:
  // The returned reference stays valid while more events are added, because a growing vector moves
  // the unique_ptrs and not the records. The record is not put in the catalog.
  Common::Rom::Event& event(const std::string& name) {
    auto ev = std::make_unique<Common::Rom::Event>();
    ev->guId = Common::Guid::NewGuid();
    ev->name = name;
    events.push_back(std::move(ev));
    return *events.back();
  }
  // Puts the character straight into the scene's list without a runner. setPosition takes cell
  // numbers and stands it in the middle of the cell: placed at 1, the walker below is saved with x
  // 1.5.
  std::shared_ptr<MapCharacter> place(MapScene& scene, const Common::Rom::Event& ev, float x, float z) {
    auto chr = std::make_shared<MapCharacter>(&ev);
    chr->setPosition(x, z);
    scene.mapCharList.push_back(chr);
    return chr;
  }
  // Works on a copy of the shared defaults, so a test can change position, height or music on the
  // result without altering what the next test starts from.
  MapScene::ChangeMapParams toMap() const {
    MapScene::ChangeMapParams p = MapScene::defaultParams;
    p.guid = kMap;
    return p;
  }
  std::vector<std::unique_ptr<Common::Rom::Event>> events;
};

// ---- saved event states ----

class LoadingRunner : public RecordingRunner {
 public:
  using RecordingRunner::RecordingRunner;
  // scriptCur is the only field these two use: save writes savedLine into it and load reads it
  // back, so a line number can be followed through a whole save and restore.
  void load(const Common::GameData::Event& e) override { loadedLine = e.scriptCur; }
  void save(Common::GameData::Event& e) const override { e.scriptCur = savedLine; }
  // Stays -1 until load is called, which lets a test prove that a runner was left alone.
  int loadedLine = -1;
  int savedLine = 0;
};

TEST_F(FieldStateTest, SavedEventStatesComeBackAndOnlyAParallelRunnerResumes) {
  makeGame();
  MapScene& scene = makeScene();
  Common::Rom::Event& walker = event("Walker");
  Common::Rom::Event& talker = event("Talker");
  Common::Rom::Event& gone = event("Gone");
  auto w = place(scene, walker, 1, 1);
  auto t = place(scene, talker, 2, 2);
  // Used in place of addRunner, whose plain RecordingRunner has an empty load and save and would
  // show nothing of the saved line.
  auto add = [&](const std::string& name, Trigger trigger, std::shared_ptr<MapCharacter> chr) {
    auto r = std::make_shared<LoadingRunner>(journal, name, &scene, std::move(chr), script(trigger));
    scene.runnerDic.Add(r->key, r);
    return r;
  };
  auto parallel = add("parallel", Trigger::PARALLEL, w);
  auto talk = add("talk", Trigger::TALK, t);
  // Both runners report Running, the default of RecordingRunner, so only the trigger tells them
  // apart. The 7 must reach the walker's entry, while the 9 must not appear: the talker's entry
  // keeps scriptCur 0.
  parallel->savedLine = 7;
  talk->savedLine = 9;

  // The save: one entry per event character in list order; the hero has no record.
  w->setDirection(3, true, false);
  // Height is set directly, after the placing, to a value that no cell position gives, so finding
  // 2.25 again can only come from the entry.
  w->y = 2.25f;
  std::vector<Common::GameData::Event> saved = scene.saveEventState();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].guId, walker.guId);
  EXPECT_TRUE(saved[0].scriptRunning);
  EXPECT_EQ(saved[0].scriptCur, 7);
  EXPECT_EQ(saved[0].dir, 3);
  EXPECT_FLOAT_EQ(saved[0].x, 1.5f);
  EXPECT_FLOAT_EQ(saved[0].y, 2.25f);
  EXPECT_EQ(saved[1].guId, talker.guId);
  EXPECT_FALSE(saved[1].scriptRunning);
  EXPECT_EQ(saved[1].scriptCur, 0);

  // The restore: a moved, turned walker and talker come back; the talker's entry, even when
  // marked running, does not touch its TALK runner; an event the map lacks is skipped.
  saved[1].scriptRunning = true;
  // Entries hold exact positions and not cell numbers: 6.5 must come back as 6.5, with no further
  // half cell added. These edits use index 1 and so must come before the insert below shifts the
  // entries.
  saved[1].x = 6.5f;
  saved[1].z = 8.5f;
  saved[1].dir = 2;
  Common::GameData::Event missing;
  missing.guId = gone.guId;
  missing.scriptRunning = true;
  // At the front, the unknown event puts every later entry one place off from the character list.
  // The restore therefore has to match by GUID and go on after a miss, or the walker and talker
  // would not come back.
  saved.insert(saved.begin(), missing);
  // Moves and turns the walker away from its saved state, to x 4.5 and direction 0, so that the
  // checks after the load can't pass on values that were never changed.
  w->setPosition(4, 4);
  w->setDirection(0, true, false);
  scene.loadEventState(saved);
  EXPECT_FLOAT_EQ(w->x, 1.5f);
  EXPECT_FLOAT_EQ(w->y, 2.25f);
  EXPECT_EQ(w->getDirection(), 3);
  EXPECT_EQ(parallel->loadedLine, 7);
  EXPECT_FLOAT_EQ(t->x, 6.5f);
  EXPECT_FLOAT_EQ(t->z, 8.5f);
  EXPECT_EQ(t->getDirection(), 2);
  // Turned at once, not over frames.
  EXPECT_FALSE(t->IsRotating());
  // Still the initial -1: load was not called, although the entry was marked running and the
  // runner itself reports Running.
  EXPECT_EQ(talk->loadedLine, -1);
  EXPECT_EQ(t->getGraphic(), nullptr);
}

// ---- the runner that survives a transfer ----

TEST_F(FieldStateTest, ATransferKeepsTheExclusiveRunnerOrForACommonEventItsCaller) {
  struct Case {
    const char* name;
    bool byCommonEvent;
  };
  // Both rounds expect the same survivors, and only the runner that holds the exclusion differs.
  // The old scene is cleared before makeGame because it was built on the game that makeGame
  // replaces.
  for (const Case c : {Case{"by the event's own runner", false}, Case{"by a common event", true}}) {
    SCOPED_TRACE(c.name);
    journal.events.clear();
    scenes.clear();
    makeGame();
    MapScene& scene = makeScene();
    Common::Rom::Event& caller = event("Caller");
    auto callerChr = place(scene, caller, 1, 1);
    // Has no event record, only the flag, so the flag alone has to keep this character in the list
    // when the map's own characters go.
    auto common = std::make_shared<MapCharacter>();
    common->isCommonEvent = true;
    scene.mapCharList.push_back(common);
    auto other = addRunner(scene, "other", Trigger::PARALLEL, place(scene, event("Other"), 2, 2));
    auto callerRunner = addRunner(scene, "caller", Trigger::TALK, callerChr);
    auto commonRunner = addRunner(scene, "common", Trigger::NONE, common);
    // Links the common event's runner to the character that called it. In the second round the
    // exclusive runner is the common one, and this is how the caller's runner can be found and
    // kept.
    commonRunner->followChr = callerChr;
    scene.ExclusionAllEvents(c.byCommonEvent ? RunnerPtr(commonRunner) : RunnerPtr(callerRunner), true);
    scene.ChangeMap(toMap());
    finishRoutines();
    // The caller's runner survives, to be removed when its script ends; the others of the
    // map's characters end; the common event's runner stays a common event's.
    EXPECT_TRUE(scene.runnerDic.ContainsKey(callerRunner->key));
    // ON_EXIT marks a runner that outlived its map: its character is already gone from the list,
    // so it may stay only until its script ends. The common event's runner keeps NONE in both
    // rounds.
    EXPECT_EQ(callerRunner->removeTrigger, ScriptRunner::RemoveTrigger::ON_EXIT);
    EXPECT_TRUE(scene.runnerDic.ContainsKey(commonRunner->key));
    EXPECT_EQ(commonRunner->removeTrigger, ScriptRunner::RemoveTrigger::NONE);
    EXPECT_FALSE(scene.runnerDic.ContainsKey(other->key));
    // Exactly one finalize: none would mean that the runner was dropped without being ended, two
    // that it was ended twice.
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "other finalize"), 1);
    EXPECT_EQ(std::count(journal.events.begin(), journal.events.end(), "caller finalize"), 0);
    // The map's characters are gone (a new hero stands), the common event stays.
    EXPECT_NE(std::find(scene.mapCharList.begin(), scene.mapCharList.end(), common), scene.mapCharList.end());
    EXPECT_EQ(std::find(scene.mapCharList.begin(), scene.mapCharList.end(), callerChr), scene.mapCharList.end());
    EXPECT_EQ(scene.exclusiveRunner, nullptr);
    EXPECT_EQ(scene.cameraControlledScript, nullptr);
  }
}

TEST_F(FieldStateTest, TheFirstPassAfterAChangeRunsUnderTheLongBudget) {
  makeGame();
  MapScene& scene = makeScene();
  auto common = std::make_shared<MapCharacter>();
  common->isCommonEvent = true;
  auto r = addRunner(scene, "common", Trigger::PARALLEL, common);
  std::vector<int> budgets;
  // The budget is a static that is back at its default when the change is over, so it has to be
  // read from inside the step.
  r->onStep = [&] { budgets.push_back(ScriptRunner::sTimeoutTick); };
  scene.ChangeMap(toMap());
  finishRoutines();
  // finishRoutines steps only the kept coroutine and never calls the scene's Update, so this
  // single step was made by the map change itself.
  ASSERT_EQ(budgets.size(), 1u);
  EXPECT_EQ(budgets[0], ScriptRunner::INITIAL_TIMEOUT);
  EXPECT_EQ(ScriptRunner::sTimeoutTick, ScriptRunner::DEFAULT_TIMEOUT);
  // The stand-in stage takes two frames: the change spans three.
  EXPECT_EQ(scene.lastMapChange.frames, 3);
  EXPECT_FALSE(scene.isLoading);
}

// ---- the generated scripts ----

class ExecTest : public FieldStateTest {
 protected:
  // A scene whose runners for generated scripts record as "exec <n>".
  MapScene& makeExecScene() {
    // The same setup as makeScene plus a runner maker, through which the scene builds its runners
    // for generated scripts.
    MapScene::Makers m = recordingMakers(journal);
    m.startRoutine = [this](Vantor::Coroutine r) { routines.push_back(std::move(r)); };
    m.runner = [this](MapScene& s, MapScene::CharacterPtr chr, const Common::Rom::Script* sc) -> RunnerPtr {
      // The number is taken before the push, so the first runner is exec0. A test that clears
      // `made` starts again at exec0.
      auto r = std::make_shared<ExecRunner>(journal, "exec" + std::to_string(made.size()), &s, std::move(chr), sc);
      // This second owner keeps a runner readable after the scene has dropped it from its
      // registry.
      made.push_back(r);
      return r;
    };
    scenes.push_back(std::make_unique<MapScene>(*game, std::move(m)));
    return *scenes.back();
  }
  class ExecRunner : public RecordingRunner {
   public:
    // The base gets a copy of the name and only then is the name moved into this class. Moving it
    // in the base call would leave this class's own log lines without a name. The second pair of
    // members is needed because those of the base are private.
    ExecRunner(Journal& j, std::string name, MapScene* owner, std::shared_ptr<MapCharacter> chr,
               const Common::Rom::Script* script)
        : RecordingRunner(j, name, owner, std::move(chr), script), j_(j), name_(std::move(name)) {}
    // Unlike the base recorder, which answers false and logs nothing, this one logs the start and
    // reports success, so a test can tell starting a script from stepping it.
    bool Run() override {
      j_.add(name_ + " run");
      return true;
    }

   private:
    Journal& j_;
    std::string name_;
  };
  std::vector<std::shared_ptr<ExecRunner>> made;
};

TEST_F(ExecTest, TheGeneratedScriptCallsTheEventAndWaits) {
  makeGame();
  MapScene& scene = makeExecScene();
  auto common = std::make_shared<MapCharacter>(&event("Heal"));
  common->isCommonEvent = true;
  // The event is in neither the character list nor the catalog. Its registered runner is the only
  // thing the scene can find it by, which is why an unregistered GUID gives null above.
  addRunner(scene, "heal", Trigger::NONE, common);
  EXPECT_EQ(scene.CreateScript(Common::Guid()), nullptr);
  EXPECT_EQ(scene.CreateScript(Common::Guid::NewGuid()), nullptr);
  std::unique_ptr<Common::Rom::Script> s = scene.CreateScript(common->rom->guId);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "ExecEvent");
  EXPECT_EQ(s->trigger, Trigger::AUTO);
  EXPECT_FALSE(s->guId.isEmpty());
  ASSERT_EQ(s->commands.size(), 1u);
  const auto& line = s->commands[0];
  EXPECT_EQ(line.type, Common::Rom::Script::Command::FuncType::EXEC);
  ASSERT_EQ(line.attrList.size(), 2u);
  EXPECT_EQ(line.attr(0)->GetGuid(), common->rom->guId);
  EXPECT_EQ(line.attr(1)->GetInt(), 1);
  // Never in the catalog.
  EXPECT_EQ(catalog->getItemFromGuid(s->guId), nullptr);
  // Each a fresh GUID.
  EXPECT_NE(scene.CreateScript(common->rom->guId)->guId, s->guId);
}

// Both rounds make the same call and differ only in the immediate flag, so the extra journal entry
// of the second round shows what the flag adds.
TEST_F(ExecTest, ExecCommonRunsOnTheHeroAtTheFrontAndWithImmediateStepsTheCalledEvent) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "immediate" : "not immediate");
    journal.events.clear();
    made.clear();
    scenes.clear();
    makeGame();
    MapScene& scene = makeExecScene();
    // The change creates the hero, on which the generated script has to run.
    scene.ChangeMap(toMap());
    finishRoutines();
    auto common = std::make_shared<MapCharacter>(&event("Heal"));
    common->isCommonEvent = true;
    auto heal = addRunner(scene, "heal", Trigger::NONE, common);
    // Drops what the map change logged, so the journal holds only the entries made by ExecCommon.
    journal.events.clear();
    RunnerPtr r = scene.ExecCommon(common->rom->guId, immediate);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(r, made[0]);
    EXPECT_EQ(r->mapChr, scene.GetHero());
    EXPECT_EQ(scene.runnerDic.getList().front(), r);
    EXPECT_EQ(scene.runnerDic.Item(r->key), r);
    // Owned by its runner.
    ASSERT_NE(r->ownedScript, nullptr);
    // The generated script is not in the catalog, so the runner has to own it. The plain pointer
    // must name that same object, or it would outlive what it points to.
    EXPECT_EQ(r->script, r->ownedScript.get());
    // ExecCommon starts its runner and steps it once within the call. The recorder doesn't carry
    // out the script's command, so "heal step" with immediate comes from ExecCommon stepping the
    // called event's runner itself.
    std::vector<std::string> expected{"exec0 run", "exec0 step"};
    if (immediate) expected.push_back("heal step");
    EXPECT_EQ(journal.events, expected);
  }
  // Nothing to run: null, no runner made.
  made.clear();
  EXPECT_EQ(scenes.back()->ExecCommon(Common::Guid::NewGuid(), true), nullptr);
  EXPECT_TRUE(made.empty());
}

TEST_F(ExecTest, TheGameOverEventRunsUntilItStopsThenEndExecEvent) {
  makeGame();
  MapScene& scene = makeExecScene();
  scene.ChangeMap(toMap());
  finishRoutines();
  int ended = 0;
  scene.EndExecEvent = [&] { ++ended; };
  // No game-over event: the end at once.
  scene.ExecGameoverEvent();
  // The count is already 1 with no Update in between: without an event to run, the callback is
  // called from within ExecGameoverEvent.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(scene.currentScriptRunner, nullptr);

  auto common = std::make_shared<MapCharacter>(&event("Fallen"));
  common->isCommonEvent = true;
  auto fallen = addRunner(scene, "fallen", Trigger::NONE, common);
  // Set after the scene was built and after a first call that found no event, so the setting has
  // to be read anew at each call.
  game->data->start->gameOverSettings.eventGuid = common->rom->guId;
  journal.events.clear();
  scene.ExecGameoverEvent();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(scene.currentScriptRunner, made[0]);
  // The opposite of ExecCommon: this runner goes to the back of the list and is only started, with
  // its first step left to a later frame.
  EXPECT_EQ(scene.runnerDic.getList().back(), made[0]);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"exec0 run"}));
  EXPECT_EQ(ended, 1);
  // It leaves the registry when it stops.
  made[0]->runState = ScriptRunner::ScriptState::Stopped;
  // The scene notices the stopped state only in its Update, where it drops the runner and then
  // reports the end, raising the count from 1 to 2.
  scene.Update();
  EXPECT_EQ(ended, 2);
  EXPECT_FALSE(scene.runnerDic.ContainsKey(made[0]->key));
  EXPECT_EQ(scene.currentScriptRunner, nullptr);
}

// ---- the hero rebuilt ----

TEST_F(FieldStateTest, TheHeroRebuiltStandsWhereTheOldOneStoodAndKeepsItsFacingAndHideCauses) {
  makeGame();
  MapScene& scene = makeScene();
  scene.RefreshHeroMapChr();  // no hero: nothing
  EXPECT_EQ(scene.GetHero(), nullptr);
  MapScene::ChangeMapParams p = toMap();
  // The parameters' x and y are the two cell axes of the map, not a height: cell (3, 5) becomes x
  // 3.5 and z 5.5 on the hero.
  p.x = 3;
  p.y = 5;
  p.dir = 3;
  scene.ChangeMap(p);
  finishRoutines();
  auto old = scene.GetHero();
  // Set by hand on the old hero, since a new one would not have it by itself. Finding it on the
  // rebuilt hero proves that it was carried over.
  old->hide = MapCharacter::BY_CAMERA;
  old->offsetY = 0.25f;
  journal.events.clear();
  std::ostringstream out;
  // The redirect covers just the one call and is undone before the checks. An ASSERT returns
  // early, and std::cout would then keep pointing at the buffer of a destroyed local stream.
  std::streambuf* was = std::cout.rdbuf(out.rdbuf());
  scene.RefreshHeroMapChr();
  std::cout.rdbuf(was);
  auto hero = scene.GetHero();
  ASSERT_NE(hero, nullptr);
  EXPECT_NE(hero, old);
  // The test's own shared_ptr keeps the old hero alive, so its flag can still be read after the
  // scene has let go of it.
  EXPECT_TRUE(old->isDestroyed);
  EXPECT_EQ(std::count(scene.mapCharList.begin(), scene.mapCharList.end(), old), 0);
  EXPECT_EQ(std::count(scene.mapCharList.begin(), scene.mapCharList.end(), hero), 1);
  EXPECT_FLOAT_EQ(hero->x, 3.5f);
  EXPECT_FLOAT_EQ(hero->z, 5.5f);
  EXPECT_EQ(hero->getDirection(), 3);
  EXPECT_EQ(hero->hide, MapCharacter::BY_CAMERA);
  EXPECT_TRUE(hero->mapHeroSymbol);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"menu refresh"}));
  EXPECT_EQ(out.str(), "hero offset : 0, 0.25, 0\n");
}

// ---- the music ----

class MusicTest : public FieldStateTest {
 protected:
  // Sets up real audio over files in memory. The mixer, scene, clip reader and file index have to
  // be in place before Audio::Initialize, which comes last.
  void SetUp() override {
    FieldStateTest::SetUp();
    savedResourceDir = Common::Catalog::sResourceDir;
    Common::Catalog::sResourceDir = "assets/resources/";
    host::AudioMixer::setShared(&mixer);
    host::SceneManager::instance().reset();
    SceneUtil::Initialize();
    host::AudioClipLibrary::shared().clear();
    // The lambda reads from this fixture's `files` but is stored in a library shared by the whole
    // process, so TearDown has to replace it before the fixture dies.
    host::AudioClipLibrary::shared().setReader([this](const std::string& name) { return files.readBytes(name); });
    // 20000 samples at 44100 a second make about 0.45 seconds of sound.
    std::vector<int16_t> samples(20000, 4000);
    std::string index;
    for (const char* f : {"res/bgm/town.wav", "res/bgm/cave.wav", "res/bgs/rain.wav", "res/bgs/wind.wav"}) {
      files.add(f, testing_support::wavBytes(1, 44100, samples));
      const std::string path = f;
      // One tab-separated line for each file, ending in its folder with the slash kept:
      // res/bgm/town.wav gives the folder res/bgm/.
      index += "F\t" + path + "\t" + path.substr(0, path.rfind('/') + 1) + "\n";
    }
    files.add("assets", index);
    ASSERT_TRUE(Common::Util::file.initialize(files));
    Audio::Initialize();
  }
  // Audio is reset first, while the scene and mixer it plays through still exist. After that, the
  // shared pointers and readers that lead into this fixture's members are taken back before those
  // members are destroyed.
  void TearDown() override {
    Audio::reset();
    FieldStateTest::TearDown();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader({});
    host::AudioMixer::setShared(nullptr);
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Common::Util::file.initialize(none);
    Common::Catalog::sResourceDir = savedResourceDir;
  }
  // The record moves into the catalog, so the returned pointer is valid only as long as that
  // catalog. The path carries the same prefix as sResourceDir, while the file index lists the part
  // after it.
  template <class T>
  T* sound(const char* name, const char* file) {
    auto r = std::make_unique<T>();
    r->guId = Common::Guid::NewGuid();
    r->name = name;
    r->path = std::string("assets/resources/") + file;
    T* raw = r.get();
    catalog->addItem(std::move(r), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return raw;
  }
  // Has to follow every makeGame, which replaces the catalog and so leaves the four pointers of
  // the round before dangling.
  void makeSounds() {
    town = sound<Common::Rom::Bgm>("Town", "res/bgm/town.wav");
    cave = sound<Common::Rom::Bgm>("Cave", "res/bgm/cave.wav");
    rain = sound<Common::Rom::Bgs>("Rain", "res/bgs/rain.wav");
    wind = sound<Common::Rom::Bgs>("Wind", "res/bgs/wind.wav");
  }
  // Gives an empty GUID both for silence and for a sound without a record. The tests turn that
  // into an empty name, which is how their tables write a stopped channel.
  static Common::Guid playingBgm() {
    auto now = Audio::GetNowBgm(false);
    return now && now->rom ? now->rom->guId : Common::Guid();
  }
  static Common::Guid playingBgs() {
    auto now = Audio::GetNowBgs();
    return now && now->rom ? now->rom->guId : Common::Guid();
  }
  host::AudioMixer mixer;
  host::MemoryResources files;
  std::string savedResourceDir;
  Common::Rom::Bgm* town = nullptr;
  Common::Rom::Bgm* cave = nullptr;
  Common::Rom::Bgs* rain = nullptr;
  Common::Rom::Bgs* wind = nullptr;
};

TEST_F(MusicTest, TheMapsMusicRule) {
  const Common::Guid keep = Common::BgmPlaySettings::notChangeGuid();
  struct Case {
    const char* name;
    int bgm;  // 0 empty, 1 keep marker, 2 cave, 3 a GUID naming no record, 4 a background sound
    int bgs;  // 0 empty, 1 keep marker, 2 wind, 3 a music record
    const char* wantBgm;
    const char* wantBgs;
  };
  const Case cases[] = {
      {"the map's own", 2, 2, "Cave", "Wind"},
      {"the keep marker keeps both", 1, 1, "Town", "Rain"},
      {"no music stops the channels", 0, 0, "", ""},
      {"a GUID naming no record stops", 3, 1, "", "Rain"},
      {"a record of the other kind stops", 4, 3, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scenes.clear();
    makeGame();
    makeSounds();
    // Indexed by the numbers in the case table. Entry 3 is a fresh GUID that no record has, and
    // entry 4 is a background sound in the place of music: both exist as GUIDs but give no
    // playable music.
    const Common::Guid bgms[] = {Common::Guid(), keep, cave->guId, Common::Guid::NewGuid(), wind->guId};
    const Common::Guid bgss[] = {Common::Guid(), keep, wind->guId, cave->guId};
    map->mapBgm = bgms[c.bgm];
    map->mapBgs = bgss[c.bgs];
    // Town and Rain are never the map's own sounds here, so each result has one meaning: Town or
    // Rain was left playing, Cave or Wind came from the map, and an empty name was stopped.
    Audio::PlayBgm(town, 1, 1);
    Audio::PlayBgs(rain, 1, 1);
    int fanfare = 0;
    // The loop never runs a frame of the game, so the task can't end by itself. A count of 0
    // afterwards means that the map change removed it.
    game->pushTask("Fanfare", [&] {
      ++fanfare;
      return true;
    });
    MapScene& scene = makeScene();
    scene.ChangeMap(toMap());
    finishRoutines();
    auto name = [&](const Common::Guid& g) {
      const auto* r = catalog->getItemFromGuid(g);
      return r ? r->name : std::string();
    };
    EXPECT_EQ(name(playingBgm()), c.wantBgm);
    EXPECT_EQ(name(playingBgs()), c.wantBgs);
    // The jingle's restorer is gone.
    EXPECT_EQ(game->taskCount(), 0u);
  }
}

TEST_F(MusicTest, SavedMusicComesBackAndWithoutABackgroundSoundStatusThatChannelStays) {
  struct Case {
    const char* name;
    int bgm;  // 0 empty, 1 keep marker, 2 town
    int bgs;  // 0 empty, 1 keep marker (no status), 2 rain
    const char* wantBgm;
    const char* wantBgs;
  };
  const Case cases[] = {
      {"both saved", 2, 2, "Town", "Rain"},
      {"saved silence stops both", 0, 0, "", ""},
      {"no background-sound status keeps it", 2, 1, "Town", "Wind"},
      {"the keep marker as saved music takes the map's rule", 1, 0, "Cave", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scenes.clear();
    makeGame();
    makeSounds();
    // The map asks for Cave and no background sound, while Cave and Wind are playing. In the third
    // case Wind survives although the map's own rule would stop it, and in the fourth the marker
    // falls back to the map's Cave.
    map->mapBgm = cave->guId;
    map->mapBgs = Common::Guid();
    Audio::PlayBgm(cave, 1, 1);
    Audio::PlayBgs(wind, 1, 1);
    const Common::Guid bgms[] = {Common::Guid(), Common::BgmPlaySettings::notChangeGuid(), town->guId};
    const Common::Guid bgss[] = {Common::Guid(), Common::BgmPlaySettings::notChangeGuid(), rain->guId};
    MapScene::ChangeMapParams p = toMap();
    p.bgmStatus.currentBgm = bgms[c.bgm];
    // Both differ from the 1 and 1 that the earlier sounds were started with, so finding them on
    // the playing sound shows that they came from the saved status.
    p.bgmStatus.volume = 0.5f;
    p.bgmStatus.tempo = 1.25f;
    p.bgsStatus.currentBgm = bgss[c.bgs];
    MapScene& scene = makeScene();
    scene.ChangeMap(p);
    finishRoutines();
    auto name = [&](const Common::Guid& g) {
      const auto* r = catalog->getItemFromGuid(g);
      return r ? r->name : std::string();
    };
    EXPECT_EQ(name(playingBgm()), c.wantBgm);
    EXPECT_EQ(name(playingBgs()), c.wantBgs);
    if (c.bgm == 2) {
      auto now = Audio::GetNowBgm(false);
      ASSERT_TRUE(now && now->sound);
      EXPECT_FLOAT_EQ(now->sound->getVolume(), 0.5f);
      EXPECT_FLOAT_EQ(now->sound->getTempo(), 1.25f);
    }
  }
}

}  // namespace
}  // namespace field_test

namespace field_test {
namespace {

TEST_F(FieldStateTest, AGivenHeroHeightOverridesTheMapsOnlyFromZeroUp) {
  // A roof 4 high that can be stood on, over the start cell (3, 4) of the flat map at height
  // 1: the map puts the hero on top (5); a given height of 0 or more is where the hero's
  // first update starts from: 0 and 6 snap to the top, 2 heads for the ground under the
  // roof (1), a drop that eases over the frames after the change.
  struct Case {
    float height;
    float want;
  };
  for (const Case c : {Case{-1, 5}, Case{0, 5}, Case{2, 2}, Case{6, 5}}) {
    SCOPED_TRACE(c.height);
    scenes.clear();
    makeGame();
    // The size comes first because the loop below sets a height for each of the 8 by 8 cells.
    map->setSize(8, 8);
    for (int x = 0; x < 8; ++x)
      for (int z = 0; z < 8; ++z) map->setTerrainHeight(x, z, 1);
    auto roof = std::make_unique<Common::Rom::MapObject>();
    roof->resizeCollisionMap(1);
    // With this collision map, cell (1, 1) falls on the cell the object is placed at, here (3, 4).
    // The top is the ground at 1 plus the 4 given here, so 5.
    roof->collisionMap.set(1, 1, {4, true});
    roof->updateMinMax();
    roof->isFoothold = true;
    // Copied before the move, which leaves `roof` null. The map's reference finds the object in
    // the catalog by this GUID.
    const Common::Guid roofGuid = roof->guId;
    catalog->addItem(std::move(roof), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    auto ref = std::make_shared<Common::Rom::Map::MapObjectRef>();
    ref->guId = roofGuid;
    ref->x = 3;
    ref->y = 4;
    map->addMapObject(ref);
    MapScene& scene = makeScene();
    MapScene::ChangeMapParams p = toMap();
    p.x = 3;
    p.y = 4;
    p.height = c.height;
    scene.ChangeMap(p);
    finishRoutines();
    ASSERT_NE(scene.GetHero(), nullptr);
    // Makes sure that the roof really covers the start cell; without it the expected heights would
    // say nothing about the choice between top and ground.
    ASSERT_TRUE(scene.mapDrawer->getCellIsRoof(3, 4));
    // finishRoutines runs no frames beyond the change, so a given height of 2 still reads 2 here:
    // the fall towards 1 has not moved the hero yet.
    EXPECT_FLOAT_EQ(scene.GetHero()->y, c.want);
  }
}

}  // namespace
}  // namespace field_test
