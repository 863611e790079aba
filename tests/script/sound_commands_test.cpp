// The sound commands on the script harness over packaged clips and a manual mixer: music and
// background sound by record or by the map's own, the jingle with its restorer (as a task
// named "Fanfare" or as the waiter), sound effects loaded, replayed, silenced and released
// after they have played, and the step budget that a sound's loading does not spend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "data/bgm.h"
#include "services/audio.h"
#include "support/packaged_audio.h"
#include "support/wav_bytes.h"

namespace script_test {
namespace {

using Orvel::Engine::Audio;
namespace Rom = Common::Rom;

class SoundCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    audio = std::make_unique<testing_support::PackagedAudio>();
    // 20 frames of sound for the effects and the jingle, a second for the music.
    for (const char* f : {"res/se/ding.wav", "res/se/dong.wav", "res/bgm/fanfare.wav"})
      audio->add(f, testing_support::wavBytes(1, 44100, std::vector<int16_t>(14700, 4096)));
    for (const char* f : {"res/bgm/town.wav", "res/bgm/cave.wav", "res/bgs/rain.wav", "res/bgs/wind.wav"})
      audio->add(f, testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 4096)));
    audio->start();
    begin();
    ding = &record<Rom::Se>("res/se/ding.wav");
    dong = &record<Rom::Se>("res/se/dong.wav");
    town = &record<Rom::Bgm>("res/bgm/town.wav");
    cave = &record<Rom::Bgm>("res/bgm/cave.wav");
    fanfare = &record<Rom::Bgm>("res/bgm/fanfare.wav");
    fanfare->isLoop = false;
    rain = &record<Rom::Bgs>("res/bgs/rain.wav");
    wind = &record<Rom::Bgs>("res/bgs/wind.wav");
  }
  void TearDown() override {
    CommandTest::TearDown();
    audio.reset();
  }

  template <class T>
  T& record(const std::string& path) {
    auto rom = std::make_unique<T>();
    rom->guId = Common::Guid::NewGuid();
    rom->path = "assets/resources/" + path;
    T& r = *rom;
    catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return r;
  }

  // One frame of the game: the scene, then the tasks, then the frame's samples.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frame();
      game->runTasks();
      audio->render(testing_support::PackagedAudio::kFrameSamples);
    }
  }
  static const Rom::ResourceItem* music() {
    auto now = Audio::GetNowBgm(false);
    return now ? now->rom : nullptr;
  }
  static bool loaded(int id) { return Audio::sInstance->mSoundDictionary.contains(id); }

  std::unique_ptr<testing_support::PackagedAudio> audio;
  Rom::Se* ding = nullptr;
  Rom::Se* dong = nullptr;
  Rom::Bgm* town = nullptr;
  Rom::Bgm* cave = nullptr;
  Rom::Bgm* fanfare = nullptr;
  Rom::Bgs* rain = nullptr;
  Rom::Bgs* wind = nullptr;
};

TEST_F(SoundCommandTest, MusicAndBackgroundSoundByRecordOrByTheMapsOwn) {
  map->mapBgm = cave->guId;
  map->mapBgs = wind->guId;
  struct Case {
    const char* name;
    Command line;
    const Rom::ResourceItem* bgm;  // what plays afterwards
    const Rom::ResourceItem* bgs;
    float volume;
    float tempo;
  };
  const Case cases[] = {
      {"music at 50 % and 120 %", cmd(Kind::PLAYBGM, town->guId, 50, 120), town, rain, 0.5f, 1.2f},
      {"music without volume and tempo", cmd(Kind::PLAYBGM, town->guId), town, rain, 1, 1},
      {"the map's music", cmd(Kind::PLAYBGM, town->guId, 100, 100, 1), cave, rain, 1, 1},
      {"attribute 3 of 0: the line's music", cmd(Kind::PLAYBGM, town->guId, 100, 100, 0), town, rain, 1, 1},
      {"no such music stops it", cmd(Kind::PLAYBGM, Common::Guid::NewGuid(), 100, 100), nullptr, rain, 1, 1},
      {"background sound", cmd(Kind::PLAYBGS, wind->guId, 30, 100), town, wind, 1, 1},
      {"the map's background sound", cmd(Kind::PLAYBGS, rain->guId, 100, 100, 1), town, wind, 1, 1},
      {"no such background sound stops it", cmd(Kind::PLAYBGS, town->guId), town, nullptr, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Audio::PlayBgm(town, 1, 1);
    Audio::PlayBgs(rain, 1, 1);
    play({c.line});
    EXPECT_EQ(music(), c.bgm);
    EXPECT_EQ(Audio::GetNowBgsRom(), c.bgs);
    if (c.bgm) {
      EXPECT_FLOAT_EQ(Audio::GetNowBgm(false)->sound->getVolume(), c.volume);
      EXPECT_FLOAT_EQ(Audio::GetNowBgm(false)->sound->getTempo(), c.tempo);
    }
  }
  // Only the music line ends a pending jingle's restorer.
  game->pushTask("Fanfare", [] { return true; });
  play({cmd(Kind::PLAYBGS, rain->guId)});
  EXPECT_EQ(game->taskNames(), std::vector<std::string>{"Fanfare"});
  play({cmd(Kind::PLAYBGM, town->guId)});
  EXPECT_TRUE(game->taskNames().empty());
}

TEST_F(SoundCommandTest, AJingleBringsTheMusicBackAfterItEnds) {
  struct Case {
    const char* name;
    bool wait;
  };
  for (const Case& c : {Case{"as a task", false}, Case{"as the waiter", true}}) {
    SCOPED_TRACE(c.name);
    Audio::PlayBgm(town, 1, 1);
    auto r = play(
        {c.wait ? cmd(Kind::PLAYJINGLE, fanfare->guId, 100, 100, 1) : cmd(Kind::PLAYJINGLE, fanfare->guId), mark()});
    EXPECT_EQ(music(), fanfare);
    EXPECT_EQ(r->waiting(), c.wait);
    EXPECT_EQ(game->taskNames(), c.wait ? std::vector<std::string>{} : std::vector<std::string>{"Fanfare"});
    EXPECT_EQ(recorded.size(), c.wait ? 0u : 1u);  // the script goes on only without waiting
    tick(15);
    EXPECT_EQ(music(), fanfare);
    tick(10);  // the 20-frame jingle has ended: the town music goes on
    EXPECT_EQ(music(), town);
    EXPECT_TRUE(Audio::IsBgmPlaying());
    EXPECT_TRUE(game->taskNames().empty());
    EXPECT_EQ(recorded.size(), 1u);
    EXPECT_EQ(r->state(), State::Stopped);
    recorded.clear();
  }
}

TEST_F(SoundCommandTest, AJingleNeverRestoresOverOtherMusic) {
  // Already playing: only its volume and tempo change, and nothing is restored later.
  Audio::PlayBgm(fanfare, 1, 1);
  play({cmd(Kind::PLAYJINGLE, fanfare->guId, 40, 100)});
  EXPECT_FLOAT_EQ(Audio::GetNowBgm(false)->sound->getVolume(), 0.4f);
  EXPECT_TRUE(game->taskNames().empty());
  tick(30);
  EXPECT_EQ(music(), fanfare);

  // A music line during a jingle that did not wait: the new music stays.
  Audio::PlayBgm(town, 1, 1);
  play({cmd(Kind::PLAYJINGLE, fanfare->guId), cmd(Kind::PLAYBGM, cave->guId)});
  EXPECT_TRUE(game->taskNames().empty());
  tick(40);
  EXPECT_EQ(music(), cave);

  // Another script's music during a waited jingle: the waiting script goes on at once and
  // the old music does not come back.
  Audio::PlayBgm(town, 1, 1);
  auto waiting = play({cmd(Kind::PLAYJINGLE, fanfare->guId, 100, 100, 1), mark()});
  ASSERT_TRUE(waiting->waiting());
  // A script that runs beside the waiting one.
  runner(Trigger::NONE, {cmd(Kind::PLAYBGM, cave->guId)})->Run();
  tick(2);
  EXPECT_EQ(recorded.size(), 1u);
  EXPECT_EQ(waiting->state(), State::Stopped);
  tick(40);
  EXPECT_EQ(music(), cave);

  // A name that is no music does nothing.
  play({cmd(Kind::PLAYJINGLE, ding->guId, 100, 100, 1)});
  EXPECT_EQ(music(), cave);
  EXPECT_TRUE(game->taskNames().empty());
}

TEST_F(SoundCommandTest, SoundEffectsAreReleasedOnlyAfterTheyHavePlayed) {
  auto r = play({cmd(Kind::PLAYSE, ding->guId, 100, 100), cmd(Kind::PLAYSE, dong->guId, 100, 100)});
  const int first = Audio::GetSeId(ding);
  const int second = Audio::GetSeId(dong);
  ASSERT_NE(first, -1);
  EXPECT_EQ(r->loadedSeId, second);
  // The first still sounds, so its release task waits.
  EXPECT_TRUE(Audio::IsSePlaying(first));
  tick(5);
  EXPECT_TRUE(loaded(first));
  tick(20);
  EXPECT_FALSE(loaded(first));
  EXPECT_TRUE(loaded(second));  // the runner's own until it lets go
  r->finalize();
  tick(1);
  EXPECT_FALSE(loaded(second));
  EXPECT_EQ(r->loadedSeId, -1);

  // A name that is no sound effect plays nothing; the empty GUID loads nothing.
  r = play({cmd(Kind::PLAYSE, town->guId)});
  EXPECT_EQ(r->loadedSeId, -1);
  r = play({cmd(Kind::PLAYSE, Common::Guid())});
  EXPECT_EQ(r->loadedSeId, -1);
}

TEST_F(SoundCommandTest, StopSeSilencesOneOrEverySound) {
  // Sounds another holder loaded (the way the system sounds are).
  const int a = Audio::LoadSound(ding);
  const int b = Audio::LoadSound(dong);
  Audio::PlaySound(a, 0, 1, 1);
  Audio::PlaySound(b, 0, 1, 1);
  auto r = play({cmd(Kind::STOPSE, ding->guId)});
  // Played again at volume 0; the other sound goes on.
  EXPECT_EQ(r->loadedSeId, a);
  EXPECT_TRUE(Audio::IsSePlaying(a));
  EXPECT_FLOAT_EQ(Audio::sInstance->mSoundDictionary.at(a)->sound->getVolume(), 0);
  EXPECT_TRUE(Audio::IsSePlaying(b));
  // The runner lets its reference go after the sound; the first holder's stays.
  r->finalize();
  tick(25);
  EXPECT_TRUE(loaded(a));

  Audio::PlaySound(a, 0, 1, 1);
  Audio::PlaySound(b, 0, 1, 1);
  r = play({cmd(Kind::STOPSE, Common::Guid())});
  EXPECT_FALSE(Audio::IsSePlaying(a));
  EXPECT_FALSE(Audio::IsSePlaying(b));
  EXPECT_EQ(r->loadedSeId, -1);
  // A sound that is not playing is left alone.
  r = play({cmd(Kind::STOPSE, ding->guId)});
  EXPECT_EQ(r->loadedSeId, -1);
  Audio::UnloadSound(a);
  Audio::UnloadSound(b);
}

TEST_F(SoundCommandTest, ASoundsLoadingDoesNotSpendTheStepBudget) {
  // 301 lines fit the 30 ms budget of a step; the sound line starts it again.
  std::vector<Command> code(250, mark());
  code.push_back(cmd(Kind::PLAYSE, ding->guId));
  code.insert(code.end(), 250, mark());
  play(code);
  EXPECT_EQ(recorded.size(), 500u);
  recorded.clear();
  std::vector<Command> without(501, mark());
  play(without);
  EXPECT_EQ(recorded.size(), 301u);
}

}  // namespace
}  // namespace script_test
