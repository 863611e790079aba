// Map characters drawn on a small map by the host's cameras, against golden pictures: the
// hero's sheet seen by a camera turned 90 degrees, a model character (a map-object graphic)
// tinted in its third pass, and the green box of a model that does not load.
// ORVEL_REGEN_GOLDEN=1 rewrites the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "character_graphics_fixture.h"
#include "data/game_settings.h"
#include "host/gl.h"
#include "host/render3d.h"
#include "host/scene_render.h"
#include "support/camera_frame.h"
#include "support/golden_3d.h"

namespace field_test {
namespace {

using Orvel::Field::MapCharacter;
using VantorMath::Matrix4;
using VantorMath::Vector3;

constexpr int kW = 320, kH = 180;
constexpr float kPi = 3.1415927f;

class CharacterGolden : public CharacterGraphicsTest {
 protected:
  void SetUp() override {
    CharacterGraphicsTest::SetUp();
    Orvel::Common::Rom::GameSettings::IsDivideMapScene = false;
    // A 9 x 9 map of one sand chip; the live map loaded as the field loads it.
    MapChip& sand = addChip(48, 48);
    std::vector<uint8_t> px;
    for (int i = 0; i < 48 * 48; ++i) px.insert(px.end(), {static_cast<uint8_t>(170 + (i * 7) % 30), 150, 110, 255});
    resources.add(sand.path, testing_support::pngBytes(48, 48, px));
    Map& m = addMap(9, 9);
    putChip(m, 0, sand);
    live = std::make_unique<Orvel::Engine::MapData>(catalog);
    Vantor::Coroutine r = live->setRomImpl(&m, false);
    while (!r.done()) r.step();
  }

  // The field camera at yaw degrees about the target, looking down 30 degrees from dist away,
  // the map's pass drawn, then the characters; the host's picture of it.
  std::vector<uint8_t> shoot(float yaw, Vector3 target, float dist, const std::vector<MapCharacter*>& drawn) {
    const VantorMath::Vector4 o = (Matrix4::rotateY(yaw * kPi / 180) * Matrix4::rotateX(-30 * kPi / 180)) *
                                  Vector3(0, 0, dist);
    const Vector3 eye{target.x - o.x, target.y - o.y, target.z + o.z};
    VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
    scn->setViewMatrix(Matrix4::perspectiveFOV(25 * kPi / 180, static_cast<float>(kW) / kH, 1, 100),
                       Matrix4::inverse(Matrix4::lookat(eye, target, {0, 1, 0})));
    live->setShadowCenter(target);
    live->afterViewPositionFixProc(scn);
    for (MapCharacter* c : drawn) c->Update(live.get(), yaw, false);
    live->draw(scn);
    for (MapCharacter* c : drawn) EXPECT_TRUE(c->draw(scn));
    // Cleared to black, as these goldens were drawn.
    return testing_support::drawCameras(host::SceneManager::instance(), testing_support::testRuntime(), kW, kH, 0, 0,
                                        0);
  }
  MapCharacter& standing(const Orvel::Common::Rom::ResourceItem* graphic, int x, int z) {
    MapCharacter& c = character(graphic);
    c.setPosition(static_cast<float>(x), static_cast<float>(z));
    c.y = live->getRoofAdjustedHeight(c.x, c.z, 0);
    return c;
  }
  // How many pixels of the picture are mostly the given channel (0 red, 1 green, 2 blue).
  static int dominant(const std::vector<uint8_t>& px, int channel) {
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
      const int c = px[i + channel], o1 = px[i + (channel + 1) % 3], o2 = px[i + (channel + 2) % 3];
      n += c > o1 + 60 && c > o2 + 60;
    }
    return n;
  }
};

// Facing down, seen by a camera turned a quarter round: the sheet's row 2 (its left-facing
// frames, drawn with a red shirt here) stands on the cell.
TEST_F(CharacterGolden, TheHeroSheetSeenByACameraAtYaw90) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  // Each row of the 3 x 4 sheet its own colour, so the picture tells the row: 0 blue,
  // 1 white, 2 red, 3 yellow; a figure in the middle of each frame, clear around it.
  std::vector<uint8_t> px(144 * 192 * 4, 0);
  const uint8_t rows[4][3] = {{40, 60, 230}, {240, 240, 240}, {230, 40, 40}, {230, 220, 40}};
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 144; ++x) {
      const int fx = x % 48, fy = y % 48;
      if (fx < 14 || fx >= 34 || fy < 6) continue;
      uint8_t* p = &px[(static_cast<size_t>(y) * 144 + x) * 4];
      const uint8_t* c = rows[y / 48];
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
  addFile("res/chr/rows.png", testing_support::pngBytes(144, 192, px));
  MapCharacter& hero = standing(&sheet("res/chr/rows.png"), 4, 4);
  hero.mapHeroSymbol = true;
  auto pic = shoot(90, {4.5f, 1.5f, 4.5f}, 5, {&hero});
  EXPECT_EQ(hero.getMapBillboard()->iY, 2);
  EXPECT_GT(dominant(pic, 0), 200);  // the red row shows
  EXPECT_EQ(dominant(pic, 2), 0);    // the blue one does not
  testing_support::expectGolden(pic, kW, kH, "tests/field/golden/hero_billboard_yaw90.png");
}

// The orange column, tinted blue through its third pass.
TEST_F(CharacterGolden, AModelCharacterWithATint) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  MapCharacter& actor = standing(&item<Orvel::Common::Rom::MapObject>("res/obj/column.gltf"), 4, 4);
  actor.mapHeroSymbol = true;
  actor.useOverrideColor = true;
  actor.ChangeColor(0, 80, 255, 200);
  auto pic = shoot(0, {5, 2, 4.5f}, 8, {&actor});
  testing_support::expectGolden(pic, kW, kH, "tests/field/golden/model_character_tint.png");
}

// A model that does not load: the green box on the character's cell.
TEST_F(CharacterGolden, ThePlaceholderBox) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  MapCharacter& lost = standing(&item<Orvel::Common::Rom::MapObject>("res/obj/none.gltf"), 4, 4);
  ASSERT_NE(lost.mTentativeBox, nullptr);
  auto pic = shoot(30, {4.5f, 1.25f, 4.5f}, 4, {&lost});
  testing_support::expectGolden(pic, kW, kH, "tests/field/golden/placeholder_box.png");
}

}  // namespace
}  // namespace field_test
