#include "map/chip_set_info.h"

#include <gtest/gtest.h>

#include "map_test_fixture.h"

namespace {

using Orvel::Engine::ChipSetInfo;
using Vec2 = VantorMath::Vector2;

class ChipAtlasTest : public testing_support::MapTest {};

void expectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-6f);
  EXPECT_NEAR(got.y, want.y, 1e-6f);
}

TEST_F(ChipAtlasTest, EmptyPalettesGiveABlank256Square) {
  Map& m = addMap(4, 4);
  auto& d = show(m);
  EXPECT_EQ(d.maptexture->getWidth(), 256);
  EXPECT_EQ(d.maptexture->getHeight(), 256);
  EXPECT_TRUE(d.chipSetInfo.chipVariations.empty());
  EXPECT_TRUE(d.chipSetInfo.stairVariations.empty());
}

TEST_F(ChipAtlasTest, HeightGrowsBy64PerTenFrames) {
  struct Case {
    int frames, height;
  };
  for (Case c : {Case{10, 64}, Case{11, 128}, Case{20, 128}, Case{21, 192}}) {
    Map& m = addMap(2, 2);
    // All but one frame on a terrain chip, the last on a stair chip (they share the count).
    putChip(m, 0, addChip(48, 48 * (c.frames - 1)));
    putChip(m, 0, addChip(48, 48, MapChip::ChipType::STAIR_OR_SLOPE));
    auto& d = show(m);
    EXPECT_EQ(d.maptexture->getWidth(), 512) << c.frames;
    EXPECT_EQ(d.maptexture->getHeight(), c.height) << c.frames;
    // Ten frames a row, the stair's frame right after the chip's.
    const int last = c.frames - 1;
    ASSERT_EQ(d.chipSetInfo.stairVariations.size(), 1u);
    ASSERT_EQ(d.chipSetInfo.stairVariations[0].uvlist.size(), 1u);
    EXPECT_EQ(d.chipSetInfo.stairVariations[0].uvlist[0].x, 48.0f * static_cast<float>(last % 10));
    EXPECT_EQ(d.chipSetInfo.stairVariations[0].uvlist[0].y, 48.0f * static_cast<float>(last / 10));
  }
}

TEST_F(ChipAtlasTest, AnImageContinuesOnTheNextRowAfterX432) {
  Map& m = addMap(2, 2);
  putChip(m, 0, addChip(48, 48 * 9));
  MapChip& tall = addChip(48, 144);
  putChip(m, 1, tall);
  auto& d = show(m);
  const auto& uv = d.chipSetInfo.chipVariations[1].uvlist;
  ASSERT_EQ(uv.size(), 3u);
  EXPECT_EQ(uv[0].x, 432);
  EXPECT_EQ(uv[0].y, 0);
  EXPECT_EQ(uv[1].x, 0);
  EXPECT_EQ(uv[1].y, 48);
  EXPECT_EQ(uv[2].x, 48);
  EXPECT_EQ(uv[2].y, 48);
  // Frame 1 of the tall image is its rows 48 to 95 (green counts image rows from the top).
  EXPECT_EQ(atlasPixel(0, 48).g, 48);
  EXPECT_EQ(atlasPixel(47, 95).g, 95);
  EXPECT_EQ(atlasPixel(47, 95).r, 47);
  EXPECT_EQ(atlasPixel(432, 0).b, 2);
  // The columns past x = 480 stay blank.
  EXPECT_EQ(atlasPixel(490, 10).a, 0);
}

TEST_F(ChipAtlasTest, PartialFramesAndWideOrNarrowImages) {
  Map& m = addMap(2, 2);
  putChip(m, 0, addChip(48, 100));  // 2 frames: rows 4..51 and 52..99
  putChip(m, 1, addChip(96, 48));   // its left 48 columns only
  putChip(m, 2, addChip(20, 48));   // columns 20..47 transparent
  auto& d = show(m);
  ASSERT_EQ(d.chipSetInfo.chipVariations[0].uvlist.size(), 2u);
  EXPECT_EQ(atlasPixel(0, 0).g, 4);
  EXPECT_EQ(atlasPixel(0, 47).g, 51);
  EXPECT_EQ(atlasPixel(48, 0).g, 52);
  EXPECT_EQ(atlasPixel(48, 47).g, 99);
  // The wide image at x = 96: its column 47 is the last one copied.
  EXPECT_EQ(atlasPixel(96 + 47, 5).r, 47);
  EXPECT_EQ(atlasPixel(96 + 47, 5).b, 2);
  // The narrow image at x = 144.
  EXPECT_EQ(atlasPixel(144 + 19, 5).r, 19);
  EXPECT_EQ(atlasPixel(144 + 19, 5).a, 255);
  EXPECT_EQ(atlasPixel(144 + 20, 5).a, 0);
  EXPECT_EQ(atlasPixel(144 + 47, 47).a, 0);
}

TEST_F(ChipAtlasTest, FrameCornersAndHeights) {
  Map& m = addMap(2, 2);
  putChip(m, 0, addChip(48, 144));
  auto& d = show(m);
  ASSERT_EQ(d.maptexture->getHeight(), 64);
  expectNear(d.getTerrainTexCoordTopLeft(0, 0), {0.1f / 512, 1 - 0.1f / 64});
  expectNear(d.getTerrainTexCoordBottomRight(0, 0), {47.9f / 512, (64 - 47.9f) / 64});
  // Height 5 on three frames takes the last (at x = 96); -1 and unknown keys give (0, 0).
  expectNear(d.getTerrainTexCoordTopLeft(0, 5), {96.1f / 512, 1 - 0.1f / 64});
  expectNear(d.getTerrainTexCoordTopLeft(0, -1), {0, 0});
  expectNear(d.getTerrainTexCoordBottomRight(0, -1), {0, 0});
  expectNear(d.getTerrainTexCoordTopLeft(7, 0), {0, 0});
}

TEST_F(ChipAtlasTest, AGuidUnderTwoKeysAnswersOnlyUnderItsFirst) {
  Map& m = addMap(2, 2);
  MapChip& chip = addChip(48, 48);
  chip.liquid = true;
  chip.walkable = false;
  putChip(m, 0, chip);
  putChip(m, 1, chip);
  auto& d = show(m);
  EXPECT_EQ(d.getTerrainInfo(0), &chip);
  EXPECT_TRUE(d.getTerrainLiquidArea(0));
  EXPECT_FALSE(d.getTerrainWalkable(0));
  EXPECT_EQ(d.getTerrainInfo(1), nullptr);
  EXPECT_FALSE(d.getTerrainLiquidArea(1));
  EXPECT_TRUE(d.getTerrainWalkable(1));
  EXPECT_FALSE(d.getTerrainSquareShape(1));
  expectNear(d.getTerrainTexCoordTopLeft(1, 0), {0, 0});
}

TEST_F(ChipAtlasTest, WaveChipsAnswerOnlyTheWaveLookups) {
  Map& m = addMap(2, 2);
  MapChip& wave = addChip(48, 48);
  wave.wave = true;
  putChip(m, 0, wave);
  auto& d = show(m);
  EXPECT_EQ(d.getTerrainInfo(0), nullptr);
  expectNear(d.getTerrainTexCoordTopLeft(0, 0), {0, 0});
  expectNear(d.getWaveTexCoordTopLeft(0), {1.0f / 512, 1 - 1.0f / 64});
  expectNear(d.getWaveTexCoordBottomRight(0), {47.0f / 512, 1 - 47.0f / 64});
  EXPECT_EQ(d.chipSetInfo.getInfo(0), &wave);
  // The representative colour skips wave chips.
  EXPECT_EQ(d.chipSetInfo.getTerrainReplesentativeColor(wave.guId).r, 128.0f / 255.0f);
}

TEST_F(ChipAtlasTest, RepresentativeColourIsTheTopRightPixel) {
  Map& m = addMap(2, 2);
  MapChip& chip = addChip(30, 48);
  putChip(m, 0, chip);
  auto& d = show(m);
  // Top-right pixel: red = column 29, green = row 0, blue = chip number 1.
  auto c = d.chipSetInfo.getTerrainReplesentativeColor(chip.guId);
  EXPECT_FLOAT_EQ(c.r, 29.0f / 255);
  EXPECT_FLOAT_EQ(c.g, 0);
  EXPECT_FLOAT_EQ(c.b, 1.0f / 255);
  EXPECT_FLOAT_EQ(c.a, 1);
}

TEST_F(ChipAtlasTest, AutoAddTakesTheSmallestFreeKeyAndRebuilds) {
  Map& m = addMap(20, 20);
  for (int key : {0, 1, 3}) putChip(m, key, addChip(48, 48));
  MapChip& added = addChip(48, 96);
  auto& d = show(m);
  EXPECT_EQ(d.getChipIndex(&added, false), -1);
  EXPECT_EQ(d.getChipIndex(nullptr, true), -1);
  EXPECT_EQ(d.getChipIndex(&added, true), 2);
  EXPECT_EQ(*m.chipList.find(2), added.guId);
  ASSERT_EQ(d.chipSetInfo.chipVariations.size(), 4u);
  // Palette order keeps the new entry last: its frames follow the three others.
  EXPECT_EQ(d.chipSetInfo.chipVariations[3].index, 2);
  EXPECT_EQ(d.chipSetInfo.chipVariations[3].uvlist[0].x, 144);
  // The geometry was rebuilt: every cluster holds a valid list.
  for (int iz = 0; iz < d.clusterRows(); ++iz)
    for (int ix = 0; ix < d.clusterColumns(); ++ix) EXPECT_FALSE(d.getCluster(ix, iz)->isGeomInvalid());
  EXPECT_EQ(d.getChipIndex(&added, true), 2);
}

TEST_F(ChipAtlasTest, PalettesWithoutAWholeFrameOrBeyondTheTextureLimit) {
  Map& m = addMap(2, 2);
  putChip(m, 0, addChip(48, 20));
  putChip(m, 1, addChip(0, 0));  // missing image: 1 x 1 placeholder, no frames
  {
    auto& d = show(m);
    EXPECT_EQ(d.maptexture->getWidth(), 512);
    EXPECT_EQ(d.maptexture->getHeight(), 64);
    expectNear(d.getTerrainTexCoordTopLeft(1, 0), {0, 0});
  }
  // The atlas is cut at the host's largest texture; frames past it have no place.
  ChipSetInfo::sMaxTextureSize = 64;
  Map& big = addMap(2, 2);
  putChip(big, 0, addChip(48, 48 * 9));
  MapChip& cut = addChip(48, 48 * 2);
  putChip(big, 1, cut);
  Orvel::Common::ConsoleLog::Capture capture;
  auto& d = show(big);
  EXPECT_EQ(d.maptexture->getHeight(), 64);
  EXPECT_EQ(d.chipSetInfo.chipVariations[1].uvlist.size(), 1u);
  expectNear(d.getTerrainTexCoordTopLeft(1, 0), {432.1f / 512, 1 - 0.1f / 64});
  expectNear(d.getTerrainTexCoordTopLeft(1, 1), {0, 0});
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_NE(capture.lines()[0].find(cut.name), std::string::npos);
}

}  // namespace
