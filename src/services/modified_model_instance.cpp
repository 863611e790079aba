/*
 * Builds one placed copy of a shared model and moves its textures over time. The constructor sets
 * shaders, depth write and motions once from the shared data. After that, an update advances the
 * offsets kept here and writes them to the draw states as texture matrices. Offsets are indexed by
 * material number, not by mesh, so meshes that share a material move together.
 */
#include "services/modified_model_instance.h"

#include <cmath>

#include "binding/draw_info.h"
#include "services/fog_param.h"
#include "services/frame_clock.h"

namespace Orvel::Engine {

namespace {
constexpr auto kSlots = static_cast<size_t>(ModifiedModelData::MAX_MATERIAL);
}

ModifiedModelInstance::ModifiedModelInstance(ModifiedModelData* data)
    : modifiedModel(data), uscroll(kSlots), vscroll(kSlots), stopanimTime(kSlots) {
  inst = std::make_unique<VantorGfx::ModelInstance>(data ? data->model.get() : nullptr);
  if (!data) return;
  VantorGfx::Shader* mapShader = shaders.emplace_back(VantorGfx::Shader::load("map")).get();
  for (int i = 0;; ++i) {
    VantorGfx::DrawInfo* di = inst->getDrawInfo(i);
    if (!di) break;
    di->setShader(mapShader);
    const int m = inst->getMeshMaterialIndex(i);
    // A shader that fails to load leaves the map shader in place. A loaded one is owned through a
    // pointer in the list, so its address stays valid when the list grows.
    if (auto s = data->shader.find(m); s != data->shader.end())
      if (auto own = VantorGfx::Shader::load(s->second)) di->setShader(shaders.emplace_back(std::move(own)).get());
    if (auto d = data->depthWrite.find(m); d != data->depthWrite.end()) di->setDepthWrite(d->second);
  }
  for (const ModifiedModelData::MotionInfo& mi : data->motions)
    inst->addMotion(mi.name, data->model.get(), static_cast<float>(mi.start), static_cast<float>(mi.end), mi.loop);
  if (!data->motions.empty()) inst->playMotion(data->motions.front().name, 0);
}

void ModifiedModelInstance::update() { update(FrameClock::getLastElapsed()); }

void ModifiedModelInstance::update(float elapsed) {
  if (!modifiedModel || !inst) return;
  const ModifiedModelData& d = *modifiedModel;
  for (size_t m = 0; m < kSlots; ++m) {
    const int count = d.stopanimFrames[m];
    if (count > 0) {
      stopanimTime[m] += elapsed;
      const int across = d.stopanimU[m], down = d.stopanimV[m];
      // The cell number is reduced before it becomes an integer: a clock that has run for
      // days still gives a cell of the cycle.
      const double cells = std::floor(static_cast<double>(stopanimTime[m] / d.stopanimInterval[m]));
      // With 6 frames, 4 across and 2 down, a clock of 2.5 s at an interval of 0.5 s gives cell 5:
      // column 1, row 1, so u is 0.25 and v is 0.5.
      const int k = static_cast<int>(std::fmod(cells, static_cast<double>(count)));
      const int column = k % across, row = (k / across) % down;
      uscroll[m] = static_cast<float>(column) / static_cast<float>(across);
      vscroll[m] = 1.0f - static_cast<float>(row) / static_cast<float>(down);
    } else {
      if (d.uspeed[m] != 0) uscroll[m] += d.uspeed[m] * elapsed;
      if (d.vspeed[m] != 0) vscroll[m] += d.vspeed[m] * elapsed;
    }
  }
  applyOffsets(true);
}

// Writes the present offsets again without advancing a clock or applying fog.
void ModifiedModelInstance::reapplyMtlScrollState() { applyOffsets(false); }

void ModifiedModelInstance::applyOffsets(bool withFog) {
  if (!inst) return;
  for (int i = 0;; ++i) {
    VantorGfx::DrawInfo* di = inst->getDrawInfo(i);
    if (!di) break;
    if (withFog) FogParam::apply(di);
    const int m = inst->getMeshMaterialIndex(i);
    // Offsets exist only for material numbers 0 to 31; a mesh outside that range gets no matrix
    // here.
    if (m >= 0 && m < ModifiedModelData::MAX_MATERIAL)
      di->setVPMatrix("texcoord0", VantorMath::Matrix4::translate(uscroll[static_cast<size_t>(m)],
                                                                  vscroll[static_cast<size_t>(m)], 0));
  }
}

void ModifiedModelInstance::Release() {
  // Once only: each release drops a count of the shared model.
  if (!inst) return;
  inst->Release();
  inst.reset();
}

}  // namespace Orvel::Engine
