#pragma once
// The model tests' glTF fixtures: our own, built in code with the tools' glTF writer.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "gltf_writer.h"

namespace testing_support {

using GltfWriter = orvel_tools::GltfWriter;

// A two-bone column ("Body", skinned to "Bone0" at the origin and its child "Bone1" at
// y = 1), 2 high and 0.4 wide, with one clip "Bend" that turns Bone1 from 0 to 90 degrees
// about z over one second, and a plain cube "Prop" (no skin) standing beside it.
// The material "ColumnMat" is orange (1, 0.5, 0.1).
inline bool writeSkinnedColumn(const std::string& path) {
  GltfWriter w;
  std::vector<float> pos, nor;
  std::vector<uint16_t> joints;
  std::vector<float> weights;
  std::vector<uint16_t> idx;
  const float h = 0.2f;
  // Four sides, each a strip of 3 rows (y = 0, 1, 2) x 2 columns with its own normal.
  struct Side {
    float nx, nz, ax, az;  // outward normal and the in-plane axis (counter-clockwise from outside)
  };
  const Side sides[4] = {{0, 1, 1, 0}, {1, 0, 0, -1}, {0, -1, -1, 0}, {-1, 0, 0, 1}};
  for (const Side& s : sides) {
    uint16_t base = static_cast<uint16_t>(pos.size() / 3);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 2; ++col) {
        float u = col == 0 ? -h : h;
        pos.insert(pos.end(), {s.nx * h + s.ax * u, static_cast<float>(row), s.nz * h + s.az * u});
        nor.insert(nor.end(), {s.nx, 0, s.nz});
        joints.insert(joints.end(), {0, 1, 0, 0});
        float w1 = row * 0.5f;
        weights.insert(weights.end(), {1 - w1, w1, 0, 0});
      }
    for (int row = 0; row < 2; ++row) {
      uint16_t a = static_cast<uint16_t>(base + row * 2), b = static_cast<uint16_t>(a + 1),
               c = static_cast<uint16_t>(a + 3), d = static_cast<uint16_t>(a + 2);
      // Counter-clockwise seen from outside (glTF's front faces).
      idx.insert(idx.end(), {a, b, c, a, c, d});
    }
  }
  // Top cap at y = 2, all on Bone1.
  {
    uint16_t base = static_cast<uint16_t>(pos.size() / 3);
    const float cap[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    for (auto& c : cap) {
      pos.insert(pos.end(), {c[0], 2, c[1]});
      nor.insert(nor.end(), {0, 1, 0});
      joints.insert(joints.end(), {0, 1, 0, 0});
      weights.insert(weights.end(), {0, 1, 0, 0});
    }
    idx.insert(idx.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                           static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
  }
  int aPos = w.floats(pos, "VEC3", 3, "\"min\":[-0.2,0,-0.2],\"max\":[0.2,2,0.2]");
  int aNor = w.floats(nor, "VEC3", 3);
  int aJoints = w.ushorts(joints, "VEC4", 4);
  int aWeights = w.floats(weights, "VEC4", 4);
  int aIdx = w.ushorts(idx, "SCALAR", 1);
  std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
  int aIbm = w.floats(ibm, "MAT4", 16);
  std::vector<float> times = {0, 1};
  int aTimes = w.floats(times, "SCALAR", 1, "\"min\":[0],\"max\":[1]");
  const float s45 = 0.70710678f;
  std::vector<float> rots = {0, 0, 0, 1, 0, 0, s45, s45};
  int aRots = w.floats(rots, "VEC4", 4);

  // The prop: a unit cube made of 8 corners (smooth normals are fine here).
  std::vector<float> cpos = {-0.5f, 0, -0.5f, 0.5f, 0, -0.5f, 0.5f, 1, -0.5f, -0.5f, 1, -0.5f,
                             -0.5f, 0, 0.5f,  0.5f, 0, 0.5f,  0.5f, 1, 0.5f,  -0.5f, 1, 0.5f};
  std::vector<uint16_t> cidx = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
  int aCpos = w.floats(cpos, "VEC3", 3, "\"min\":[-0.5,0,-0.5],\"max\":[0.5,1,0.5]");
  int aCidx = w.ushorts(cidx, "SCALAR", 1);

  auto s = [](int i) { return std::to_string(i); };
  std::string members =
      "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
      "\"nodes\":["
      "{\"name\":\"Root\",\"children\":[1,2,4]},"
      "{\"name\":\"Body\",\"mesh\":0,\"skin\":0},"
      "{\"name\":\"Bone0\",\"children\":[3]},"
      "{\"name\":\"Bone1\",\"translation\":[0,1,0]},"
      "{\"name\":\"Prop\",\"mesh\":1,\"translation\":[1.5,0,0]}],"
      "\"skins\":[{\"joints\":[2,3],\"skeleton\":2,\"inverseBindMatrices\":" +
      s(aIbm) +
      "}],"
      "\"materials\":[{\"name\":\"ColumnMat\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,0.5,0.1,1],"
      "\"metallicFactor\":0}},{\"name\":\"PropMat\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.3,0.6,0.9,1],"
      "\"metallicFactor\":0}}],"
      "\"meshes\":[{\"name\":\"BodyMesh\",\"primitives\":[{\"attributes\":{\"POSITION\":" +
      s(aPos) + ",\"NORMAL\":" + s(aNor) + ",\"JOINTS_0\":" + s(aJoints) + ",\"WEIGHTS_0\":" + s(aWeights) +
      "},\"indices\":" + s(aIdx) +
      ",\"material\":0}]},"
      "{\"name\":\"PropMesh\",\"primitives\":[{\"attributes\":{\"POSITION\":" +
      s(aCpos) + "},\"indices\":" + s(aCidx) +
      ",\"material\":1}]}],"
      "\"animations\":[{\"name\":\"Bend\",\"channels\":[{\"sampler\":0,\"target\":{\"node\":3,\"path\":\"rotation\"}}],"
      "\"samplers\":[{\"input\":" +
      s(aTimes) + ",\"output\":" + s(aRots) + ",\"interpolation\":\"LINEAR\"}]}]";
  return w.write(path, members);
}

// One plain quad "Sign" (no skin) with the material "Sign_mat", as the file's only node.
inline bool writeSign(const std::string& path) {
  GltfWriter w;
  std::vector<float> pos = {-1, 0, 0, 1, 0, 0, 1, 2, 0, -1, 2, 0};
  std::vector<float> uv = {0, 1, 1, 1, 1, 0, 0, 0};
  std::vector<uint16_t> idx = {0, 1, 2, 0, 2, 3};
  int aPos = w.floats(pos, "VEC3", 3, "\"min\":[-1,0,0],\"max\":[1,2,0]");
  int aUv = w.floats(uv, "VEC2", 2);
  int aIdx = w.ushorts(idx, "SCALAR", 1);
  auto s = [](int i) { return std::to_string(i); };
  std::string members =
      "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"Sign\",\"mesh\":0}],"
      "\"materials\":[{\"name\":\"Sign_mat\"}],"
      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":" +
      s(aPos) + ",\"TEXCOORD_0\":" + s(aUv) + "},\"indices\":" + s(aIdx) + ",\"material\":0}]}]";
  return w.write(path, members);
}

// One box of a model: its node name, parent node (-1 for the root's child), centre, half
// sizes and colour. A box with a zero size is an empty node (a hook).
struct Box {
  std::string name;
  int parent;
  float cx, cy, cz;
  float hx, hy, hz;
  float r, g, b;
};

// A glTF model of boxes, each its own node, mesh and material, under one "Root" node.
inline std::string boxModelJson(const std::vector<Box>& boxes) {
  orvel_tools::GltfWriter w;
  auto s = [](float f) {
    std::ostringstream o;
    o << f;
    return o.str();
  };
  std::string nodes = "{\"name\":\"Root\",\"children\":[";
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i].parent < 0) nodes += (nodes.back() == '[' ? "" : ",") + std::to_string(i + 1);
  nodes += "]}";
  std::string meshes, materials;
  int mesh = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    std::string kids;
    for (size_t k = 0; k < boxes.size(); ++k)
      if (boxes[k].parent == static_cast<int>(i)) kids += (kids.empty() ? "" : ",") + std::to_string(k + 1);
    nodes += ",{\"name\":\"" + b.name + "\",\"translation\":[" + s(b.cx) + "," + s(b.cy) + "," + s(b.cz) + "]";
    if (!kids.empty()) nodes += ",\"children\":[" + kids + "]";
    if (b.hx > 0) {
      // 24 corners, four a face, each face with its own normal.
      std::vector<float> pos, nor;
      std::vector<uint16_t> idx;
      const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
      for (const auto& f : n) {
        // Two in-face axes u, v with u x v = n, so the corners run counter-clockwise seen
        // from outside.
        float u[3] = {f[1] != 0 ? 1.0f : 0.0f, 0, f[1] != 0 ? 0.0f : 1.0f};
        if (f[2] != 0) u[0] = 1, u[2] = 0;
        float v[3] = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
        const uint16_t base = static_cast<uint16_t>(pos.size() / 3);
        const float c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& q : c) {
          const float p[3] = {f[0] + u[0] * q[0] + v[0] * q[1], f[1] + u[1] * q[0] + v[1] * q[1],
                              f[2] + u[2] * q[0] + v[2] * q[1]};
          pos.insert(pos.end(), {p[0] * b.hx, p[1] * b.hy, p[2] * b.hz});
          nor.insert(nor.end(), {f[0], f[1], f[2]});
        }
        idx.insert(idx.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                               static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
      }
      const int aPos = w.floats(pos, "VEC3", 3,
                                "\"min\":[" + s(-b.hx) + "," + s(-b.hy) + "," + s(-b.hz) + "],\"max\":[" + s(b.hx) +
                                    "," + s(b.hy) + "," + s(b.hz) + "]");
      const int aNor = w.floats(nor, "VEC3", 3);
      const int aIdx = w.ushorts(idx, "SCALAR", 1);
      nodes += ",\"mesh\":" + std::to_string(mesh);
      meshes += std::string(meshes.empty() ? "" : ",") + "{\"name\":\"" + b.name +
                "Mesh\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(aPos) +
                ",\"NORMAL\":" + std::to_string(aNor) + "},\"indices\":" + std::to_string(aIdx) +
                ",\"material\":" + std::to_string(mesh) + "}]}";
      materials += std::string(materials.empty() ? "" : ",") + "{\"name\":\"" + b.name +
                   "Mat\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + s(b.r) + "," + s(b.g) + "," + s(b.b) +
                   ",1],\"metallicFactor\":0}}";
      ++mesh;
    }
    nodes += "}";
  }
  const std::string members = "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[" + nodes + "],\"materials\":[" +
                              materials + "],\"meshes\":[" + meshes + "]";
  return w.json(members);
}

// The battle actors' knight: an orange body 1.2 high, a head, and two empty item-hook nodes
// at its hands under the names given; a red sword blade standing up from its hook and a blue
// shield plate.
inline std::vector<Box> knightBoxes(const std::string& rightHook, const std::string& leftHook) {
  return {{"Body", -1, 0, 0.6f, 0, 0.3f, 0.6f, 0.2f, 0.85f, 0.6f, 0.2f},
          {"Head", -1, 0, 1.45f, 0, 0.2f, 0.2f, 0.2f, 0.95f, 0.8f, 0.6f},
          {rightHook, -1, -0.42f, 0.7f, 0.25f, 0, 0, 0, 0, 0, 0},
          {leftHook, -1, 0.42f, 0.7f, 0.25f, 0, 0, 0, 0, 0, 0}};
}
inline std::vector<Box> swordBoxes() { return {{"Blade", -1, 0, 0.45f, 0, 0.05f, 0.45f, 0.05f, 0.9f, 0.1f, 0.1f}}; }
inline std::vector<Box> shieldBoxes() { return {{"Plate", -1, 0, 0, 0, 0.05f, 0.3f, 0.25f, 0.1f, 0.2f, 0.9f}}; }

}  // namespace testing_support
