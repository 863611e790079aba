#pragma once
// A filled, lit box of one colour: what a map shows in place of an object whose model did
// not load. The box stands on its base, centred on its placement in x and z.
#include <string>

#include "binding/color.h"
#include "binding/draw_info.h"
#include "binding/matrix4.h"
#include "binding/vector3.h"
#include "host/scene_object.h"

namespace VantorGfx {

class Render;

class BoxFillPrimitive {
 public:
  // shader and cull are accepted for the caller's sake; the box is drawn with the host's lit
  // model material and back faces culled.
  BoxFillPrimitive(const Color& color, VantorMath::Vector3 size, const std::string& shader,
                   CommonPrimitive::CULLTYPE cull);
  ~BoxFillPrimitive();
  BoxFillPrimitive(const BoxFillPrimitive&) = delete;
  BoxFillPrimitive& operator=(const BoxFillPrimitive&) = delete;

  void setL2W(const VantorMath::Matrix4& m) { l2w_ = m; }
  // Shows the box at its matrix's translation (no rotation: the box is unturned).
  void draw(Render* scn);
  void Release();

  const VantorMath::Vector3& size() const { return size_; }
  const Color& color() const { return color_; }
  host::SceneObject* sceneObject() const { return obj_.get(); }

 private:
  Color color_;
  VantorMath::Vector3 size_;
  VantorMath::Matrix4 l2w_ = VantorMath::Matrix4::identity();
  host::SceneRef obj_;
};

}  // namespace VantorGfx
