/*
 * Reads a model through assimp and converts it into a ModelAsset that no longer depends on
 * assimp's scene. Both import functions configure an importer, check the scene and pass it to
 * build, which drives a Builder through materials, nodes, renderers and clips in that order.
 * Renderers look up materials by index and bones by node name, so both must be complete before the
 * first renderer is made. Positions, normals, rotations and matrices go through the mirror
 * functions, and triangle winding is reversed to match.
 */
#include "host/model_import.h"

#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "host/image_texture.h"
#include "host/render3d.h"

namespace host {

namespace {

// The x mirror between the files' right-handed space and the host's left-handed one.
Vec3 mirror(const aiVector3D& v) { return {-v.x, v.y, v.z}; }
// Mirroring x reverses turns about y and z but leaves turns about x alone. A quarter turn about y,
// (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirror(const aiQuaternion& q) { return normalize(Quat{q.x, -q.y, -q.z, q.w}); }

Mat4 mirror(const aiMatrix4x4& a) {
  Mat4 m;
  // aiMatrix4x4 is row-major: a1..a4 is the first row.
  const float rows[4][4] = {
      {a.a1, a.a2, a.a3, a.a4}, {a.b1, a.b2, a.b3, a.b4}, {a.c1, a.c2, a.c3, a.c4}, {a.d1, a.d2, a.d3, a.d4}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // S M S with S = diag(-1, 1, 1, 1): flips the sign where exactly one index is x.
      float s = ((r == 0) != (c == 0)) ? -1.0f : 1.0f;
      // An x translation of 5 sits at row 0, column 3, so it becomes -5; the entry at row 0,
      // column 0 keeps its sign because both indices are x.
      m.at(r, c) = rows[r][c] * s;
    }
  return m;
}

// Working state of one import. The scene and asset are borrowed and must outlive it; the maps and
// the material list are lookups that the later steps read.
struct Builder {
  const aiScene* scene = nullptr;
  std::filesystem::path folder;
  ModelAsset* asset = nullptr;
  std::vector<std::shared_ptr<const Material>> materials;
  // The first node with a name keeps it, as emplace ignores later duplicates. The added root node
  // is not entered here.
  std::map<std::string, int> nodeByName;
  std::map<std::string, std::shared_ptr<ImageTexture>> textures;

  // Resolves a texture reference once per import: embedded data first, then a file in the model's
  // folder. May return null, which the caller takes as no texture.
  std::shared_ptr<ImageTexture> texture(const aiString& ref) {
    std::string key = ref.C_Str();
    auto it = textures.find(key);
    if (it != textures.end()) return it->second;
    std::shared_ptr<ImageTexture> t;
    if (const aiTexture* emb = scene->GetEmbeddedTexture(ref.C_Str())) {
      // In assimp a height of 0 marks an encoded image such as PNG or JPEG, and mWidth is then its
      // size in bytes, not in pixels.
      if (emb->mHeight == 0) {
        t = ImageTexture::fromEncoded(reinterpret_cast<const uint8_t*>(emb->pcData), emb->mWidth);
      } else {
        // Raw texels are stored in a different channel order, so each is rewritten as four bytes
        // in R, G, B, A order.
        std::vector<uint8_t> px(static_cast<size_t>(emb->mWidth) * emb->mHeight * 4);
        for (size_t i = 0; i < static_cast<size_t>(emb->mWidth) * emb->mHeight; ++i) {
          px[i * 4] = emb->pcData[i].r, px[i * 4 + 1] = emb->pcData[i].g;
          px[i * 4 + 2] = emb->pcData[i].b, px[i * 4 + 3] = emb->pcData[i].a;
        }
        t = ImageTexture::fromRgba(static_cast<int>(emb->mWidth), static_cast<int>(emb->mHeight), px);
      }
    } else if (!folder.empty()) {
      // Texture files stay inside the model's folder.
      std::filesystem::path p = (folder / key).lexically_normal();
      // Checked after normalizing, so dots inside the reference are already resolved. With folder
      // "models", the reference "../a.png" becomes "a.png", whose relative path starts with ".."
      // and is not loaded.
      auto rel = p.lexically_relative(folder);
      if (!rel.empty() && *rel.begin() != "..") t = ImageTexture::fromFile(p.string());
    }
    // Null results are stored too, so a texture that cannot be loaded is tried only once per
    // import.
    textures[key] = t;
    return t;
  }

  void buildMaterials() {
    auto base = Material::named("Standard");
    // One entry is pushed per scene material, in order, so that mMaterialIndex can index the list
    // directly.
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
      const aiMaterial* am = scene->mMaterials[i];
      auto m = std::make_shared<Material>(*base);
      m->setName(am->GetName().C_Str());
      aiColor4D c(1, 1, 1, 1);
      // The base colour is preferred and the diffuse colour is the fallback; with neither, the
      // white set above remains.
      if (am->Get(AI_MATKEY_BASE_COLOR, c) != AI_SUCCESS) am->Get(AI_MATKEY_COLOR_DIFFUSE, c);
      m->setColor("_Color", {c.r, c.g, c.b, c.a});
      aiString tex;
      if (am->GetTexture(aiTextureType_BASE_COLOR, 0, &tex) == AI_SUCCESS ||
          am->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS) {
        if (auto t = texture(tex)) m->setTexture("_MainTex", t);
      }
      // A glTF material marked as blended draws with its alpha, after the opaque ones.
      aiString alphaMode;
      if (am->Get(AI_MATKEY_GLTF_ALPHAMODE, alphaMode) == AI_SUCCESS && std::string(alphaMode.C_Str()) == "BLEND") {
        RenderState st = m->state();
        st.blend = BlendMode::Alpha;
        st.queue = 3000;
        m->setState(st);
      }
      materials.push_back(m);
    }
  }

  // Appends the node and then its subtree depth first, which puts each parent before its children.
  // addRenderers counts in the same order, so the two walks must change together.
  int addNode(const aiNode* n, int parent, const std::string& nameOverride) {
    int index = static_cast<int>(asset->nodes.size());
    asset->nodes.emplace_back();
    // This reference is valid only until the next node is appended, because the vector may
    // reallocate. All uses of it come before the recursion below.
    ModelNodeDesc& d = asset->nodes.back();
    d.name = nameOverride.empty() ? n->mName.C_Str() : nameOverride;
    d.parent = parent;
    aiVector3D s, p;
    aiQuaternion r;
    n->mTransformation.Decompose(s, r, p);
    d.position = mirror(p);
    d.rotation = mirror(r);
    // Scale is not mirrored: a size along an axis is the same on both sides.
    d.scale = {s.x, s.y, s.z};
    if (parent >= 0) asset->nodes[static_cast<size_t>(parent)].children.push_back(index);
    nodeByName.emplace(d.name, index);
    for (unsigned i = 0; i < n->mNumChildren; ++i) addNode(n->mChildren[i], index, "");
    return index;
  }

  // One renderer per node holding meshes; several meshes become sub-meshes of one.
  void addRenderers(const aiNode* n, int& next) {
    // Repeats addNode's numbering. If A at index 1 has children B and D, and B has a child C, then
    // B is 2, C is 3 and D is 4. Nodes without meshes still take a number.
    int node = next++;
    if (n->mNumMeshes > 0) buildRenderer(n, node);
    for (unsigned i = 0; i < n->mNumChildren; ++i) addRenderers(n->mChildren[i], next);
  }

  // Joins all meshes of a node into one vertex list and one index list, with one sub-mesh and one
  // material per source mesh. Bones are merged by name across the meshes, so weights refer to the
  // joined bone list.
  void buildRenderer(const aiNode* n, int node) {
    ModelRendererDesc r;
    auto mesh = std::make_shared<Mesh>(n->mName.C_Str());
    std::vector<Vec3> pos, nor;
    std::vector<Vec2> uv;
    std::vector<Color32> col;
    std::vector<BoneWeight> weights;
    std::vector<uint32_t> idx;
    std::vector<SubMesh> subs;
    std::vector<std::string> boneNames;
    std::vector<Mat4> bindPoses;
    bool anyColors = false, anySkin = false;
    // Looked up before any vertex is copied: if one mesh has colours, the vertices of the others
    // need entries as well, because the colour array must match the vertex count.
    for (unsigned k = 0; k < n->mNumMeshes; ++k) {
      const aiMesh* am = scene->mMeshes[n->mMeshes[k]];
      if (am->HasVertexColors(0)) anyColors = true;
      if (am->HasBones()) anySkin = true;
    }
    for (unsigned k = 0; k < n->mNumMeshes; ++k) {
      const aiMesh* am = scene->mMeshes[n->mMeshes[k]];
      // Indices in the source mesh start at 0, so vertex and bone references are shifted by the
      // vertices already joined.
      const uint32_t base = static_cast<uint32_t>(pos.size());
      for (unsigned v = 0; v < am->mNumVertices; ++v) {
        pos.push_back(mirror(am->mVertices[v]));
        nor.push_back(am->HasNormals() ? mirror(am->mNormals[v]) : Vec3{0, 1, 0});
        uv.push_back(am->HasTextureCoords(0) ? Vec2{am->mTextureCoords[0][v].x, am->mTextureCoords[0][v].y} : Vec2{});
        if (anyColors) {
          aiColor4D c = am->HasVertexColors(0) ? am->mColors[0][v] : aiColor4D(1, 1, 1, 1);
          // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5, stored as 128. Clamping
          // first keeps values above 1 from overflowing the byte.
          auto byte = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
          col.push_back({byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
        }
        // Added for unskinned meshes as well, so the array keeps one entry per vertex when another
        // mesh of the node has bones.
        weights.emplace_back();
      }
      for (unsigned b = 0; b < am->mNumBones; ++b) {
        const aiBone* bone = am->mBones[b];
        std::string name = bone->mName.C_Str();
        // A bone seen in an earlier mesh of this node keeps its index and its first bind pose,
        // which holds boneNames and bindPoses at equal length.
        auto it = std::find(boneNames.begin(), boneNames.end(), name);
        size_t bi = static_cast<size_t>(it - boneNames.begin());
        if (it == boneNames.end()) {
          boneNames.push_back(name);
          bindPoses.push_back(mirror(bone->mOffsetMatrix));
        }
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
          const aiVertexWeight& vw = bone->mWeights[w];
          if (vw.mVertexId >= am->mNumVertices) continue;
          BoneWeight& bw = weights[base + vw.mVertexId];
          // Keep the four largest influences.
          int slot = 0;
          for (int s = 1; s < 4; ++s)
            if (bw.weight[s] < bw.weight[slot]) slot = s;
          // The slot found is the weakest one. With 0.4, 0.3, 0.2 and 0.05 stored, a new 0.1
          // replaces the 0.05, while a new 0.02 is ignored. Empty slots hold 0 and are filled
          // first.
          if (vw.mWeight > bw.weight[slot]) {
            bw.weight[slot] = vw.mWeight;
            bw.index[slot] = static_cast<uint16_t>(std::min<size_t>(bi, kMaxSkinBones - 1));
          }
        }
      }
      const uint32_t start = static_cast<uint32_t>(idx.size());
      for (unsigned f = 0; f < am->mNumFaces; ++f) {
        const aiFace& face = am->mFaces[f];
        // Points and lines remain after triangulation and are skipped, since the index list holds
        // triangles only.
        if (face.mNumIndices != 3) continue;
        // The mirror turns the winding over; swap two corners to keep the front.
        uint32_t a = face.mIndices[0], b = face.mIndices[1], c = face.mIndices[2];
        if (a >= am->mNumVertices || b >= am->mNumVertices || c >= am->mNumVertices) continue;
        // Corners are pushed as a, c, b: a face 0, 1, 2 in a mesh whose base is 10 becomes 10, 12,
        // 11.
        idx.push_back(base + a);
        idx.push_back(base + c);
        idx.push_back(base + b);
      }
      // Pushed even when no triangle was kept, so sub-meshes and materials stay paired by
      // position.
      subs.push_back({start, static_cast<uint32_t>(idx.size()) - start});
      r.materials.push_back(am->mMaterialIndex < materials.size() ? materials[am->mMaterialIndex]
                                                                  : Material::named("Standard"));
    }
    for (BoneWeight& bw : weights) {
      float sum = bw.weight[0] + bw.weight[1] + bw.weight[2] + bw.weight[3];
      // Scales the weights to sum to 1: 0.5 and 0.3 become 0.625 and 0.375. A vertex without
      // influences is bound fully to bone 0, which also avoids dividing by zero.
      if (sum > 0)
        for (float& w : bw.weight) w /= sum;
      else
        bw.weight = {1, 0, 0, 0};
    }
    // Positions must be set first, because setting them clears the arrays that follow.
    mesh->setVertices(pos);
    mesh->setNormals(nor);
    mesh->setUv(uv);
    if (anyColors) mesh->setColors32(col);
    mesh->setTriangles(idx);
    // A single range needs no list, since Mesh counts an empty list as one sub-mesh.
    if (subs.size() > 1) mesh->setSubMeshes(subs);
    if (anySkin) {
      mesh->setBoneWeights(weights);
      mesh->setBindPoses(bindPoses);
      r.skinned = true;
      for (const std::string& b : boneNames) {
        auto it = nodeByName.find(b);
        // A bone with no matching node uses the renderer's own node, so the list keeps the order
        // of the bind poses.
        r.bones.push_back(it == nodeByName.end() ? node : it->second);
      }
      // The root bone: the first bone whose parent is no bone.
      for (int b : r.bones) {
        int p = asset->nodes[static_cast<size_t>(b)].parent;
        if (std::find(r.bones.begin(), r.bones.end(), p) == r.bones.end()) {
          r.rootBone = b;
          break;
        }
      }
    }
    r.mesh = mesh;
    // The index is taken before the push, when the current size is the position the new renderer
    // will get.
    asset->nodes[static_cast<size_t>(node)].renderer = static_cast<int>(asset->renderers.size());
    asset->renderers.push_back(std::move(r));
  }

  void buildClips() {
    for (unsigned i = 0; i < scene->mNumAnimations; ++i) {
      const aiAnimation* an = scene->mAnimations[i];
      auto clip = std::make_shared<AnimationClip>();
      clip->name = an->mName.length ? an->mName.C_Str() : "Take 001";
      // Key times and the duration are in ticks. Without a positive rate 25 ticks per second are
      // assumed, so a duration of 50 becomes 2 seconds.
      double tps = an->mTicksPerSecond > 0 ? an->mTicksPerSecond : 25.0;
      clip->length = static_cast<float>(an->mDuration / tps);
      for (unsigned c = 0; c < an->mNumChannels; ++c) {
        const aiNodeAnim* ch = an->mChannels[c];
        NodeCurve curve;
        // Curves refer to their node by name, not by index.
        curve.node = ch->mNodeName.C_Str();
        for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) {
          // Each channel keeps its own times, as positions, rotations and scales may have
          // different numbers of keys.
          curve.positionTimes.push_back(static_cast<float>(ch->mPositionKeys[k].mTime / tps));
          curve.positions.push_back(mirror(ch->mPositionKeys[k].mValue));
        }
        for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) {
          curve.rotationTimes.push_back(static_cast<float>(ch->mRotationKeys[k].mTime / tps));
          curve.rotations.push_back(mirror(ch->mRotationKeys[k].mValue));
        }
        for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) {
          curve.scaleTimes.push_back(static_cast<float>(ch->mScalingKeys[k].mTime / tps));
          const aiVector3D& s = ch->mScalingKeys[k].mValue;
          curve.scales.push_back({s.x, s.y, s.z});
        }
        clip->curves.push_back(std::move(curve));
      }
      asset->clips.push_back(clip);
    }
  }
};

}  // namespace

namespace {

// Triangulation and sorting by primitive type leave points and lines in meshes of their own. The
// bone steps take their limits from configure, and normals are generated only for meshes that lack
// them.
constexpr unsigned kImportFlags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_LimitBoneWeights |
                                  aiProcess_SplitByBoneCount | aiProcess_GenSmoothNormals | aiProcess_SortByPType;

// Must run before the file is read, because the post-processing steps take these values during the
// read. The 4 matches the slots in BoneWeight.
void configure(Assimp::Importer& importer) {
  importer.SetPropertyInteger(AI_CONFIG_PP_SBBC_MAX_BONES, kMaxSkinBones);
  importer.SetPropertyInteger(AI_CONFIG_PP_LBW_MAX_WEIGHTS, 4);
}

std::shared_ptr<ModelAsset> build(const aiScene* scene, const std::string& name, const std::filesystem::path& folder) {
  auto asset = std::make_shared<ModelAsset>();
  asset->name = name;
  Builder b;
  b.scene = scene;
  b.folder = folder;
  b.asset = asset.get();
  b.buildMaterials();

  // The model's root object carries the file name and the import scale; the file's own
  // root becomes its child, unless it is only the holder of the file's top nodes (assimp's
  // "ROOT" of several glTF roots, FBX's "RootNode").
  asset->nodes.push_back({});
  asset->nodes[0].name = asset->name;
  asset->nodes[0].scale = {kModelImportScale, kModelImportScale, kModelImportScale};
  const aiNode* root = scene->mRootNode;
  const std::string rootName = root->mName.C_Str();
  // Such a node adds nothing but a level in the tree. One with a mesh, a transform or another name
  // is kept as a child of the new root.
  const bool holder = root->mNumMeshes == 0 && root->mTransformation.IsIdentity() &&
                      (rootName.empty() || rootName == "ROOT" || rootName == "RootNode");
  std::vector<const aiNode*> tops;
  if (holder)
    for (unsigned i = 0; i < root->mNumChildren; ++i) tops.push_back(root->mChildren[i]);
  else
    tops.push_back(root);
  std::vector<int> topIndex;
  // All top nodes are added before any renderer is built, since a mesh under one of them may use
  // bones under another.
  for (const aiNode* t : tops) topIndex.push_back(b.addNode(t, 0, ""));
  for (size_t i = 0; i < tops.size(); ++i) {
    // Numbering restarts at each top node's own index, because the subtrees were appended one
    // after the other.
    int next = topIndex[i];
    b.addRenderers(tops[i], next);
  }
  b.buildClips();
  return asset;
}

// Assimp can return a scene that it flags as incomplete, so a non-null pointer alone is not
// enough.
bool usable(const aiScene* scene) { return scene && scene->mRootNode && !(scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE); }

}  // namespace

std::shared_ptr<ModelAsset> importModel(const std::string& path, std::string* error) {
  Assimp::Importer importer;
  configure(importer);
  const aiScene* scene = importer.ReadFile(path, kImportFlags);
  if (!usable(scene)) {
    if (error) *error = "cannot read the model " + path + ": " + importer.GetErrorString();
    return nullptr;
  }
  // The importer owns the scene and frees it on return, so build must copy what it needs. For
  // "models/fox.glb" the name is "fox" and the folder is "models".
  return build(scene, std::filesystem::path(path).stem().string(), std::filesystem::path(path).parent_path());
}

std::shared_ptr<ModelAsset> importModelFromMemory(const std::vector<uint8_t>& bytes, const std::string& formatHint,
                                                  const std::string& name, std::string* error) {
  Assimp::Importer importer;
  configure(importer);
  const aiScene* scene = bytes.empty() ? nullptr
                                       : importer.ReadFileFromMemory(bytes.data(), bytes.size(), kImportFlags,
                                                                     formatHint.c_str());
  if (!usable(scene)) {
    if (error)
      *error = "cannot read the model " + name + ": " + (bytes.empty() ? "no data" : importer.GetErrorString());
    return nullptr;
  }
  // No folder: a model in memory finds no texture files beside it.
  return build(scene, name, {});
}

}  // namespace host
