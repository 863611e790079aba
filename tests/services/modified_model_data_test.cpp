/*
 * Feeds ModifiedModelData side-file text and checks the settings it keeps: motions after an anim
 * line, per-material values after an mtl line, and one matrix after a preview line. The latest
 * section line decides how the lines below it are read, and unusable lines come back as 1-based
 * numbers in the optional vector. Material names are looked up in the data's model, so the tests
 * that use a real model set it before parsing. init does both steps from a model and its path.
 */
#include "services/modified_model_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model_fixture.h"

namespace {

using Orvel::Engine::ModifiedModelData;
using VantorMath::Matrix4;

// Parses in the constructor with no model set, so a test can go straight from text to results.
struct Read {
  ModifiedModelData data;
  std::vector<int> ignored;
  explicit Read(std::string_view text) { data.parseDef(text, &ignored); }
};

TEST(ModifiedModelDataTest, EmptySettingsAfterConstruction) {
  ModifiedModelData d;
  EXPECT_EQ(d.uspeed.size(), 32u);
  EXPECT_EQ(d.stopanimFrames, std::vector<int>(32, 0));
  EXPECT_EQ(d.stopanimTime, std::vector<float>(32, 0.0f));
  EXPECT_EQ(d.userCount, 0);
  EXPECT_EQ(d.previewMatrix.elements(), Matrix4::identity().elements());
}

TEST(ModifiedModelDataTest, DefPathReplacesOrAppendsTheExtension) {
  EXPECT_EQ(ModifiedModelData::defPath("res/map/tree.gltf"), "res/map/tree.def");
  // The dot in the directory name must not count as an extension, with either kind of slash as
  // separator.
  EXPECT_EQ(ModifiedModelData::defPath("res/a.b/tree"), "res/a.b/tree.def");
  EXPECT_EQ(ModifiedModelData::defPath("res\\a.b\\tree"), "res\\a.b\\tree.def");
}

TEST(ModifiedModelDataTest, MotionLines) {
  Read r("idle 5\nanim\r\nwalk 0 30 loop\nidle  40\nrun x 30\njump 1 2 Loop\nshort\nanim again\nspin 3 4 loop extra");
  ASSERT_EQ(r.data.motions.size(), 5u);
  auto is = [](const ModifiedModelData::MotionInfo& m, const char* name, int s, int e, bool loop) {
    return m.name == name && m.start == s && m.end == e && m.loop == loop;
  };
  EXPECT_TRUE(is(r.data.motions[0], "walk", 0, 30, true));
  EXPECT_TRUE(is(r.data.motions[1], "idle", 40, 40, false));
  EXPECT_TRUE(is(r.data.motions[2], "run", 0, 30, false));
  EXPECT_TRUE(is(r.data.motions[3], "jump", 1, 2, false));  // "Loop" is not "loop"
  // A section line may carry extra words ("anim again"), and so may a motion line after its loop
  // word; neither is reported.
  EXPECT_TRUE(is(r.data.motions[4], "spin", 3, 4, true));
  // The line before any section and the one-word line.
  EXPECT_EQ(r.ignored, (std::vector<int>{1, 7}));
}

TEST(ModifiedModelDataTest, MaterialKeys) {
  // Without a model every material is index 0.
  Read r(
      "mtl\n"                   // 1: not a switch, no section yet
      "mtl Material::leaf\n"    // 2
      "blend modulate\n"        // 3
      "blend multiply\n"        // 4: ignored
      "shader water\n"          // 5
      "shader lava\n"           // 6: the first one counts
      "depthwrite maybe\n"      // 7: unreadable, as if absent
      "depthwrite FALSE\n"      // 8
      "depthwrite true\n"       // 9: not read
      "uscrollspeed 0.25\n"     // 10
      "uscrollspeed 0.5\n"      // 11: the last one counts
      "uscrollspeed 0,75\n"     // 12: unreadable
      "vscrollspeed -1.5e-1\n"  // 13
      "Shader fire\n"           // 14: keys keep their case
      "shader\tfire x\n"        // 15: a tab is part of the word
      "texstopanim 4 2 8\n");   // 16: too short
  EXPECT_EQ(r.data.shader, (std::map<int, std::string>{{0, "water"}}));
  EXPECT_EQ(r.data.depthWrite, (std::map<int, bool>{{0, false}}));
  // Scroll speeds overwrite instead: 0.25, then 0.5, and the unreadable "0,75" leaves 0.5
  // standing.
  EXPECT_FLOAT_EQ(r.data.uspeed[0], 0.5f);
  EXPECT_FLOAT_EQ(r.data.vspeed[0], -0.15f);
  EXPECT_EQ(r.ignored, (std::vector<int>{1, 4, 7, 12, 14, 15, 16}));
}

TEST(ModifiedModelDataTest, FlipBookCellCounts) {
  struct Case {
    const char* line;
    int frames;
    bool ignored;
  };
  // A line that reads properly but holds a zero or negative value switches the flip book off with
  // 0 frames and is not reported. Only a value that cannot be read, such as "x" or 4.5 for a whole
  // number, makes the line ignored.
  const Case cases[] = {
      {"texstopanim 4 2 8 0.1", 8, false},  {"texstopanim 4 0 8 0.1", 0, false},
      {"texstopanim 0 2 8 0.1", 0, false},  {"texstopanim 4 2 8 0", 0, false},
      {"texstopanim 4 2 -8 0.1", 0, false}, {"texstopanim 4 2 8 x", 0, true},
      {"texstopanim 4.5 2 8 0.1", 0, true}, {"texstopanim 4 2 8 0.1 more", 8, false},
  };
  for (const Case& c : cases) {
    Read r(std::string("mtl m\n") + c.line);
    EXPECT_EQ(r.data.stopanimFrames[0], c.frames) << c.line;
    EXPECT_EQ(r.ignored.size(), c.ignored ? 1u : 0u) << c.line;
  }
  // A line that fails on its last value must not store the ones before it or disturb the earlier
  // settings.
  Read r("mtl m\ntexstopanim 4 2 8 0.1\ntexstopanim 4 2 8 bad");
  EXPECT_EQ(r.data.stopanimU[0], 4);
  EXPECT_EQ(r.data.stopanimV[0], 2);
  EXPECT_FLOAT_EQ(r.data.stopanimInterval[0], 0.1f);
}

TEST(ModifiedModelDataTest, PreviewLinesComposeInFileOrder) {
  Read r("preview\noffset 1 2 3\nangle 0 90 0\noffset 0 0 x\nangle 1 2\noffset 0 1 0");
  const float q = std::numbers::pi_v<float> / 2;
  // Each readable line multiplies on the right of what came before, so swapping an offset and an
  // angle would change the result. Angles are in degrees: 90 becomes pi / 2 about Y.
  const Matrix4 want = Matrix4::translate(1, 2, 3) * (Matrix4::rotateX(0) * Matrix4::rotateY(q) * Matrix4::rotateZ(0)) *
                       Matrix4::translate(0, 1, 0);
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(r.data.previewMatrix.elements()[static_cast<size_t>(i)], want.elements()[static_cast<size_t>(i)], 1e-6f)
        << i;
  EXPECT_EQ(r.ignored, (std::vector<int>{4, 5}));
}

class DemoDefTest : public model_test::DemoAssetsTest {};

TEST_F(DemoDefTest, MaterialPrefixIsCutBeforeTheLookup) {
  // The binding's parked template lists no meshes, so every name it is asked for is
  // material 0; the prefixed and the bare name read alike.
  ModifiedModelData d;
  d.model = VantorGfx::ModelData::load(model_test::kObjects + "torch.gltf");
  // All the names lead to material 0, where the first shader wins, so "fire" is the single entry
  // left. A prefixed name resolving elsewhere would add a second entry.
  d.parseDef("mtl Material::FlameMat\nshader fire\nmtl FlameMat\nshader wood\nmtl Material::\nshader x\n");
  EXPECT_EQ(d.shader, (std::map<int, std::string>{{0, "fire"}}));
}

TEST_F(DemoDefTest, EveryDemoSideFileReadsWithNoIgnoredLine) {
  ASSERT_FALSE(defs.empty());
  for (const auto& [path, text] : defs) {
    // Swaps the four characters of the extension for ".gltf" to find the model that the side file
    // belongs to.
    const std::string gltf = path.substr(0, path.size() - 4) + ".gltf";
    ModifiedModelData d;
    d.model = VantorGfx::ModelData::load(gltf);
    std::vector<int> ignored;
    d.parseDef(text, &ignored);
    // front() is reached only when the check fails, and then the vector has an element; the
    // streamed message is not evaluated on success.
    EXPECT_TRUE(ignored.empty()) << path << " line " << ignored.front();
  }
}

TEST_F(DemoDefTest, InitReadsTheSideFileBesideTheModel) {
  ModifiedModelData d;
  d.init(VantorGfx::ModelData::load(model_test::kObjects + "torch.gltf"), model_test::kObjects + "torch.gltf");
  EXPECT_EQ(d.stopanimFrames[0], 8);
  EXPECT_EQ(d.depthWrite, (std::map<int, bool>{{0, false}}));
  ModifiedModelData none;
  // The path argument, not the loaded model, names the side file, so a valid model with a path
  // that has no side file keeps empty settings.
  none.init(VantorGfx::ModelData::load(model_test::kObjects + "sign.gltf"), model_test::kObjects + "nothing.gltf");
  EXPECT_TRUE(none.motions.empty() && none.shader.empty());
}

}  // namespace
