#pragma once
// What the engine services need of the live map's fog: the current fog values applied to a
// draw state. The live map installs its fog once it is loaded and uninstalls it before it
// goes; without one, draw states keep the fog they have.
namespace VantorGfx {
class DrawInfo;
}

namespace Orvel::Engine {

class FogParam {
 public:
  virtual ~FogParam() = default;
  virtual void setFogParam(VantorGfx::DrawInfo* di) const = 0;

  // The fog the services apply (not owned; null: none).
  static void install(const FogParam* fog) { sFog = fog; }
  static const FogParam* installed() { return sFog; }
  static void apply(VantorGfx::DrawInfo* di) {
    if (sFog && di) sFog->setFogParam(di);
  }
  static void reset() { sFog = nullptr; }

 private:
  static inline const FogParam* sFog = nullptr;
};

}  // namespace Orvel::Engine
