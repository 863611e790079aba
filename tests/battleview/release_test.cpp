// The 2D view's resources and every battle image: all given back by ReleaseImageData.
#include <gtest/gtest.h>

#include "battle/battle_fixture.h"
#include "battleview/battle_makers.h"
#include "battleview/battle_viewer.h"
#include "data/effect.h"
#include "data/window.h"

namespace battle_test {
namespace {

class ReleaseTest : public BattleTest {};

TEST_F(ReleaseTest, EveryImageIsGivenBackAfterTheRelease) {
  auto& face = addFace("aria");
  auto& rom = addHeroRecord("Aria", &face);
  auto& sheet = add<Common::Rom::Icon>("Icons");
  sheet.path = "res/icon/icons.png";
  settings->escapeIcon.guId = sheet.guId;
  auto& frame = add<Common::Rom::Window>("Message");
  frame.path = "res/window/message.png";
  settings->systemGraphics.battleMessage = frame.guId;
  add<Common::Rom::Effect>("Sleep");
  auto& bg = add<Common::Rom::BattleBackground>("Plain");
  bg.path = "res/bg/plain.png";
  Common::GameData::Hero& hero = addMember(rom);
  hero.statusAilments = Common::GameData::Hero::SLEEP;  // an ailment icon from a template
  addMember(addHeroRecord("Bram"));
  const Guid slime = addMonster("Slime", 10).guId;
  const Guid ghost = addMonster("Ghost", 0).guId;
  const Guid bat = addMonster("Bat", 5).guId;

  makeDriver(BattleView::driverMakers());
  ASSERT_NE(dynamic_cast<BattleView::BattleViewer*>(driver->battleViewer.get()), nullptr);
  const int before = imageReferences();
  Common::Rom::Map::BattleSetting setting;
  setting.battleBg = bg.guId;
  start({slime, ghost, slime}, {}, setting);
  // Faces 5, icons 1, pictures 3, background 1, message frame, digits and needle 3, the
  // three list windows' page markers and arrows 6, and the status panels' frame, gauge
  // images and highlight 4; the result screen's gauge images, panel frame, level-up and
  // skill panels 6 (no window of its names here); the battle events' page-wait icon 1.
  EXPECT_EQ(imageReferences(), before + 30);
  EXPECT_EQ(driver->playerData[0]->statusEffectDrawers.size(), 1u);
  for (const auto& [guid, id] : driver->iconTable)
    if (guid == sheet.guId)
      EXPECT_GT(id, 0);
    else
      EXPECT_EQ(id, -1) << "a GUID of no icon sheet";
  driver->addEnemyData(bat, std::nullopt, 1);
  EXPECT_EQ(imageReferences(), before + 30) << "the replaced monster gave its picture back";
  for (int frame = 0; frame < 3; ++frame) {
    driver->Update();
    driver->Draw();
  }
  driver->ReleaseImageData();
  EXPECT_EQ(imageReferences(), before);
  EXPECT_TRUE(driver->playerData.empty());
  EXPECT_EQ(driver->backGroundImageId, -1);
}

}  // namespace
}  // namespace battle_test
