// The encounter's music swap on the sound facade over packaged clips: the field music kept
// detached across the battle and made current again for the results that continue play,
// battle music equal to the field's going on untouched, and the background sound.
#include <gtest/gtest.h>

#include "binding/scene_util.h"
#include "binding/sound.h"
#include "data/bgm.h"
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
using Result = Orvel::Field::BattleSequenceManager::BattleResultState;
namespace Rom = Common::Rom;

// A fresh guid per call keeps two records of the same clip distinct. The path is the clip's
// packaged name behind the same prefix that SetUp puts into sResourceDir.
template <typename T>
T record(const std::string& file) {
  T r;
  r.guId = Common::Guid::NewGuid();
  r.path = "assets/resources/" + file;
  return r;
}

// The mixer, the packaged files and the records are members whose addresses go into global state,
// so TearDown has to detach that state before the fixture is destroyed.
class BattleMusicTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    host::AudioMixer::setShared(&mixer);
    host::SceneManager::instance().reset();
    SceneUtil::Initialize();
    VantorAudio::Sound::sRefDic.clear();
    host::AudioClipLibrary::shared().clear();
    savedResourceDir = Common::Catalog::sResourceDir;
    Common::Catalog::sResourceDir = "assets/resources/";
    // The reader captures this fixture; TearDown swaps in an empty one so that no later read
    // reaches a dead object.
    host::AudioClipLibrary::shared().setReader([this](const std::string& name) { return files.readBytes(name); });
    for (const char* f : {"res/bgm/town.wav", "res/bgm/battle.wav", "res/bgs/rain.wav"}) {
      files.add(f, testing_support::wavBytes(1, 44100, std::vector<int16_t>(20000, 4096)));
      // An index line holds a tag, the file and its folder with the closing slash: for
      // res/bgm/town.wav the last slash is at 7, so the first 8 characters, res/bgm/, are the
      // folder.
      index += std::string("F\t") + f + "\t" + std::string(f).substr(0, std::string(f).rfind('/') + 1) + "\n";
    }
    files.add("assets", index);
    // A failure here ends SetUp and skips the test body, while TearDown still runs; it uses none
    // of the pointers set below.
    ASSERT_TRUE(Common::Util::file.initialize(files));
    Audio::Initialize();
    makeGame();
    scene = &makeScene();
    scene->map_ = map;
    scene->battleSetting = &map->mapBattleSetting;
    // The cast yields null for another manager type; the tests write the battle's result through
    // this pointer.
    battle = dynamic_cast<RecordingBattle*>(scene->battleSequenceManager.get());
    engine = scene->mapEngine.get();
  }
  void TearDown() override {
    scenes.clear();
    Audio::reset();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader({});
    host::AudioMixer::setShared(nullptr);
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Common::Util::file.initialize(none);
    Common::Catalog::sResourceDir = savedResourceDir;
    FieldTest::TearDown();
  }
  // Gives the current music's record for comparison by address, or null in silence.
  static const Rom::ResourceItem* playing() {
    auto now = Audio::GetNowBgm(false);
    return now ? now->rom : nullptr;
  }

  host::AudioMixer mixer;
  host::MemoryResources files;
  std::string index;
  std::string savedResourceDir;
  Rom::Bgm town = record<Rom::Bgm>("res/bgm/town.wav");
  Rom::Bgm fight = record<Rom::Bgm>("res/bgm/battle.wav");
  Rom::Bgs rain = record<Rom::Bgs>("res/bgs/rain.wav");
  MapScene* scene = nullptr;
  RecordingBattle* battle = nullptr;
  Orvel::Field::MapEngine* engine = nullptr;
};

TEST_F(BattleMusicTest, TheFieldMusicComesBackOnlyForTheResultsThatGoOn) {
  struct Case {
    Result result;
    bool back;
  };
  // The three results marked false leave the battle's sound as it is.
  for (const Case& c : {Case{Result::Win, true}, Case{Result::Lose_Continue, true}, Case{Result::Escape, true},
                        Case{Result::Lose_Advanced_GameOver, true}, Case{Result::Lose_GameOver, false},
                        Case{Result::Escape_ToTitle, false}, Case{Result::NonFinish, false}}) {
    SCOPED_TRACE(Orvel::Field::BattleSequenceManager::resultName(c.result));
    Audio::PlayBgm(&town, 1, 1);
    Audio::PlayBgs(&rain, 1, 1);
    // Holding the entry, not just its record, lets the later comparison tell a resumed sound from
    // a new start of the same clip.
    const auto field = Audio::GetNowBgm(false);
    engine->PlayBattleBGM(&fight, nullptr);
    EXPECT_EQ(playing(), &fight);
    EXPECT_EQ(Audio::GetNowBgsRom(), nullptr);  // no battle background sound: stopped
    EXPECT_EQ(engine->nowBgmSound, field);
    EXPECT_EQ(engine->nowBgsSound, &rain);
    // The result must be set before ResumeMapBGM, whose outcome depends on it.
    battle->result = c.result;
    engine->ResumeMapBGM();
    if (c.back) {
      EXPECT_EQ(Audio::GetNowBgm(false), field);  // the very entry, resumed
      EXPECT_EQ(Audio::GetNowBgsRom(), &rain);
      EXPECT_EQ(engine->nowBgmSound, nullptr);
      EXPECT_EQ(engine->nowBgsSound, nullptr);
    } else {
      EXPECT_EQ(playing(), &fight);
      EXPECT_EQ(Audio::GetNowBgsRom(), nullptr);
    }
    // Silence here keeps one case's music from being current when the next case starts.
    Audio::StopBgm();
  }
}

TEST_F(BattleMusicTest, BattleMusicEqualToTheFieldsGoesOnWithoutRestarting) {
  Audio::PlayBgm(&town, 1, 1);
  const auto field = Audio::GetNowBgm(false);
  engine->PlayBattleBGM(&town, &rain);
  // The same entry shows that the town music was not restarted, though the background sound did
  // change.
  EXPECT_EQ(Audio::GetNowBgm(false), field);
  EXPECT_EQ(Audio::GetNowBgsRom(), &rain);
  // No battle music: silence, the field's entry held.
  engine->PlayBattleBGM(nullptr, nullptr);
  EXPECT_EQ(playing(), nullptr);
  EXPECT_EQ(engine->nowBgmSound, field);
  battle->result = Result::Win;
  engine->ResumeMapBGM();
  EXPECT_EQ(Audio::GetNowBgm(false), field);
}

TEST_F(BattleMusicTest, TheVictoryMusicIsTheSettingsOrSilence) {
  auto win = std::make_unique<Rom::Bgm>(record<Rom::Bgm>("res/bgm/battle.wav"));
  // Taken before the move below empties the pointer; the catalog then owns the record.
  const Rom::Bgm* w = win.get();
  catalog->getGameSettings()->battleWinBgm = w->guId;
  catalog->addItem(std::move(win), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  Audio::PlayBgm(&town, 1, 1);
  engine->PlayBattleWinBGM();
  // This record shares its clip with the fight member but has its own guid, so the address proves
  // the lookup went by the setting's guid.
  EXPECT_EQ(playing(), w);
  catalog->getGameSettings()->battleWinBgm = Common::Guid::NewGuid();  // names nothing
  engine->PlayBattleWinBGM();
  // The victory music was playing until this call, so null means that an unresolved guid stops it.
  EXPECT_EQ(playing(), nullptr);
}

}  // namespace
}  // namespace field_test
