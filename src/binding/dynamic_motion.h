#pragma once
// The host component that plays motion clips on a model instance and counts their loops.
#include <memory>
#include <string>

#include "binding/motion_info.h"
#include "host/animator.h"
#include "host/behaviour.h"
#include "host/model_import.h"
#include "host/scene_object.h"

namespace VantorGfx {

class ModelInstance;

class DynamicMotion : public host::Behaviour {
 public:
  static constexpr const char* DEFAULT_CLIP_NAME = "Take 001";
  static constexpr const char* TAG_IGNORE_FOR_FIND = "IgnoreForFind";

  std::string lastMotionName;
  std::shared_ptr<const host::ModelAsset> lastMotionObject;
  bool isLoop = false;
  host::SceneRef lastParent;
  host::SceneRef lastRoot;

  bool playMotion(const std::string& motionPath, const MotionInfo& info);
  void playClipMotion(ModelInstance* inst, const std::string& name);
  bool adjustRoot(const MotionInfo& info, const std::string& motionPath);
  void ChangeClip(std::shared_ptr<const host::AnimationClip> clip);
  host::AnimatorOverrideController* getController();
  float getMotionLoopCount() const;
  // Copies b's local placement onto a, then the same for each child of a that b has by name.
  static void copyTransformValue(host::SceneObject* a, const host::SceneObject* b);
  static void copyChildTransformValue(host::SceneObject* a, const host::SceneObject* b);
  // The same from a node of an imported model.
  static void copyTransformValue(host::SceneObject* a, const host::ModelAsset& asset, int node);
  static void copyChildTransformValue(host::SceneObject* a, const host::ModelAsset& asset, int node);
  // Not available in this build; nothing calls it.
  bool containsClip(const std::string& name);

  void onEnable() override;
};

}  // namespace VantorGfx
