/*
 * Checks model import first as data, then as pictures, then through the store that finds models by
 * name. The tests write one generated skinned column to a temporary folder, and importModel turns
 * it into an asset whose nodes, renderers and bones refer to each other by index. Pose combines
 * that node tree with a clip into world matrices, which the drawing test hands to the renderer and
 * compares with golden images and hand-computed colours. ModelStore is one shared instance that
 * works on a borrowed resource source, so its tests set the source before loading and clear it
 * before the source is destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/model_import.h"
#include "host/render3d.h"
#include "scene3d_fixtures.h"
#include "support/golden_3d.h"
#include "support/gltf_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace {

using testing_support::pixelAt;

// Returns the first node with this name, or -1. Clips address their nodes by name, so Pose needs
// this to get from a sampled name to an index.
int nodeIndex(const host::ModelAsset& a, const std::string& name) {
  for (size_t i = 0; i < a.nodes.size(); ++i)
    if (a.nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

TEST(ModelImport, GltfBecomesANodeTreeWithRenderersBonesAndClips) {
  testing_support::TempDir dir;
  const std::string path = dir.file("column.gltf");
  ASSERT_TRUE(testing_support::writeSkinnedColumn(path));
  std::string error;
  auto a = host::importModel(path, &error);
  ASSERT_TRUE(a) << error;
  ASSERT_FALSE(a->nodes.empty());
  EXPECT_EQ(a->nodes[0].name, "column");
  EXPECT_FLOAT_EQ(a->nodes[0].scale.x, 0.01f);
  // The file's root "Root" is the model root's only child.
  ASSERT_EQ(a->nodes[0].children.size(), 1u);
  EXPECT_EQ(a->nodes[static_cast<size_t>(a->nodes[0].children[0])].name, "Root");

  int body = nodeIndex(*a, "Body"), bone0 = nodeIndex(*a, "Bone0"), bone1 = nodeIndex(*a, "Bone1"),
      prop = nodeIndex(*a, "Prop");
  // Checked before the casts to size_t below, where a -1 would become a huge index.
  ASSERT_GE(body, 0);
  ASSERT_GE(bone1, 0);
  ASSERT_GE(prop, 0);
  // Mirrored into the host's space: the prop at glTF x 1.5 stands at -1.5.
  EXPECT_FLOAT_EQ(a->nodes[static_cast<size_t>(prop)].position.x, -1.5f);
  EXPECT_FLOAT_EQ(a->nodes[static_cast<size_t>(bone1)].position.y, 1.0f);

  // A node holds an index into the asset's renderers. For a node without one the index is
  // negative, and at() then throws after the cast instead of reading out of range.
  const auto& br = a->renderers.at(static_cast<size_t>(a->nodes[static_cast<size_t>(body)].renderer));
  EXPECT_TRUE(br.skinned);
  // Bones are node indices, and their order matters: bone b goes with bind pose b, which is why
  // the mesh must have two bind poses as well.
  EXPECT_EQ(br.bones, (std::vector<int>{bone0, bone1}));
  EXPECT_EQ(br.rootBone, bone0);
  ASSERT_EQ(br.materials.size(), 1u);
  EXPECT_EQ(br.materials[0]->name(), "ColumnMat");
  host::Color c = br.materials[0]->getColor("_Color");
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  EXPECT_EQ(br.mesh->vertices().size(), 28u);
  EXPECT_EQ(br.mesh->bindPoses().size(), 2u);
  const auto& pr = a->renderers.at(static_cast<size_t>(a->nodes[static_cast<size_t>(prop)].renderer));
  EXPECT_FALSE(pr.skinned);
  EXPECT_EQ(pr.materials[0]->name(), "PropMat");

  ASSERT_EQ(a->clips.size(), 1u);
  EXPECT_EQ(a->clips[0]->name, "Bend");
  EXPECT_NEAR(a->clips[0]->length, 1.0f, 1e-4f);
}

TEST(ModelImport, MissingOrBrokenFilesSayWhichFile) {
  testing_support::TempDir dir;
  std::string error;
  EXPECT_FALSE(host::importModel(dir.file("none.gltf"), &error));
  EXPECT_NE(error.find("none.gltf"), std::string::npos);
  { std::ofstream(dir.file("bad.gltf")) << "{ not json"; }
  EXPECT_FALSE(host::importModel(dir.file("bad.gltf"), &error));
  EXPECT_NE(error.find("bad.gltf"), std::string::npos);
}

// Node placements of an asset at one clip time, placed at the origin with the binding's x100.
struct Pose {
  // pos, rot, scl and world run parallel to the asset's nodes: entry i belongs to node i. The
  // first three are relative to the parent, world is not.
  std::vector<host::Vec3> pos;
  std::vector<host::Quat> rot;
  std::vector<host::Vec3> scl;
  std::vector<host::Mat4> world;

  // Starts from the placements stored in the asset and lets the clip replace just the parts it
  // animates, so a node with a rotation track alone keeps its position and scale. A null clip
  // gives the rest pose.
  Pose(const host::ModelAsset& a, const host::AnimationClip* clip, float t) {
    for (const auto& n : a.nodes) pos.push_back(n.position), rot.push_back(n.rotation), scl.push_back(n.scale);
    if (clip)
      clip->sample(t, [&](const std::string& node, const host::NodeSample& s) {
        // A clip may name a node that this asset does not have; its sample is dropped.
        int i = nodeIndex(a, node);
        if (i < 0) return;
        if (s.position) pos[static_cast<size_t>(i)] = *s.position;
        if (s.rotation) rot[static_cast<size_t>(i)] = *s.rotation;
        if (s.scale) scl[static_cast<size_t>(i)] = *s.scale;
      });
    // Needs parents to come before their children in the node list, because world[parent] must
    // already be filled. For the root, the scale of 100 cancels the imported 0.01, so Bone1's
    // local height of 1 stays 1 in the world.
    for (size_t i = 0; i < a.nodes.size(); ++i) {
      host::Mat4 local = host::Mat4::trs(pos[i], rot[i], scl[i]);
      world.push_back(a.nodes[i].parent < 0 ? host::Mat4::scale({100, 100, 100}) * local
                                            : world[static_cast<size_t>(a.nodes[i].parent)] * local);
    }
  }
};

TEST(ModelImport, SkinnedColumnPosedAtTwoTimesMatchesGoldens) {
  ASSERT_TRUE(testing_support::testRuntime().isOpen());
  testing_support::TempDir dir;
  const std::string path = dir.file("column.gltf");
  ASSERT_TRUE(testing_support::writeSkinnedColumn(path));
  auto a = host::importModel(path);
  ASSERT_TRUE(a);
  auto terrain = fixtures::terrainGrid();
  // The texture is set on an instance, not on the material that is looked up by name.
  auto ground = host::Material::named("MapMesh")->instantiate();
  ground->setTexture("_MainTex", fixtures::checker());
  host::Renderer3D renderer;
  testing_support::OffscreenTarget target(fixtures::kWidth, fixtures::kHeight);

  auto draw = [&](float t) {
    Pose pose(*a, a->clips[0].get(), t);
    std::vector<std::vector<host::Mat4>> skins;
    // Items keep pointers to elements of skins, and a reallocation would leave the earlier ones
    // dangling. The reserved room is one element per renderer, so it suffices while no skinned
    // renderer is used by more than one node.
    skins.reserve(a->renderers.size());
    std::vector<host::DrawItem> items;
    items.push_back({terrain.get(), 0, ground.get(), host::Mat4::identity()});
    for (size_t n = 0; n < a->nodes.size(); ++n) {
      int ri = a->nodes[n].renderer;
      // Bones and other plain nodes draw nothing, but they still count through their world
      // matrices.
      if (ri < 0) continue;
      const auto& r = a->renderers[static_cast<size_t>(ri)];
      host::DrawItem item{r.mesh.get(), 0, r.materials[0].get(), pose.world[n]};
      if (r.skinned) {
        skins.emplace_back();
        // The right-hand matrix acts first: the bind pose takes a vertex from the mesh into the
        // bone's own space, and the bone's placement at time t then carries it into the world.
        for (size_t b = 0; b < r.bones.size(); ++b)
          skins.back().push_back(pose.world[static_cast<size_t>(r.bones[b])] * r.mesh->bindPoses()[b]);
        item.skin = &skins.back();
      }
      items.push_back(item);
    }
    target.clear(fixtures::kSky[0], fixtures::kSky[1], fixtures::kSky[2]);
    host::DirectionalLight light = fixtures::light();
    EXPECT_TRUE(renderer.render(fixtures::camera(), &light, fixtures::environment(), items, target.width(),
                                target.height(), target.framebuffer()));
    return target.pixels();
  };
  // Finds the pixel through the same camera the picture was drawn with, so the checks below can
  // name points in the world.
  auto at = [](const std::vector<uint8_t>& px, host::Vec3 p) {
    int x = 0, y = 0;
    EXPECT_TRUE(fixtures::project(fixtures::camera(), p, x, y));
    return pixelAt(px, fixtures::kWidth, x, y);
  };

  auto straight = draw(0);
  testing_support::expectGolden(straight, fixtures::kWidth, fixtures::kHeight, "tests/host/golden/skinned_t0.png");
  auto bent = draw(1.0f);
  testing_support::expectGolden(bent, fixtures::kWidth, fixtures::kHeight, "tests/host/golden/skinned_t1.png");

  // The column's front face (normal -z): (1, 0.5, 0.1) x (0.5 + 0.5 x 0.383) = x 0.6915.
  auto front = at(straight, {0, 1.6f, -0.2f});
  // 0.6915 x 255 is 176.3, half of that is 88.2, and a tenth is 17.6, which rounds to 18. The
  // tolerance of 1 leaves room for rounding differences between drivers.
  EXPECT_NEAR(front[0], 176, 1);
  EXPECT_NEAR(front[1], 88, 1);
  EXPECT_NEAR(front[2], 18, 1);
  // Bent by 90 degrees, the upper half lies along +x at height 1 (the x mirror turns the
  // file's bend to -x into +x): where the top was there is no column any more...
  auto gone = at(bent, {0, 1.8f, -0.2f});
  EXPECT_NE(gone[0], 176);
  // ...and at (0.8, 1, -0.2) its front face shows, lit the same way.
  auto moved = at(bent, {0.8f, 1.0f, -0.2f});
  EXPECT_NEAR(moved[0], 176, 1);
  EXPECT_NEAR(moved[1], 88, 1);
  EXPECT_NEAR(moved[2], 18, 1);
}

}  // namespace

#include "host/model_store.h"

namespace {

TEST(ModelStore, FindsModelsByResourceNameOnceAndRemembersFailures) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "res" / "chr");
  ASSERT_TRUE(testing_support::writeSkinnedColumn(dir.file("res/chr/hero.gltf")));
  { std::ofstream(dir.file("res/chr/notes.txt")) << "not a model"; }
  host::PackagedResources res(dir.path());
  host::ModelStore& store = host::ModelStore::instance();
  // The store outlives this test while res is a local object, so the pointer is taken back at the
  // end.
  store.setResources(&res);
  auto a = store.load("res/chr/hero");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "hero");
  // Compares the returned pointers, not the contents: a second load must hand out the existing
  // asset. The next check asks the same of the name without its extension.
  EXPECT_EQ(store.load("res/chr/hero.gltf"), store.load("res/chr/hero.gltf"));
  EXPECT_EQ(store.load("res/chr/hero"), a);  // the same import
  EXPECT_EQ(store.loadClips("res/chr/hero").size(), 1u);
  std::string error;
  EXPECT_FALSE(store.load("res/chr/villain", &error));
  EXPECT_NE(error.find("res/chr/villain"), std::string::npos);
  // notes.txt does exist under this name, so finding a file is not enough; it has to be a model.
  // The name after it climbs out of the resource folder.
  EXPECT_FALSE(store.load("res/chr/notes", &error));
  EXPECT_FALSE(store.load("../outside", &error));
  // A model that cannot be loaded gives an empty clip list, so callers can loop over the result
  // without a check.
  EXPECT_TRUE(store.loadClips("res/chr/villain").empty());
  store.setResources(nullptr);
}

}  // namespace

namespace {

TEST(ModelStore, ModelsHeldInMemoryLoadByName) {
  testing_support::TempDir dir;
  ASSERT_TRUE(testing_support::writeSkinnedColumn(dir.file("c.gltf")));
  std::ifstream in(dir.file("c.gltf"), std::ios::binary);
  // istreambuf_iterator takes the bytes as they are, whereas istream_iterator would skip
  // whitespace. The extra parentheses keep the line from being read as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  host::MemoryResources mem;
  mem.add("res/chr/mem.gltf", bytes);
  host::ModelStore& store = host::ModelStore::instance();
  store.setResources(&mem);
  std::string error;
  auto a = store.load("res/chr/mem", &error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->name, "mem");
  EXPECT_EQ(a->clips.size(), 1u);
  // This is not valid JSON, so the import fails, and the error has to name the resource although
  // no file path exists.
  mem.add("res/chr/junk.gltf", std::string_view("{ broken"));
  EXPECT_FALSE(store.load("res/chr/junk.gltf", &error));
  EXPECT_NE(error.find("junk"), std::string::npos);
  store.setResources(nullptr);
}

}  // namespace
