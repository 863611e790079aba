// The frame's way to the VR camera data of the field scene.
#include <gtest/gtest.h>

#include "app/game_main.h"
#include "app_fixture.h"
#include "services/vr_camera_data.h"

namespace app_test {
namespace {

// A field that owns one data object, so the test can compare addresses and tell this field's data
// from any other.
class VrMap : public RecordingMap {
 public:
  using RecordingMap::RecordingMap;
  Orvel::Engine::VrCameraData* GetVrCameraData() override { return &vcd; }
  Orvel::Engine::VrCameraData vcd;
};

TEST_F(FrameTest, TheCurrentVrCameraDataIsTheFieldsOnlyOnTheMap) {
  auto catalog = catalogWith([](Common::Rom::GameSettings&) {});
  // Declared before the game and so destroyed after it: the map made below gets a reference to
  // this journal.
  Journal journal;
  GameMain::SceneMakers makers = recordingMakers(journal);
  makers.map = [&journal](GameMain&) { return std::make_unique<VrMap>(journal); };
  GameMain game(makers);
  game.initialize();
  EXPECT_EQ(game.GetCurrentVrCameraData(), nullptr);  // NONE, and no field yet
  game.DoReset(true, false);
  ASSERT_TRUE(game.mapScene);
  // The cast is unchecked; it holds because makers.map above makes nothing but a VrMap.
  auto& field = static_cast<VrMap&>(*game.mapScene);
  game.ChangeScene(Scenes::TITLE);
  // The field still exists here, so the null comes from the current scene being TITLE and not from
  // a missing map.
  EXPECT_EQ(game.GetCurrentVrCameraData(), nullptr);
  game.ChangeScene(Scenes::MAP);
  EXPECT_EQ(game.GetCurrentVrCameraData(), &field.vcd);
}

TEST_F(FrameTest, AFieldWithoutVrCameraDataGivesNone) {
  auto catalog = catalogWith([](Common::Rom::GameSettings&) {});
  Journal journal;
  GameMain plain(recordingMakers(journal));
  plain.initialize();
  plain.DoReset(true, false);
  plain.ChangeScene(Scenes::MAP);
  // The scene is MAP this time, so the null has to come from the field itself.
  EXPECT_EQ(plain.GetCurrentVrCameraData(), nullptr);
}

}  // namespace
}  // namespace app_test
