#pragma once
// 3D models: a template loaded once per data path and parked inactive in the host scene,
// and the placed, visible instances made from it. Game space and host space differ by a
// mirror in x and a scale of 100 between model units and host units.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "binding/draw_info.h"
#include "binding/matrix4.h"
#include "binding/motion_info.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "binding/vector3.h"
#include "host/mesh_renderer.h"
#include "host/scene_object.h"

namespace VantorGfx {

class DynamicMotion;
class ModelInstance;

class ModelData {
 public:
  std::string path;    // as passed to load
  int refcount = 0;    // live instances
  host::SceneRef obj;  // the template object
  // Templates loaded successfully (not owned); Release and destruction remove entries.
  static inline std::vector<ModelData*> models;
  static constexpr float SCALE_FOR_HOST = 100.0f;
  static inline const std::string MODELNAME_PREFIX_TEMPLATE = "(Template)";
  static inline const std::string MODELNAME_PREFIX_CLONED = "(Cloned)";

  ModelData() = default;
  ~ModelData();
  ModelData(const ModelData&) = delete;
  ModelData& operator=(const ModelData&) = delete;

  // Never null: a missing model gives an empty template and one host log line.
  static std::unique_ptr<ModelData> load(const std::string& path);
  // A copy of the template under parent, named as the template with "(Template)" turned
  // into "(Cloned)".
  host::SceneObject* instantiate(SceneUtil::ParentType parent);
  void Release();

  int getMaterialIndex(const std::string& mtlname, int startIndex, bool stripName);
  bool getMaterialIndexImpl(const std::string& mtlname, int startIndex, int& index, bool stripName);
  host::Renderer* getMesh(int idx);
  static host::Renderer* getMesh(ModelInstance* inst, int idx);
  std::vector<host::Renderer*> getMesh(const std::string& mtlname);
  VantorMath::Vector3 getCenter() const { return {0, 1, 0}; }
  VantorMath::Vector3 getSize() const { return {1, 1, 1}; }
  int getMeshClusterMaterialIndex(int) const { return 0; }
  void setBlendType(const std::string&, int) {}

  // The objects whose renderers are meshes 0, 1, ... of o: SceneUtil::getChildren without
  // inactive objects (o left out; nothing for an inactive o).
  static std::vector<host::SceneObject*> meshObjects(host::SceneObject* o);
  static host::Renderer* meshOf(host::SceneObject* o, int idx);
};

class ModelInstance : public Drawable {
 public:
  static inline float sBoundsExtentScale = 1.5f;
  static void reset() { sBoundsExtentScale = 1.5f; }
  static constexpr const char* ANIMATOR_OBJ_NAME = "__AnimatorObj__";

  ModelData* template_ = nullptr;  // the template (the word template is taken in C++)
  host::SceneRef instance;
  host::SceneRef animatorObj;
  DynamicMotion* dm = nullptr;  // a component of animatorObj
  std::map<std::string, MotionInfo> separatedMotions;
  std::map<int, std::unique_ptr<DrawInfo>> drawInfos;
  std::vector<int> materialIndexes;
  std::vector<std::string> clipMotions;

  explicit ModelInstance(ModelData* model);
  ~ModelInstance() override;
  ModelInstance(const ModelInstance&) = delete;
  ModelInstance& operator=(const ModelInstance&) = delete;

  void setVisibility(bool v);
  DrawInfo* getDrawInfo(int i);
  void setL2W(const VantorMath::Matrix4& m);
  void update(float elapsed);
  void draw(Render* scn) override;
  void playMotion(const std::string& name, float blendTime);
  void addMotion(const std::string& name, ModelData* model, float start, float end, bool loop);
  void addMotion(const std::string& name, ModelData* model, bool isLooped);
  int getMotionLoopCount() const;
  VantorMath::Matrix4 getNodeMatrix(const std::string& name) const;
  int getMeshMaterialIndex(int didx) const;
  ModelData* getModel() const { return template_; }
  bool containsMotion(const std::string&) const { return true; }
  void Release();

  void setAnimatorComponent(bool insideRoot);

  // Puts a box trigger (centre and size in model units) on the instance, once: a later call
  // changes nothing. False when there is no instance object.
  bool addBoxTrigger(const VantorMath::Vector3& center, const VantorMath::Vector3& size);
  bool hasBoxTrigger() const;
  // Whether a hit object (Render::hitFromMainCamera) is this instance or a part of it.
  bool isHit(const host::SceneObject* hit) const;

  // Places obj from m as setL2W does, with tmpl's template object in place of this one's.
  static void placeFromMatrix(host::SceneObject* obj, const ModelData* tmpl, const VantorMath::Matrix4& m);

 private:
  DynamicMotion* liveMotion() const;
  std::vector<host::Renderer*> renderers() const;
  int firstDrawInfo_ = -1;
};

}  // namespace VantorGfx
