// Any bytes as a particle definition: reading must finish without a fault, every emitter's
// texture name must stay inside the game folder, the random colours within their bands, and
// the settings must evaluate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "binding/particle_definition.h"
#include "host/packaged_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  VantorGfx::ParticleDefinition d = VantorGfx::readParticleDefinition(text, "particle/fuzz.txt");
  for (const auto& e : d.emitters) {
    const std::string& t = e.textureName;
    if (!t.empty() && !host::PackagedResources::isSafeName(t)) std::abort();
    if (e.settings.startColor.gradient.colorKeys.size() > VantorGfx::kMaxRandomColorEntries) std::abort();
    (void)e.settings.startColor.evaluate(0.5f);
    (void)e.settings.colorOverLifetime.color.evaluate(0.5f);
    (void)e.settings.sizeOverLifetime.x.evaluate(0.5f, 0.5f);
    (void)e.settings.textureSheetAnimation.startFrame.evaluate(0, 0.5f);
  }
  return 0;
}
