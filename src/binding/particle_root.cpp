/*
 * Builds running particle effects and ties their playback to drawing. Constructing a
 * ParticleInstance creates the effect object with a ParticleHandler and has ParticleRoot::apply
 * read the text and add one particle system per emitter. From then on draw raises the handler's
 * visible flag, and the handler's update compares it with the playing state, switches the systems
 * and lowers it again.
 */
#include "binding/particle_root.h"

#include "binding/particle_definition.h"
#include "binding/scene_util.h"
#include "data/util_files.h"
#include "host/log.h"
#include "host/material.h"
#include "host/particle_system.h"
#include "host/scene3d.h"
#include "host/texture_source.h"
#include "host/texture_store.h"

namespace VantorGfx {

std::unique_ptr<ParticleRoot> ParticleRoot::load(const std::string& path) {
  auto def = std::make_unique<ParticleRoot>();
  def->path = SceneUtil::pathConvertToHostResource(path, false);
  return def;
}

// Returns the new system through ptcl. The object is made at the root and then moved below trns.
void ParticleRoot::createEntry(host::ParticleSystem*& ptcl, host::SceneObject* trns, const std::string& name) {
  host::SceneObject* o = SceneUtil::createObject(SceneUtil::ParentType::ROOT, name);
  o->setParent(trns);
  ptcl = &o->addComponent<host::ParticleSystem>();
  ptcl->settings.prewarm = true;
  ptcl->settings.startSpeed = host::MinMaxCurve::constant(0);
  ptcl->setSharedMaterial(host::makeParticleMaterial());
}

void ParticleRoot::apply(host::SceneObject* trns) {
  if (!trns) return;
  // A missing text gives an effect without emitters.
  std::optional<std::string> text = Orvel::Common::Util::file.getStreamReader(path);
  if (!text) return;
  ParticleDefinition def = readParticleDefinition(*text, path);
  // Set only, so a definition without the keyword leaves an earlier true in place. The flag is not
  // known before the first apply.
  if (def.useDirection) useDirection = true;
  for (const std::string& refused : def.refusedTextures)
    host::log("Particle texture " + refused + " of " + path + " leaves the game folder and is not used.");
  for (const ParticleEmitterDefinition& e : def.emitters) {
    host::ParticleSystem* ptcl = nullptr;
    createEntry(ptcl, trns, e.name);
    // Replaces all the defaults from createEntry, which is why the reader sets prewarm and start
    // speed itself.
    ptcl->settings = e.settings;
    ptcl->object()->setLocalPosition(e.localPosition);
    if (!e.textureName.empty()) {
      // A missing texture leaves the material untextured.
      if (host::Texture* t = host::TextureStore::instance().loadPackaged(e.textureName))
        if (host::Material* m = ptcl->material()) m->setTexture("_MainTex", host::textureSourceOf(t));
    }
  }
}

VantorMath::Vector3 ParticleRoot::calcEulerRotateXYZ(VantorMath::Vector3 euler) const {
  host::Vec3 r = particleEulerToHost({euler.x, euler.y, euler.z}, fPI);
  return {r.x, r.y, r.z};
}

void ParticleHandler::update(float) {
  host::SceneObject* o = object();
  if (!o) return;
  std::vector<host::ParticleSystem*> systems;
  host::collectParticleSystems(*o, systems, true);
  if (systems.empty()) return;
  // The first system speaks for all, as they are switched together.
  if (systems.front()->isPlaying() != visible) {
    for (host::ParticleSystem* p : systems) {
      if (visible) {
        p->clear();
        p->play();
      } else {
        p->stop();
        p->clear();
      }
    }
  }
  // Lowered after each check, so the effect must be drawn again before the next one or it stops.
  visible = false;
}

ParticleInstance::ParticleInstance(ParticleRoot* def) : basedef(def), dummy(std::make_unique<DrawInfo>()) {
  // A null definition gives an unnamed effect object without emitters.
  host::SceneObject* o = SceneUtil::createObject(SceneUtil::ParentType::OBJECT, def ? def->path : std::string());
  instance = o;
  handler = &o->addComponent<ParticleHandler>();
  if (def) def->apply(o);
}

void ParticleInstance::update(float, const VantorMath::Matrix4& m) {
  host::SceneObject* o = instance.get();
  if (!o) return;
  SceneUtil::calcTransformFromMatrix(o, m);
  host::Vec3 p = o->localPosition();
  // The height is flipped after the matrix has been applied: a matrix y of 2 places the object at
  // -2.
  o->setLocalPosition({p.x, -p.y, p.z});
}

void ParticleInstance::draw(Render*) {
  // The object is tested first because handler is a plain pointer to one of its components.
  if (instance.get() && handler) handler->visible = true;
}

void ParticleInstance::Release() {
  // Must be called explicitly; the destructor does not request this.
  if (host::SceneObject* o = instance.get()) host::destroyAtEndOfFrame(o);
}

}  // namespace VantorGfx
