// The demo game's maps: chips, stairs, map object models with their side files, the sky dome,
// the weather particle files and the five map records.
#include "content_maps.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "art.h"
#include "content_resources.h"
#include "content_rules.h"
#include "data/binary_writer.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/map_object.h"
#include "data/model_resources.h"
#include "gltf_writer.h"

namespace demo_game {

using namespace Orvel::Common;
using Rom::Map;

std::string maps::object(const std::string& id) { return "res/mapobject/" + id; }

const char* const kWeatherFiles[6] = {"ef001_Rain.ptcl", "ef002_Snow.ptcl",     "ef010_Storm.ptcl",
                                      "ef014_Mist.ptcl", "ef015_ColdWind.ptcl", "ef012_Paper.ptcl"};

namespace {

// ---------------------------------------------------------------- chips

// Palette keys, the same on every map.
enum Key : int { kGrass = 1, kDirt, kStone, kSand, kBrick, kRock, kShallow, kSea };
enum StairKey : int { kSteps = 1, kSlope };

struct ChipDef {
  const char* id;
  const char* file;  // the editor's file name: number, name, attribute marks
  Terrain kind;
  int key;
};
// Marks: "_sq" square shape, "_uw" not walkable, "_lq" liquid, "_wv" wave.
const ChipDef kChips[] = {
    {"grass", "01_grass", Terrain::Grass, kGrass},
    {"dirt", "02_dirt", Terrain::Dirt, kDirt},
    {"stone", "03_path", Terrain::Stone, kStone},
    {"sand", "04_sand", Terrain::Sand, kSand},
    {"brick", "05_brick_sq", Terrain::Brick, kBrick},
    {"rock", "06_rock_uw", Terrain::Rock, kRock},
    {"shallow", "07_shallows_lq", Terrain::Shallow, kShallow},
    {"sea", "08_sea_lq_uw", Terrain::Sea, kSea},
    // The wave chip is listed by no map: a cell keyed to it would have no terrain chip.
    {"wave", "09_wave_wv_uw", Terrain::Wave, 0},
};

Guid chipGuid(const char* id) { return stableGuid(res::chip(id)); }

void addChips(Content& content, RecordFile& file) {
  for (const ChipDef& def : kChips) {
    const std::string path = std::string("res/map/terrain/") + def.file + ".png";
    addAsset(content, path, terrainChip(def.kind).png());
    auto& chip = addRecord<Rom::MapChip>(file, res::chip(def.id), "", path);
    chip.getChipInfo();  // the attributes and the name the file name spells
  }
  const std::pair<const char*, const char*> stairs[] = {{"steps", "01_steps_st"}, {"slope", "02_slope_sl"}};
  for (const auto& [id, name] : stairs) {
    const std::string path = std::string("res/map/stair/") + name + ".png";
    addAsset(content, path, stairChip(std::string_view(id) == "slope").png());
    addRecord<Rom::MapChip>(file, res::chip(id), "", path).getChipInfo();
  }
}

// ---------------------------------------------------------------- models

// One piece of a model: a mesh with one material, under its own node.
struct Piece {
  Piece(std::string n, int m) : name(std::move(n)), material(m) {}
  std::string name;
  int material = 0;
  std::array<float, 3> at{0, 0, 0};  // the node's translation
  std::vector<float> pos, nor, uv;
  std::vector<std::uint16_t> idx;

  void quad(std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c, std::array<float, 3> d,
            std::array<float, 3> n, float u1 = 1, float v1 = 1) {
    const auto base = static_cast<std::uint16_t>(pos.size() / 3);
    const std::array<float, 2> uvs[4] = {{0, v1}, {u1, v1}, {u1, 0}, {0, 0}};
    const std::array<float, 3>* corners[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
      pos.insert(pos.end(), corners[i]->begin(), corners[i]->end());
      nor.insert(nor.end(), n.begin(), n.end());
      uv.insert(uv.end(), uvs[i].begin(), uvs[i].end());
    }
    idx.insert(idx.end(), {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), base,
                           static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
  }
  void tri(std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c, std::array<float, 3> n) {
    const auto base = static_cast<std::uint16_t>(pos.size() / 3);
    for (const auto* p : {&a, &b, &c}) {
      pos.insert(pos.end(), p->begin(), p->end());
      nor.insert(nor.end(), n.begin(), n.end());
      uv.insert(uv.end(), {0.5f, 0.5f});
    }
    idx.insert(idx.end(), {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2)});
  }
  // An axis-aligned box, faces outward (counter-clockwise seen from outside).
  void box(float x0, float y0, float z0, float x1, float y1, float z1) {
    quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1});
    quad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {0, 0, -1});
    quad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {1, 0, 0});
    quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0});
    quad({x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, {0, 1, 0});
    quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});
  }
};

struct Material {
  Material(std::string n, std::array<float, 4> c, std::vector<std::uint8_t> texture = {}, bool blended = false)
      : name(std::move(n)), color(c), png(std::move(texture)), blend(blended) {}
  std::string name;
  std::array<float, 4> color{1, 1, 1, 1};
  std::vector<std::uint8_t> png;  // a texture, or none
  bool blend = false;
};

// One animation clip turning or scaling one piece.
struct Clip {
  std::string name;
  std::size_t piece = 0;
  std::string path;  // "rotation" or "scale"
  std::vector<float> times, values;
};

std::string num(float v) {
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::vector<std::uint8_t> gltf(const std::vector<Piece>& pieces, const std::vector<Material>& mats,
                               const std::vector<Clip>& clips = {}) {
  orvel_tools::GltfWriter w;
  // The pieces are the scene's own nodes, in order, with no wrapping node: the player counts
  // an instance's meshes on its descendants, so the first piece is mesh 0, the one whose
  // texture the side file scrolls or flips.
  std::string nodes, meshes, materials, images, textures, anims, sceneNodes;
  for (std::size_t i = 0; i < pieces.size(); ++i) sceneNodes += (i ? "," : "") + std::to_string(i);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (std::size_t k = 0; k < p.pos.size(); ++k) {
      lo[k % 3] = std::min(lo[k % 3], p.pos[k]);
      hi[k % 3] = std::max(hi[k % 3], p.pos[k]);
    }
    const std::string bounds = "\"min\":[" + num(lo[0]) + "," + num(lo[1]) + "," + num(lo[2]) + "],\"max\":[" +
                               num(hi[0]) + "," + num(hi[1]) + "," + num(hi[2]) + "]";
    const int aPos = w.floats(p.pos, "VEC3", 3, bounds), aNor = w.floats(p.nor, "VEC3", 3),
              aUv = w.floats(p.uv, "VEC2", 2), aIdx = w.ushorts(p.idx, "SCALAR", 1);
    nodes += std::string(i ? "," : "") + "{\"name\":\"" + p.name + "\",\"mesh\":" + std::to_string(i) +
             ",\"translation\":[" + num(p.at[0]) + "," + num(p.at[1]) + "," + num(p.at[2]) + "]}";
    meshes += std::string(i ? "," : "") + "{\"name\":\"" + p.name + "Mesh\",\"primitives\":[{\"attributes\":{" +
              "\"POSITION\":" + std::to_string(aPos) + ",\"NORMAL\":" + std::to_string(aNor) +
              ",\"TEXCOORD_0\":" + std::to_string(aUv) + "},\"indices\":" + std::to_string(aIdx) +
              ",\"material\":" + std::to_string(p.material) + "}]}";
  }
  int textureCount = 0;
  for (std::size_t i = 0; i < mats.size(); ++i) {
    const Material& m = mats[i];
    std::string pbr = "\"baseColorFactor\":[" + num(m.color[0]) + "," + num(m.color[1]) + "," + num(m.color[2]) + "," +
                      num(m.color[3]) + "],\"metallicFactor\":0";
    if (!m.png.empty()) {
      images += std::string(textureCount ? "," : "") + "{\"uri\":\"" + orvel_tools::GltfWriter::pngUri(m.png) + "\"}";
      textures += std::string(textureCount ? "," : "") + "{\"source\":" + std::to_string(textureCount) + "}";
      pbr += ",\"baseColorTexture\":{\"index\":" + std::to_string(textureCount) + "}";
      ++textureCount;
    }
    materials += std::string(i ? "," : "") + "{\"name\":\"" + m.name + "\",\"pbrMetallicRoughness\":{" + pbr + "}" +
                 (m.blend ? ",\"alphaMode\":\"BLEND\"" : "") + "}";
  }
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const Clip& c = clips[i];
    const int aT = w.floats(c.times, "SCALAR", 1,
                            "\"min\":[" + num(c.times.front()) + "],\"max\":[" + num(c.times.back()) + "]");
    const bool rot = c.path == "rotation";
    const int aV = w.floats(c.values, rot ? "VEC4" : "VEC3", rot ? 4 : 3);
    anims += std::string(i ? "," : "") + "{\"name\":\"" + c.name +
             "\",\"channels\":[{\"sampler\":0,\"target\":" + "{\"node\":" + std::to_string(c.piece) + ",\"path\":\"" +
             c.path + "\"}}],\"samplers\":[{\"input\":" + std::to_string(aT) + ",\"output\":" + std::to_string(aV) +
             ",\"interpolation\":\"LINEAR\"}]}";
  }
  std::string members = "\"scene\":0,\"scenes\":[{\"nodes\":[" + sceneNodes + "]}],\"nodes\":[" + nodes +
                        "],\"meshes\":[" + meshes + "],\"materials\":[" + materials + "]";
  if (textureCount) members += ",\"images\":[" + images + "],\"textures\":[" + textures + "]";
  if (!clips.empty()) members += ",\"animations\":[" + anims + "]";
  const std::string text = w.json(members);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// A map object's collision: cells at offsets (dx, dz) from the anchor, with their height.
struct Cell {
  int dx, dz, height;
  bool roof;
};

struct ObjectDef {
  const char* id;
  const char* name;
  int half;  // the collision map's half size
  std::vector<Cell> cells;
  bool animated, billboard, foothold;
  std::function<std::vector<std::uint8_t>()> model;
  const char* def;  // the side file
};

// A rotation about z as a quaternion (angle in radians).
std::array<float, 4> aboutZ(float a) { return {0, 0, std::sin(a / 2), std::cos(a / 2)}; }

std::vector<std::uint8_t> houseModel() {
  Piece walls{"Walls", 0}, roof{"Roof", 1}, door{"Door", 2};
  walls.box(-1.4f, 0, -1.4f, 1.4f, 2.0f, 1.4f);
  // A gable roof over the three cells, ridge along x.
  roof.quad({-1.6f, 2.0f, 1.6f}, {1.6f, 2.0f, 1.6f}, {1.6f, 3.0f, 0}, {-1.6f, 3.0f, 0}, {0, 0.85f, 0.53f});
  roof.quad({1.6f, 2.0f, -1.6f}, {-1.6f, 2.0f, -1.6f}, {-1.6f, 3.0f, 0}, {1.6f, 3.0f, 0}, {0, 0.85f, -0.53f});
  roof.tri({1.4f, 2.0f, 1.4f}, {1.4f, 2.0f, -1.4f}, {1.4f, 3.0f, 0}, {1, 0, 0});
  roof.tri({-1.4f, 2.0f, -1.4f}, {-1.4f, 2.0f, 1.4f}, {-1.4f, 3.0f, 0}, {-1, 0, 0});
  door.box(-0.3f, 0, 1.4f, 0.3f, 1.1f, 1.45f);
  return gltf({walls, roof, door}, {{"WallMat", {0.92f, 0.86f, 0.72f, 1}},
                                    {"RoofMat", {0.7f, 0.24f, 0.18f, 1}},
                                    {"DoorMat", {0.45f, 0.3f, 0.18f, 1}}});
}

std::vector<std::uint8_t> treeModel() {
  Piece trunk{"Trunk", 0}, crown{"Crown", 1};
  trunk.box(-0.12f, 0, -0.12f, 0.12f, 0.9f, 0.12f);
  crown.box(-0.45f, 0.8f, -0.45f, 0.45f, 1.7f, 0.45f);
  crown.box(-0.3f, 1.7f, -0.3f, 0.3f, 2.1f, 0.3f);
  return gltf({trunk, crown}, {{"BarkMat", {0.45f, 0.3f, 0.18f, 1}}, {"LeafMat", {0.2f, 0.55f, 0.22f, 1}}});
}

std::vector<std::uint8_t> fenceModel() {
  Piece f{"Fence", 0};
  for (float x : {-1.4f, -0.5f, 0.5f, 1.4f}) f.box(x - 0.06f, 0, -0.06f, x + 0.06f, 0.8f, 0.06f);
  f.box(-1.5f, 0.5f, -0.04f, 1.5f, 0.62f, 0.04f);
  f.box(-1.5f, 0.2f, -0.04f, 1.5f, 0.32f, 0.04f);
  return gltf({f}, {{"FenceMat", {0.62f, 0.46f, 0.3f, 1}}});
}

std::vector<std::uint8_t> bridgeModel() {
  Piece deck{"Deck", 0}, rails{"Rails", 0};
  deck.box(-1.5f, 0.85f, -0.5f, 2.5f, 1.0f, 0.5f);
  rails.box(-1.5f, 1.0f, -0.5f, 2.5f, 1.4f, -0.42f);
  rails.box(-1.5f, 1.0f, 0.42f, 2.5f, 1.4f, 0.5f);
  return gltf({deck, rails}, {{"PlankMat", {0.55f, 0.38f, 0.22f, 1}}});
}

std::vector<std::uint8_t> windmillModel() {
  Piece tower{"Tower", 0}, blades{"Blades", 1};
  tower.box(-0.8f, 0, -0.8f, 0.8f, 3.6f, 0.8f);
  blades.at = {0, 3.0f, 0.9f};
  blades.box(-0.12f, -1.8f, -0.05f, 0.12f, 1.8f, 0.05f);
  blades.box(-1.8f, -0.12f, -0.05f, 1.8f, 0.12f, 0.05f);
  Clip spin{"spin", 1, "rotation", {0, 1, 2, 3, 4}, {}};
  for (int k = 0; k < 5; ++k) {
    auto q = aboutZ(static_cast<float>(k) * std::numbers::pi_v<float> / 2);
    spin.values.insert(spin.values.end(), q.begin(), q.end());
  }
  return gltf({tower, blades}, {{"StoneMat", {0.8f, 0.78f, 0.72f, 1}}, {"SailMat", {0.95f, 0.93f, 0.88f, 1}}}, {spin});
}

std::vector<std::uint8_t> lampModel() {
  Piece post{"Post", 0}, glow{"Glow", 1};
  post.box(-0.06f, 0, -0.06f, 0.06f, 1.8f, 0.06f);
  glow.at = {0, 1.9f, 0};
  glow.box(-0.15f, -0.15f, -0.15f, 0.15f, 0.15f, 0.15f);
  // "idle": the lamp is dark (its glow shrunk away); "lightON": the glow shows and breathes.
  Clip idle{"idle", 1, "scale", {0, 1}, {0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f}};
  Clip on{"lightON", 1, "scale", {0, 0.5f, 1}, {1, 1, 1, 1.2f, 1.2f, 1.2f, 1, 1, 1}};
  return gltf({post, glow}, {{"IronMat", {0.2f, 0.2f, 0.22f, 1}}, {"LightMat", {1, 0.9f, 0.5f, 1}}}, {idle, on});
}

std::vector<std::uint8_t> signModel() {
  Piece face{"Sign", 0};
  face.quad({-0.6f, 0.5f, 0}, {0.6f, 0.5f, 0}, {0.6f, 1.1f, 0}, {-0.6f, 1.1f, 0}, {0, 0, 1});
  face.quad({-0.05f, 0, 0}, {0.05f, 0, 0}, {0.05f, 0.5f, 0}, {-0.05f, 0.5f, 0}, {0, 0, 1});
  return gltf({face}, {{"SignMat", {1, 1, 1, 1}, modelTexture(ModelArt::SignFace).png()}});
}

std::vector<std::uint8_t> waterfallModel() {
  // A sheet of water down a cliff face of four levels, and the foam at its foot.
  Piece sheet{"Water", 0}, foam{"Foam", 1};
  sheet.quad({-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 4.0f, 0}, {-0.5f, 4.0f, 0}, {0, 0, 1}, 1, 2);
  foam.box(-0.6f, 0, 0, 0.6f, 0.15f, 0.4f);
  return gltf({sheet, foam}, {{"WaterfallMat", {1, 1, 1, 0.85f}, modelTexture(ModelArt::Waterfall).png(), true},
                              {"FoamMat", {0.95f, 0.97f, 1, 0.9f}}});
}

std::vector<std::uint8_t> torchModel() {
  Piece stick{"Stick", 0}, flame{"Flame", 1};
  stick.box(-0.05f, 0, -0.05f, 0.05f, 1.0f, 0.05f);
  // The flame quad shows one cell of the 4 x 2 sheet; the flip-book moves the texture offset.
  // It is the first piece, the mesh the side file's flip-book drives.
  flame.quad({-0.2f, 1.0f, 0}, {0.2f, 1.0f, 0}, {0.2f, 1.45f, 0}, {-0.2f, 1.45f, 0}, {0, 0, 1}, 0.25f, 0.5f);
  return gltf({flame, stick}, {{"WoodMat", {0.4f, 0.26f, 0.14f, 1}},
                               {"FlameMat", {1, 1, 1, 1}, modelTexture(ModelArt::Flame).png(), true}});
}

std::vector<std::uint8_t> skyModel() {
  // A dome of radius 60 seen from inside (faces wound inward), the texture's gradient from
  // the zenith (top) to the horizon.
  Piece dome{"Sky", 0};
  const int rings = 6, segments = 16;
  const float r = 60, pi = std::numbers::pi_v<float>;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      auto at = [&](int ri, int sj) {
        const float lat = (pi / 2) * static_cast<float>(ri) / rings, lon = 2 * pi * static_cast<float>(sj) / segments;
        return std::array<float, 3>{r * std::cos(lat) * std::cos(lon), r * std::sin(lat) - 5,
                                    r * std::cos(lat) * std::sin(lon)};
      };
      auto a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
      const auto base = static_cast<std::uint16_t>(dome.pos.size() / 3);
      const float v0 = 1 - static_cast<float>(i) / rings, v1 = 1 - static_cast<float>(i + 1) / rings;
      for (const auto& [p, v] : {std::pair{a, v0}, std::pair{b, v0}, std::pair{c, v1}, std::pair{d, v1}}) {
        dome.pos.insert(dome.pos.end(), p.begin(), p.end());
        const float len = std::sqrt(p[0] * p[0] + (p[1] + 5) * (p[1] + 5) + p[2] * p[2]);
        dome.nor.insert(dome.nor.end(), {-p[0] / len, -(p[1] + 5) / len, -p[2] / len});
        dome.uv.insert(dome.uv.end(), {0.5f, v});
      }
      dome.idx.insert(dome.idx.end(),
                      {base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1), base,
                       static_cast<std::uint16_t>(base + 3), static_cast<std::uint16_t>(base + 2)});
    }
  return gltf({dome}, {{"SkyMat", {1, 1, 1, 1}, modelTexture(ModelArt::Sky).png()}});
}

std::vector<Cell> rect(int dx0, int dz0, int dx1, int dz1, int height, bool roof) {
  std::vector<Cell> cells;
  for (int dx = dx0; dx <= dx1; ++dx)
    for (int dz = dz0; dz <= dz1; ++dz) cells.push_back({dx, dz, height, roof});
  return cells;
}

const std::vector<ObjectDef>& objectDefs() {
  static const std::vector<ObjectDef> defs = {
      // A house of 3 x 3 cells, three levels high; every cell is roof, so a character behind
      // it walks at the ground, not on top.
      {"house", "House", 2, rect(-1, -1, 1, 1, 3, true), false, false, false, houseModel,
       "preview\nangle 0 30 0\noffset 0 -1 0\n"},
      {"tree", "Tree", 1, rect(0, 0, 0, 0, 2, false), false, false, false, treeModel, "preview\noffset 0 -1 0\n"},
      // Three cells along the object's own x axis.
      {"fence", "Fence", 2, rect(-1, 0, 1, 0, 1, false), false, false, false, fenceModel, "preview\noffset 0 -0.5 0\n"},
      // A foothold one level above the anchor: four cells from one cell before the anchor.
      {"bridge", "Bridge", 2, rect(-1, 0, 2, 0, 1, false), false, false, true, bridgeModel, "preview\noffset 0 -1 0\n"},
      {"windmill", "Windmill", 2, rect(-1, -1, 0, 0, 4, true), true, false, false, windmillModel,
       "anim\nspin 0 120 loop\n"},
      {"lamp", "Lamp Post", 1, rect(0, 0, 0, 0, 2, false), true, false, false, lampModel,
       "anim\nidle 0 60 loop\nlightON 0 60 loop\n"},
      {"sign", "Signpost", 1, rect(0, 0, 0, 0, 1, false), false, true, false, signModel, ""},
      // The waterfall has no collision: the cliff behind it is terrain.
      {"waterfall",
       "Waterfall",
       1,
       {},
       true,
       false,
       false,
       waterfallModel,
       "mtl WaterfallMat\nvscrollspeed 0.8\nblend add\ndepthwrite false\n"},
      {"torch", "Torch", 1, rect(0, 0, 0, 0, 1, false), true, false, false, torchModel,
       "mtl FlameMat\ntexstopanim 4 2 8 0.1\ndepthwrite false\n"},
  };
  return defs;
}

void addObjects(Content& content, RecordFile& file) {
  for (const ObjectDef& def : objectDefs()) {
    const std::string base = std::string("res/map/object/") + def.id;
    addAsset(content, base + ".gltf", def.model());
    addAsset(content, base + ".def", bytesOf(def.def));
    auto& o = addRecord<Rom::MapObject>(file, maps::object(def.id), def.name, base + ".gltf");
    o.heightMapHalfSize = def.half;
    o.resizeCollisionMap(def.half);
    for (const Cell& c : def.cells)
      o.collisionMap.set(static_cast<std::size_t>(def.half + c.dx), static_cast<std::size_t>(def.half + c.dz),
                         {c.height, c.roof});
    o.updateMinMax();
    o.isAnimated = def.animated;
    o.isBillboard = def.billboard;
    o.isFoothold = def.foothold;
  }
  addAsset(content, "res/map/sky/sky_dome.gltf", skyModel());
  addAsset(content, "res/map/sky/sky_dome.def", bytesOf("preview\noffset 0 -10 0\n"));
  addRecord<Rom::MapBackground>(file, maps::kSky, "Clear Sky", "res/map/sky/sky_dome.gltf");
}

// ---------------------------------------------------------------- weather

struct WeatherDef {
  const char* name;
  ParticleArt art;
  const char* lines;
};

void addWeather(Content& content) {
  // Our own definitions: emitters over a wide box above the focus point.
  const WeatherDef defs[6] = {
      {"rain", ParticleArt::Drop,
       "emitterType box\nemitterSize 24 1 24\npositionOffset 0 12 0\nemitterAmount 240\nparticleLifeTime 1.2\n"
       "minSize 0.1\nmaxSize 0.15\nlinearVelocity 0 -14 0\nstartAlpha 0.8\nendAlpha 0.6\nbillboard true\n"
       "texture drop.png\n"},
      {"snow", ParticleArt::Flake,
       "emitterType box\nemitterSize 24 1 24\npositionOffset 0 10 0\nemitterAmount 90\nparticleLifeTime 6\n"
       "particleLifeRandom 0.3\nminSize 0.1\nmaxSize 0.25\nlinearVelocity 0.3 -1.6 0\nlinearVelocityRandom 0.4\n"
       "billboard true\ntexture flake.png\n"},
      {"storm", ParticleArt::Drop,
       "emitterType box\nemitterSize 28 1 28\npositionOffset 0 12 0\nemitterAmount 480\nparticleLifeTime 0.8\n"
       "minSize 0.12\nmaxSize 0.2\nlinearVelocity 5 -18 0\nbillboard true\ntexture drop.png\n"
       "name gusts\nemitterType box\nemitterSize 28 4 28\npositionOffset 0 3 0\nemitterAmount 40\n"
       "particleLifeTime 1.5\nminSize 1\nmaxSize 2\nlinearVelocity 8 0 0\nstartAlpha 0.2\nendAlpha 0\n"
       "billboard true\ntexture mist.png\n"},
      {"mist", ParticleArt::Mist,
       "emitterType box\nemitterSize 24 2 24\npositionOffset 0 1 0\nemitterAmount 30\nparticleLifeTime 8\n"
       "minSize 3\nmaxSize 5\nlinearVelocity 0.2 0 0.1\nstartAlpha 0\nmiddleAlpha 0.35\nendAlpha 0\n"
       "billboard true\ntexture mist.png\n"},
      {"cold wind", ParticleArt::Flake,
       "emitterType box\nemitterSize 4 6 24\npositionOffset -12 3 0\nemitterAmount 120\nparticleLifeTime 3\n"
       "minSize 0.05\nmaxSize 0.1\nlinearVelocity 9 -0.5 0\nlinearVelocityRandom 0.5\nbillboard true\n"
       "texture flake.png\n"},
      {"paper", ParticleArt::Paper,
       "emitterType box\nemitterSize 16 1 16\npositionOffset 0 8 0\nemitterAmount 60\nparticleLifeTime 5\n"
       "minSize 0.15\nmaxSize 0.25\nlinearVelocity 0 -1.5 0\nangluarVelocity 90 180 45\n"
       "randomColorCount 4\nrandomColor0 1 0.5 0.6 1\nrandomColor1 0.5 0.8 1 1\nrandomColor2 1 0.9 0.4 1\n"
       "randomColor3 0.6 1 0.6 1\nbillboard false\ntexture paper.png\n"},
  };
  const std::string folder = "samples/common/res/character/3D/particle/";
  for (int i = 0; i < 6; ++i)
    addAsset(content, folder + kWeatherFiles[i], bytesOf(std::string("name ") + defs[i].name + "\n" + defs[i].lines));
  const std::pair<const char*, ParticleArt> sprites[] = {{"drop", ParticleArt::Drop},
                                                         {"flake", ParticleArt::Flake},
                                                         {"mist", ParticleArt::Mist},
                                                         {"paper", ParticleArt::Paper}};
  for (const auto& [name, art] : sprites)
    addAsset(content, folder + "textures/" + name + ".png", particleSprite(art).png());
}

// ---------------------------------------------------------------- maps

std::unique_ptr<Map> newMap(const Guid& guid, const std::string& name, int w, int h, int height, int key) {
  auto m = std::make_unique<Map>();
  m->guId = guid;
  m->name = name;
  m->setSize(w, h);
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) m->setTerrain(x, z, key, height);
  // The palettes list every chip; the writer keeps the ones the map uses.
  for (const ChipDef& c : kChips)
    if (c.key != 0) m->chipList.set(c.key, chipGuid(c.id));
  for (const ChipDef& c : kChips)
    if (c.key != 0) m->chipListRev.set(chipGuid(c.id), c.key);
  m->stairList.set(kSteps, stableGuid(res::chip("steps")));
  m->stairList.set(kSlope, stableGuid(res::chip("slope")));
  m->stairListRev.set(stableGuid(res::chip("steps")), kSteps);
  m->stairListRev.set(stableGuid(res::chip("slope")), kSlope);
  m->modifiedTime = 638000000000000000;  // a fixed edit time: the same bytes every build
  m->loadedTime = m->modifiedTime;
  return m;
}

void fill(Map& m, int x0, int z0, int x1, int z1, int key, int height) {
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) m.setTerrain(x, z, key, height);
}

void place(Map& m, const char* object, int x, int z, int r = 0) {
  auto o = std::make_shared<Map::MapObjectRef>();
  o->guId = stableGuid(maps::object(object));
  o->x = x;
  o->y = z;
  o->r = r;
  m.addMapObject(std::move(o));
}

void stair(Map& m, int key, int x, int z, int stat) {
  auto s = std::make_unique<Map::StairRef>();
  // Nested records get fixed identities too, so every build writes the same bytes.
  s->guId = stableGuid(m.name + "/stair/" + std::to_string(m.stairs.size()));
  s->gfxId = key;
  s->x = x;
  s->y = z;
  s->stat = stat;
  m.addStair(std::move(s));
}

// A terrace of 6 x 6 cells one level above the ground around it, its four corner cells cut
// out, with a stair on every side, every outer corner and every cut corner: all twelve
// stair states. (x0, z0) is its far-left cell. With automatic set, the straight and ridge
// stairs are stored as -100 for the automatic rule (the neighbourhood gives each the state
// written beside it); the valleys keep their states, which that rule would not find.
void terrace(Map& m, int x0, int z0, int ground, int key, int stairKey, bool automatic) {
  fill(m, x0, z0, x0 + 5, z0 + 5, key, ground + 1);
  for (auto [cx, cz] : {std::pair{x0, z0}, {x0 + 5, z0}, {x0, z0 + 5}, {x0 + 5, z0 + 5}})
    m.setTerrain(cx, cz, key, ground);
  const int autoStat = Map::ILLEGAL_STAIR_STAT;
  auto guessed = [&](int stat) { return automatic ? autoStat : stat; };
  // Straight: 0 high at +z (north of the terrace), 1 high at -z, 2 high at +x, 3 high at -x.
  stair(m, stairKey, x0 + 2, z0 - 1, guessed(0));
  stair(m, stairKey, x0 + 3, z0 + 6, guessed(1));
  stair(m, stairKey, x0 - 1, z0 + 2, guessed(2));
  stair(m, stairKey, x0 + 6, z0 + 3, guessed(3));
  // Ridges beside the cut corners, each with one higher diagonal neighbour.
  stair(m, stairKey, x0 - 1, z0, guessed(4));      // high corner (+x, +z)
  stair(m, stairKey, x0 + 6, z0 + 5, guessed(5));  // high corner (-x, -z)
  stair(m, stairKey, x0 - 1, z0 + 5, guessed(6));  // high corner (+x, -z)
  stair(m, stairKey, x0 + 6, z0, guessed(7));      // high corner (-x, +z)
  // Valleys in the cut corners, high on two edges.
  stair(m, stairKey, x0, z0, 8);          // +x and +z
  stair(m, stairKey, x0 + 5, z0 + 5, 9);  // -x and -z
  stair(m, stairKey, x0 + 5, z0, 11);     // -x and +z
  stair(m, stairKey, x0, z0 + 5, 10);     // +x and -z
}

Map::Encount encount(const char* monster, int weight) {
  Map::Encount e;
  e.weight = weight;
  e.enemy = stableGuid(rules::monster(monster));
  return e;
}

std::unique_ptr<Map> village() {
  auto m = newMap(stableGuid(maps::kVillage), "Village", 64, 48, 2, kGrass);
  Map& v = *m;
  // The shore: sand, then the sea (the outside is the sea too).
  fill(v, 0, 38, 63, 41, kSand, 1);
  fill(v, 0, 42, 63, 47, kSea, 1);
  // The hill in the north-east, rising in rings from 3 to 6, rock at the top.
  for (int ring = 0; ring < 4; ++ring)
    fill(v, 48 + ring * 2, 2 + ring * 2, 62 - ring * 2, 16 - ring * 2, kGrass, 3 + ring);
  fill(v, 54, 8, 56, 10, kRock, 6);
  // A sheer cliff: a ditch at the hill's western wall, two levels down in one step, and the
  // pool the waterfall pours into.
  fill(v, 44, 2, 47, 16, kDirt, 1);
  fill(v, 45, 8, 47, 10, kShallow, 1);
  // Dirt yards, the stone path along the village and the brick square in the middle.
  fill(v, 5, 7, 17, 13, kDirt, 2);
  fill(v, 5, 27, 17, 33, kDirt, 2);
  fill(v, 2, 24, 43, 24, kStone, 2);
  fill(v, 28, 20, 36, 28, kBrick, 2);
  // The river: shallow water one level below the banks, from the north edge to the sea.
  fill(v, 20, 0, 21, 41, kShallow, 1);
  // Two terraces: stepped stairs with their states stored, slopes left to the rule.
  terrace(v, 30, 6, 2, kGrass, kSteps, false);
  terrace(v, 6, 16, 2, kStone, kSlope, true);

  // Houses with roofs in three turns, trees, fences, the bridge over the river.
  place(v, "house", 8, 10);
  place(v, "house", 14, 10, 1);
  place(v, "house", 9, 30, 2);
  place(v, "house", 15, 30, 3);
  for (auto [x, z] : {std::pair{4, 4}, {12, 4}, {25, 10}, {27, 33}, {40, 30}, {44, 20}, {3, 35}})
    place(v, "tree", x, z);
  place(v, "fence", 6, 14);
  place(v, "fence", 12, 14);
  place(v, "fence", 17, 20, 1);
  place(v, "bridge", 20, 24);
  place(v, "windmill", 40, 34);
  place(v, "lamp", 27, 22);
  place(v, "lamp", 37, 26);
  place(v, "sign", 24, 25);
  place(v, "waterfall", 47, 9, 3);
  place(v, "torch", 29, 21);
  place(v, "torch", 35, 21);
  // The four houses form one group.
  auto group = std::make_unique<Map::ObjectGroup>();
  group->name = "Houses";
  for (int i = 0; i < 4; ++i) group->mapobjects.push_back(v.mapobjects[static_cast<std::size_t>(i)]);
  v.groups.push_back(std::move(group));

  v.lightOnForBuildings = true;
  v.outsideType = Map::OutsideType::MAPCHIP;
  v.bgChip = chipGuid("sea");
  v.bgType = Map::BgType::MODEL;
  v.skyModel = stableGuid(maps::kSky);
  v.skyPos = {32, 0, 24};
  v.fogColor = {0.78f, 0.85f, 0.95f, 1};
  v.cameraMode = v.origCameraMode = Map::CameraControlMode::NORMAL;
  v.tpCamera = std::make_unique<Rom::ThirdPersonCameraSettings>();
  v.tpCamera->xAngle = -40;
  v.tpCamera->distance = 60;
  v.mapBgm = stableGuid(res::bgm("title"));

  auto& bs = v.mapBattleSetting;
  bs.encountMinSteps = 18;
  bs.encountMaxSteps = 30;
  bs.encountPercent = 100;
  bs.encounts = {encount("moss_jelly", 20), encount("spore_cap", 10)};
  bs.maxMonsters = 2;
  // The game's battles are classic 2D ones, which show a battle background record; a stage
  // (the Arena) would leave the village showing through the battle.
  bs.battleBg = stableGuid(res::battleBackground("meadow"));
  bs.battleBgCenterX = 12;
  bs.battleBgCenterY = 12;
  auto hill = std::make_unique<Map::AreaBattleSetting>();
  hill->areaRect = xna::Rectangle(48, 2, 15, 15);
  hill->encountMinSteps = 10;
  hill->encountMaxSteps = 16;
  hill->encounts = {encount("grey_wolf", 10), encount("goblin", 5)};
  hill->maxMonsters = 3;
  hill->battleBg = stableGuid(res::battleBackground("meadow"));
  v.areaBattleSettings.push_back(std::move(hill));
  return m;
}

std::unique_ptr<Map> fields() {
  auto m = newMap(stableGuid(maps::kFields), "Fields", 40, 40, 1, kGrass);
  Map& f = *m;
  fill(f, 0, 19, 39, 20, kDirt, 1);  // a road from edge to edge, so the repeat shows
  fill(f, 19, 0, 20, 39, kDirt, 1);
  fill(f, 6, 6, 12, 12, kGrass, 2);
  fill(f, 8, 8, 10, 10, kGrass, 3);
  fill(f, 27, 27, 32, 30, kShallow, 1);
  for (auto [x, z] : {std::pair{4, 30}, {15, 5}, {33, 10}, {25, 35}}) place(f, "tree", x, z);
  place(f, "fence", 24, 24);
  f.outsideType = Map::OutsideType::REPEAT;
  f.envEffect = Map::EnvironmentEffectType::RAIN;
  f.fogColor = {0.55f, 0.58f, 0.62f, 1};
  f.dirLightColor = xna::Color(150, 150, 160, 255);
  f.ambLightColor = xna::Color(120, 120, 130, 255);
  f.bgcolor = {0.4f, 0.42f, 0.45f, 1};
  f.tpCamera = std::make_unique<Rom::ThirdPersonCameraSettings>();
  f.mapBattleSetting.encounts = {encount("grey_wolf", 10), encount("goblin", 10), encount("moss_jelly", 5)};
  f.mapBattleSetting.battleBg = stableGuid(res::battleBackground("meadow"));
  return m;
}

std::unique_ptr<Map> cave() {
  auto m = newMap(stableGuid(maps::kCave), "Cave", 24, 24, 4, kRock);
  Map& c = *m;
  fill(c, 2, 2, 21, 21, kDirt, 1);   // the hall
  fill(c, 8, 8, 15, 15, kStone, 2);  // a raised floor in the middle
  fill(c, 17, 3, 20, 6, kShallow, 1);
  stair(c, kSteps, 11, 7, 0);
  stair(c, kSlope, 11, 16, 1);
  place(c, "torch", 3, 3);
  place(c, "torch", 20, 20);
  c.outsideType = Map::OutsideType::NOTHING;
  c.dirLightColor = xna::Color(60, 56, 70, 255);
  c.ambLightColor = xna::Color(36, 32, 44, 255);
  c.fogColor = {0.05f, 0.04f, 0.08f, 1};
  c.cameraMode = c.origCameraMode = Map::CameraControlMode::VIEW;
  c.fpCamera = std::make_unique<Rom::FirstPersonCameraSettings>();
  c.fpCamera->fov = 45;
  c.mapBattleSetting.encounts = {encount("cave_bat", 20), encount("skeleton", 5)};
  c.mapBattleSetting.battleBg = stableGuid(res::battleBackground("cave"));
  return m;
}

std::unique_ptr<Map> stage(const Guid& guid, const std::string& name, int key) {
  auto m = newMap(guid, name, 24, 24, 1, key);
  fill(*m, 0, 0, 23, 3, kRock, 3);  // a wall behind the monsters' side
  fill(*m, 10, 10, 13, 13, key == kGrass ? kDirt : kStone, 1);
  m->bgType = Map::BgType::MODEL;
  m->skyModel = stableGuid(maps::kSky);
  m->tpCamera = std::make_unique<Rom::ThirdPersonCameraSettings>();
  return m;
}

}  // namespace

// Fixed identities for the nested records of a map that store one.
void fixIdentities(Map& m) {
  m.mapBattleSetting.guId = stableGuid(m.name + "/battle");
  for (std::size_t i = 0; i < m.areaBattleSettings.size(); ++i)
    m.areaBattleSettings[i]->guId = stableGuid(m.name + "/battle/area/" + std::to_string(i));
  for (std::size_t i = 0; i < m.groups.size(); ++i)
    m.groups[i]->guId = stableGuid(m.name + "/group/" + std::to_string(i));
  if (m.tpCamera) m.tpCamera->guId = stableGuid(m.name + "/camera");
  if (m.fpCamera) m.fpCamera->guId = stableGuid(m.name + "/camera");
}

void addMaps(Content& content, RecordFile& resources) {
  addChips(content, resources);
  addObjects(content, resources);
  addWeather(content);
  RecordFile file{"Map.qrm", {}};
  file.records.push_back(village());
  file.records.push_back(fields());
  file.records.push_back(cave());
  file.records.push_back(stage(Map::DEFAULT_3D_BATTLEBG, "Battle Stage", kGrass));
  file.records.push_back(stage(stableGuid(maps::kArena), "Arena", kBrick));
  for (auto& record : file.records) fixIdentities(static_cast<Map&>(*record));
  content.files.push_back(std::move(file));
}

}  // namespace demo_game
