// GameMain's state report (--state): the frame's own members, then those of every state
// source in the order they were added.
#include <gtest/gtest.h>

#include "app/game_main.h"
#include "app/state_source.h"
#include "app_fixture.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "support/json_value.h"

namespace app_test {
namespace {

class NamedSource : public Orvel::Engine::StateSource {
 public:
  explicit NamedSource(std::string name) : name_(std::move(name)) {}
  void writeState(Common::JsonWriter& json) const override {
    json.key(name_);
    json.integer(7);
  }

 private:
  std::string name_;
};

class StateReportTest : public FrameTest {};

TEST_F(StateReportTest, TheFrameWritesSceneFrameAndPlayThenEverySourceInOrder) {
  auto catalog = catalogWith([](Common::Rom::GameSettings&) {});
  Journal journal;
  GameMain game(recordingMakers(journal));
  // Before initialisation there is no play data.
  auto bare = testing_support::parseJson(game.stateJson(0));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->keys(), (std::vector<std::string>{"scene", "frame", "play", "audio"}));
  EXPECT_EQ((*bare)["scene"].text, "NONE");
  EXPECT_TRUE((*bare)["play"].isNull());
  // Nothing plays.
  EXPECT_EQ((*bare)["audio"].keys(), (std::vector<std::string>{"bgm", "bgs", "tasks"}));
  EXPECT_TRUE((*bare)["audio"]["bgm"].isNull());
  EXPECT_TRUE((*bare)["audio"]["bgs"].isNull());
  EXPECT_TRUE((*bare)["audio"]["tasks"].items.empty());
  // Named tasks show by name, in list order; unnamed ones are left out.
  game.pushTask("Fanfare", [] { return true; });
  game.pushTask([] { return true; });
  game.pushTask("Other", [] { return true; });
  const auto tasks = testing_support::parseJson(game.stateJson(0));
  ASSERT_TRUE(tasks);
  ASSERT_EQ((*tasks)["audio"]["tasks"].items.size(), 2u);
  EXPECT_EQ((*tasks)["audio"]["tasks"][0].text, "Fanfare");
  EXPECT_EQ((*tasks)["audio"]["tasks"][1].text, "Other");
  game.clearTask("Fanfare");
  game.clearTask("Other");
  game.clearTask("");

  game.initialize();
  game.data->party->money = 1234;
  NamedSource field("field"), windows("windows");
  game.addStateSource(&field);
  game.addStateSource(&windows);
  game.addStateSource(&field);  // a second add changes nothing
  auto report = testing_support::parseJson(game.stateJson(41));
  ASSERT_TRUE(report) << game.stateJson(41);
  EXPECT_EQ(report->keys(), (std::vector<std::string>{"scene", "frame", "play", "audio", "field", "windows"}));
  EXPECT_EQ((*report)["frame"].number, 41);
  EXPECT_EQ((*report)["play"].keys(), (std::vector<std::string>{"party", "system", "start"}));
  EXPECT_EQ((*report)["play"]["party"]["money"].number, 1234);

  game.removeStateSource(&field);
  game.removeStateSource(&field);  // not there any more: nothing
  report = testing_support::parseJson(game.stateJson(42));
  ASSERT_TRUE(report);
  EXPECT_EQ(report->keys(), (std::vector<std::string>{"scene", "frame", "play", "audio", "windows"}));
}

}  // namespace
}  // namespace app_test
