/*
 * Loads the particle effect that belongs to a weather number, gives its draw states the particle
 * shader, then moves, fogs and draws it on each Draw. The constructor does all the loading; when
 * there is no weather or the load fails, env stays null and Draw and Reset do nothing.
 */
#include "services/environment_effect.h"

#include <algorithm>

#include "binding/draw_info.h"
#include "binding/matrix4.h"
#include "data/catalog.h"
#include "services/fog_param.h"
#include "services/frame_clock.h"
#include "services/graphics.h"

namespace Orvel::Engine {

// The switch works on the plain number, so a value from a record that matches no case gives no
// file.
std::optional<std::string> EnvironmentEffect::fileOf(Type type) {
  switch (static_cast<int>(type)) {
    case 1:
      return "res\\character\\3D\\particle\\ef001_Rain.ptcl";
    case 2:
      return "res\\character\\3D\\particle\\ef002_Snow.ptcl";
    case 3:
      return "res\\character\\3D\\particle\\ef010_Storm.ptcl";
    case 4:
      return "res\\character\\3D\\particle\\ef014_Mist.ptcl";
    case 5:
      return "res\\character\\3D\\particle\\ef015_ColdWind.ptcl";
    case 6:
      return "res\\character\\3D\\particle\\ef012_Paper.ptcl";
    default:
      return std::nullopt;
  }
}

EnvironmentEffect::EnvironmentEffect(const Common::Rom::Map& owner) : EnvironmentEffect(owner.envEffect) {}

EnvironmentEffect::EnvironmentEffect(Type type) {
  std::optional<std::string> file = fileOf(type);
  if (!file) return;
  // The file names are written with backslashes; the package's paths use slashes.
  std::string path = Common::Catalog::sCommonResourceDir.value_or("") + *file;
  std::replace(path.begin(), path.end(), '\\', '/');
  env = Graphics::LoadParticle(path);
  if (!env) return;
  env->start(VantorMath::Matrix4::identity());
  shader_ = VantorGfx::Shader::load("particle");
  for (VantorGfx::DrawInfo* di : env->getDrawInfo())
    if (di) di->setShader(shader_.get());
  shader_->Release();
}

// env is null afterwards, so a second Reset unloads nothing and later Draw calls return at once.
void EnvironmentEffect::Reset() {
  if (env) Graphics::UnloadParticle(std::move(env));
  env.reset();
}

void EnvironmentEffect::Draw(VantorGfx::Render* scn, VantorMath::Vector3 pos) {
  Draw(scn, pos, FrameClock::getLastElapsed());
}

void EnvironmentEffect::Draw(VantorGfx::Render* scn, VantorMath::Vector3 pos, float elapsed) {
  if (!env) return;
  // The position enters as a pure translation, renewed on every call, so the weather can follow a
  // moving point. Fog is applied to the draw states before they are drawn.
  env->update(elapsed, VantorMath::Matrix4::translate(pos.x, pos.y, pos.z));
  for (VantorGfx::DrawInfo* di : env->getDrawInfo()) FogParam::apply(di);
  env->draw(scn);
}

}  // namespace Orvel::Engine
