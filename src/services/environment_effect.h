#pragma once
// The weather of a map: one particle effect chosen by the map record's environment-effect
// number, started once, advanced and drawn each frame at the point the map names, and
// unloaded when the map is reset.
#include <memory>
#include <optional>
#include <string>

#include "binding/particle_root.h"
#include "binding/render.h"
#include "binding/shader.h"
#include "binding/vector3.h"
#include "data/map.h"

namespace Orvel::Engine {

class EnvironmentEffect {
 public:
  using Type = Common::Rom::Map::EnvironmentEffectType;

  std::unique_ptr<VantorGfx::ParticleInstance> env;  // none: no weather

  // Loads and starts the weather of the map record (none for NONE and unknown numbers).
  explicit EnvironmentEffect(const Common::Rom::Map& owner);
  explicit EnvironmentEffect(Type type);
  EnvironmentEffect(const EnvironmentEffect&) = delete;
  EnvironmentEffect& operator=(const EnvironmentEffect&) = delete;

  // The particle file of a weather below the common resource folder; none for no weather.
  static std::optional<std::string> fileOf(Type type);

  void Reset();
  // Advances the weather by the frame's time, placed at pos, and draws it into scn.
  void Draw(VantorGfx::Render* scn, VantorMath::Vector3 pos);
  void Draw(VantorGfx::Render* scn, VantorMath::Vector3 pos, float elapsed);

 private:
  std::unique_ptr<VantorGfx::Shader> shader_;  // the draw states keep only its address
};

}  // namespace Orvel::Engine
