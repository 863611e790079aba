// The key facade inside the real frame loop: a game folder played headless with a scripted
// input file, the four answers seen by the scene frame by frame (the nested update of the
// scene change among them), one controller step per host frame, and the system sounds and
// master volumes that start-up takes from the project settings.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "binding/entry_component.h"
#include "data/bgm.h"
#include "host/input_script.h"
#include "host/runtime.h"
#include "services/audio.h"
#include "services/input.h"

namespace app_test {
namespace {

using Orvel::Engine::AppEntry;
using Orvel::Engine::Audio;
using Orvel::Engine::Input;
using Keys = Input::KeyStates;
using State = Input::StateType;

// "DTUR" letters of the answers that hold a key: DIRECT, TRIGGER, TRIGGER_UP, REPEAT.
std::string answers(Keys k) {
  std::string s;
  if (Input::KeyTest(State::DIRECT, k)) s += 'D';
  if (Input::KeyTest(State::TRIGGER, k)) s += 'T';
  if (Input::KeyTest(State::TRIGGER_UP, k)) s += 'U';
  if (Input::KeyTest(State::REPEAT, k)) s += 'R';
  return s.empty() ? "-" : s;
}

// The title scene writes down what the keys answer in each of its updates.
class KeyWatchingTitle : public Orvel::Engine::TitleScene {
 public:
  explicit KeyWatchingTitle(std::vector<std::string>& seen) : seen_(seen) {}
  void initialize() override {}
  void Update() override {
    seen_.push_back(std::to_string(host::Runtime::current()->frameIndex()) + " x" +
                    std::to_string(static_cast<int>(GameMain::getRelativeParam60FPS())) + " decide " +
                    answers(Keys::DECIDE) + " cancel " + answers(Keys::CANCEL));
  }
  void Draw() override {}

 private:
  std::vector<std::string>& seen_;
};

// The player's component, with the controller steps counted after each host frame.
struct Counting : host::Component {
  explicit Counting(std::unique_ptr<host::Component> c) : inner(std::move(c)) {}
  std::unique_ptr<host::Component> inner;
  std::vector<int> steps;
  void start() override { inner->start(); }
  void update(float dt) override {
    inner->update(dt);
    steps.push_back(Input::sInstance ? Input::sInstance->controllerUpdates() : -1);
  }
  void onGui() override { inner->onGui(); }
  void quit() override { inner->quit(); }
};

class InputFrameTest : public FrameTest {
 protected:
  void TearDown() override {
    Common::Util::file.initialize(host::MemoryResources());
    FrameTest::TearDown();
  }
};

TEST_F(InputFrameTest, TheSceneSeesTheFourAnswersFrameByFrameWithOneControllerStepPerFrame) {
  testing_support::TempDir dir;
  writeGame(dir.path(), "x");  // no splash image: the start goes to the title
  const std::string scriptPath = dir.file("keys.txt");
  std::ofstream(scriptPath) << "# Z is decide, X is cancel\n"
                               "3 key down Z\n"
                               "5 key up Z\n"
                               "7 key down X\n"
                               "40 key up X\n";
  host::InputScript script;
  std::string error;
  ASSERT_TRUE(host::InputScript::load(scriptPath, script, error)) << error;

  std::vector<std::string> seen;
  GameMain::SceneMakers makers;
  makers.title = [&seen](GameMain&, Common::Catalog&) { return std::make_unique<KeyWatchingTitle>(seen); };
  Counting run(std::make_unique<Vantor::EntryComponent>(dir.path().string(), std::vector<std::string>{},
                                                        std::make_unique<AppEntry>(std::move(makers))));
  host::Options o;
  o.frames = 42;
  o.fixedDt = 1.0 / 60;
  ASSERT_EQ(testing_support::testRuntime().run(run, o, &script), 0);

  // Frames 0 and 1 run no game code; frame 2 only draws the loading text; in frame 3 the
  // start step changes to the title, whose first update is the nested one at factor 0:
  // the press of that frame was a trigger in the outer poll and is only held in the nested.
  std::vector<std::string> expected = {
      "3 x0 decide D cancel -", "4 x1 decide D cancel -",   "5 x1 decide U cancel -",
      "6 x1 decide - cancel -", "7 x1 decide - cancel DTR",
  };
  // Cancel held from frame 7: held time 1 + (frame - 7); repeats at 32, 36 (frames 38, 42 -).
  for (int f = 8; f < 40; ++f) expected.push_back(std::to_string(f) + " x1 decide - cancel " + (f == 38 ? "DR" : "D"));
  expected.push_back("40 x1 decide - cancel U");
  expected.push_back("41 x1 decide - cancel -");
  EXPECT_EQ(seen, expected);

  // One controller step in every host frame that runs game code, the scene change's too.
  ASSERT_EQ(run.steps.size(), 42u);
  for (int f = 2; f < 42; ++f) EXPECT_EQ(run.steps[static_cast<size_t>(f)], f - 1) << "frame " << f;
}

TEST_F(InputFrameTest, StartUpLoadsTheElevenSystemSoundsOfTheDemoGame) {
  const std::string demo = std::string(ORVEL_BINARY_DIR) + "/demo-game";
  ASSERT_TRUE(std::filesystem::is_regular_file(demo + "/assets")) << demo;
  Counting run(
      std::make_unique<Vantor::EntryComponent>(demo, std::vector<std::string>{}, std::make_unique<AppEntry>()));
  host::Options o;
  o.frames = 1;
  o.fixedDt = 1.0 / 60;
  ASSERT_EQ(testing_support::testRuntime().run(run, o), 0);
  ASSERT_NE(AppEntry::game(), nullptr);
  const GameMain::LoadedSe& se = AppEntry::game()->se;
  const int ids[] = {se.decide, se.cancel, se.select, se.buy,       se.item,      se.levelup,
                     se.escape, se.defeat, se.skill,  se.textInput, se.textDelete};
  std::vector<int> seen;
  for (int id : ids) {
    EXPECT_NE(id, -1);
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), id) == seen.end()) << "each its own sound: " << id;
    seen.push_back(id);
  }
  // The master volumes are the project's defaults, out of 100.
  const Common::Rom::GameSettings* gs = AppEntry::game()->catalog->getGameSettings();
  EXPECT_FLOAT_EQ(Audio::getMasterBgmVolume(), static_cast<float>(gs->defaultBgmVolume) / 100.0f);
  EXPECT_FLOAT_EQ(Audio::getMasterSeVolume(), static_cast<float>(gs->defaultSeVolume) / 100.0f);
}

}  // namespace
}  // namespace app_test
