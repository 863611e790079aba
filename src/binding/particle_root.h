#pragma once
// Particle effects from definition texts. ParticleRoot is the definition handle of one file;
// ParticleInstance is one running effect built from it, an effect object whose emitters
// play while the effect is drawn every frame; ParticleHandler, on that object, starts and
// stops the emitters as the drawn state changes.
#include <memory>
#include <string>
#include <vector>

#include "binding/draw_info.h"
#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/vector3.h"
#include "host/behaviour.h"
#include "host/scene_object.h"

namespace host {
class ParticleSystem;
}

namespace VantorGfx {

class ParticleRoot {
 public:
  // The data path as a packaged-resource name with its extension: the text's name and the
  // name of each instance's effect object.
  std::string path;
  int refcount = 0;  // kept by the engine services
  float fPI = 3.1415927f;
  bool useDirection = false;

  // A handle with the converted path; the text is read by apply.
  static std::unique_ptr<ParticleRoot> load(const std::string& path);
  // Reads the definition text and builds its emitters under trns.
  void apply(host::SceneObject* trns);
  // One emitter: an object named name below trns with a prewarmed particle system of start
  // speed 0 and a new "Custom/Premultiplied" material.
  static void createEntry(host::ParticleSystem*& ptcl, host::SceneObject* trns, const std::string& name);
  // Euler angles in degrees to the host's rotation angles in radians.
  VantorMath::Vector3 calcEulerRotateXYZ(VantorMath::Vector3 euler) const;
  void Release() {}
};

// Starts and stops the effect's emitters by whether the effect was drawn since its last
// check: restarted from empty (prewarmed) when drawing starts, stopped and cleared when it
// stops.
class ParticleHandler : public host::Behaviour {
 public:
  bool visible = false;
  void update(float dt) override;
};

class ParticleInstance : public Drawable {
 public:
  ParticleRoot* basedef = nullptr;  // not owned
  std::unique_ptr<DrawInfo> dummy;
  host::SceneRef instance;
  ParticleHandler* handler = nullptr;  // a component of instance, reached only while it lives

  explicit ParticleInstance(ParticleRoot* def);
  ~ParticleInstance() override = default;
  ParticleInstance(const ParticleInstance&) = delete;
  ParticleInstance& operator=(const ParticleInstance&) = delete;

  // Places the effect object by m; the host advances the simulation, so elapsed is unused.
  void update(float elapsed, const VantorMath::Matrix4& m);
  void draw(Render* scn) override;
  std::vector<DrawInfo*> getDrawInfo() { return {dummy.get()}; }
  bool getUseDirection() const { return basedef && basedef->useDirection; }
  // Playback follows drawing.
  void start(const VantorMath::Matrix4&) {}
  void reset() {}
  // The effect object goes at the end of the frame.
  void Release();
  host::SceneObject* GetSceneObject() const { return instance.get(); }
};

}  // namespace VantorGfx
