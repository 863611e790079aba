#pragma once
// What the engine services need of the live map's fog: the current fog values applied to a
// draw state. A live map installs itself once it is loaded and uninstalls itself before it
// goes; without one, draw states keep the fog they have.
namespace VantorGfx {
class DrawInfo;
}

namespace Orvel::Engine {

class FogParam {
 public:
  virtual ~FogParam() = default;
  // Hands the current fog to one draw state (the live map's static setFogParam).
  virtual void applyFog(VantorGfx::DrawInfo* di) const = 0;

  // The fog the services apply (not owned; null: none).
  static void install(const FogParam* fog) { sFog = fog; }
  static const FogParam* installed() { return sFog; }
  static void apply(VantorGfx::DrawInfo* di) {
    if (sFog && di) sFog->applyFog(di);
  }
  // Uninstalls fog if it is the one installed.
  static void uninstall(const FogParam* fog) {
    if (sFog == fog) sFog = nullptr;
  }
  static void reset() { sFog = nullptr; }

 private:
  static inline const FogParam* sFog = nullptr;
};

}  // namespace Orvel::Engine
