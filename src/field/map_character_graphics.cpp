// The map character's graphic: loading and releasing it, its motions, the 2D animation, its
// placement each frame and its drawing.
#include <algorithm>
#include <climits>
#include <cmath>

#include "binding/matrix4.h"
#include "binding/model_data.h"
#include "data/file_util.h"
#include "data/map_object.h"
#include "data/picture_resources.h"
#include "data/util_files.h"
#include "field/map_character.h"
#include "map/map_data.h"
#include "services/frame_clock.h"
#include "services/graphics.h"

namespace Orvel::Field {

using Common::Rom::Character;
using Common::Rom::Character2DAnimSet;
using VantorGfx::BLENDTYPE;
using VantorGfx::DrawInfo;
using VantorGfx::FUNCTYPE;
using VantorGfx::STENCILOP;
using VantorMath::Matrix4;
using VantorMath::Vector3;

namespace {

// Builds one graphic object for the resource in character and drives it from frame to frame.
// ChangeGraphic releases the old object, records the resource and loads a new one by its display
// type, while playMotion chooses the clip or 2D set it shows. update2dAnimation moves the sheet
// column iX and passes on to updatePosAngle, which places the graphic and picks the sheet row, and
// draw then renders it. Draw states hold plain pointers to shaders and textures owned by the
// members, so these must outlive the graphic that uses them.
constexpr float kPi = 3.1415927f;

// The packaged folder of a data path.
std::string folderOf(const std::string& path) { return Common::FileUtil::getDirName(path); }

// Whether a model instance stands for a model that loaded: a missing file gives an empty
// template, which the binding does not list among its models.
bool modelLoaded(const Engine::ModifiedModelInstance* m) {
  // A null link anywhere in the chain counts as not loaded, so ChangeGraphic can follow inst and
  // modifiedModel without further checks once this has passed.
  if (!m || !m->inst || !m->modifiedModel || !m->modifiedModel->model) return false;
  const auto& models = VantorGfx::ModelData::models;
  return std::find(models.begin(), models.end(), m->modifiedModel->model.get()) != models.end();
}

// The remainder of v by n, never negative.
int wrap(int v, int n) { return ((v % n) + n) % n; }

// To the nearest integer, halves to the even one.
int roundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// The frames per row of a set; below 1 counts as 1.
int framesOf(const Character2DAnimSet& set) { return std::max(set.animationFrame, 1); }

}  // namespace

MapCharacter::~MapCharacter() { releaseGraphics(); }

MapCharacter::DisplayType MapCharacter::getDisplayType() const {
  if (!character) return DisplayType::BILLBOARD;
  if (const auto* chr = dynamic_cast<const Character*>(character)) return chr->getDisplayType();
  if (dynamic_cast<const Common::Rom::MapObject*>(character)) return DisplayType::MODEL;
  return DisplayType::BILLBOARD;
}

// The order matters: the old graphic goes first, character is set before getDisplayType reads it,
// and y is settled before a particle starts at it. A null image leaves the character with no
// graphic and no shaders.
void MapCharacter::ChangeGraphic(const Common::Rom::ResourceItem* image, Engine::MapData* map) {
  Reset(true);
  character = image;
  if (!image) return;
  // The negative first coordinate asks for the ground under the shown position rather than under a
  // given point.
  if (map) y = getAdjustedYPosition(map, -1, -1, -1);
  const std::string& path = image->path;
  switch (getDisplayType()) {
    case DisplayType::PARTICLE:
      // A definition that is not in the package would give an effect without emitters.
      if (Common::Util::file.exists(path)) ptcl = Engine::Graphics::LoadParticle(path);
      if (ptcl) {
        ptcl->start(Matrix4::translate(x, y, z));
        // The member keeps the shader alive, because the draw states below receive only its raw
        // pointer.
        particleShader_ = VantorGfx::Shader::load("particle");
        for (DrawInfo* di : ptcl->getDrawInfo())
          if (di) di->setShader(particleShader_.get());
      } else {
        genTantative();
      }
      break;
    case DisplayType::MODEL: {
      mdl = Engine::Graphics::LoadModel(path);
      if (!modelLoaded(mdl.get())) {
        // An instance without a usable model still has to be handed back before the placeholder
        // takes its place, so that only one graphic object exists.
        if (mdl) Engine::Graphics::UnloadModel(std::move(mdl));
        mdl.reset();
        genTantative();
        break;
      }
      VantorGfx::ModelInstance* inst = mdl->inst.get();
      Engine::MapData::nearestFilterDrawStates([inst](int i) { return inst->getDrawInfo(i); });
      // For a model chr/hero.fbx this looks for chr/texture/hero_ambient.png. When found, it goes
      // into texture slot 1 of the first draw state only.
      const std::string ambient = Common::FileUtil::getFileNameWithoutExtension(path) + "_ambient.png";
      if (Common::Util::file.exists(folderOf(path) + "/texture/" + ambient)) {
        ambientTex_ = VantorGfx::Texture::loadFromResourceServer(ambient);
        if (DrawInfo* di0 = inst->getDrawInfo(0)) {
          di0->setTexture(1, ambientTex_.get());
          // Filling mBaseShader here also keeps the end of the method from loading the plain map
          // shader over it.
          mBaseShader = VantorGfx::Shader::load("map_with_amb");
          di0->setShader(mBaseShader.get());
        }
      }
      const std::vector<std::string> motions = loadSeparatedMotions(path, mdl.get(), m_motions);
      // The fixed ranges are a fallback for a model with neither motion files nor motions of its
      // own. A single motion from either source turns them off.
      if (motions.empty() && mdl->modifiedModel->motions.empty()) {
        VantorGfx::ModelData* model = mdl->modifiedModel->model.get();
        inst->addMotion("walk", model, 1, 60, true);
        inst->addMotion("wait", model, 91, 180, true);
        inst->addMotion("run", model, 201, 230, true);
      }
      playMotion("wait", 0);
      break;
    }
    case DisplayType::BILLBOARD:
      // Only characters and monsters get a sheet. Another kind of resource reaches this case too,
      // but is left with neither a billboard nor a placeholder box.
      if (const auto* chr = dynamic_cast<const Character*>(image)) {
        now2dMotion = chr;
        // A resolution that is not positive would make the sheet endless: the default's.
        const float resolution = chr->resolution > 0 ? chr->resolution : 48.0f;
        // The last argument shrinks finer sheets: a resolution of 48 gives 1, and 96 gives 0.5.
        bil = std::make_unique<MapBillboard>(path, chr->animationFrame, chr->getDivY(), 48.0f / resolution);
        bil->blend = BLENDTYPE::kALPHA;
        billboardAnimRemain = chr->animationSpeed;
      } else if (dynamic_cast<const Common::Resource::Monster*>(image)) {
        bil = std::make_unique<MapBillboard>(path, 1, 1, 0.5f);
        bil->blend = BLENDTYPE::kPREMULTIPLIED;
        billboardAnimRemain = INT_MAX;  // a monster image never animates
      }
      break;
  }
  // Each display type arrives here, the placeholder case included, so the solid colour shader is
  // ready for the later passes in draw.
  mSolidColorShader = VantorGfx::Shader::load("legacy_notex");
  if (!mBaseShader) mBaseShader = VantorGfx::Shader::load("map");
}

// The model, sheet and particle go before the shaders and the ambient texture that their draw
// states point at, and the model goes before the motion models registered on it. Null checks and
// resets let this run again on an empty character, as when the destructor follows Reset.
void MapCharacter::releaseGraphics() {
  if (mdl) Engine::Graphics::UnloadModel(std::move(mdl));
  mdl.reset();
  if (bil) bil->finalize();
  bil.reset();
  if (ptcl) Engine::Graphics::UnloadParticle(std::move(ptcl));
  ptcl.reset();
  for (auto* s : {&mBaseShader, &mSolidColorShader, &particleShader_}) {
    if (*s) (*s)->Release();
    s->reset();
  }
  if (ambientTex_) ambientTex_->Release();
  ambientTex_.reset();
  for (auto& m : m_motions) Engine::Graphics::UnloadModel(std::move(m));
  m_motions.clear();
  if (mTentativeBox) mTentativeBox->Release();
  mTentativeBox.reset();
}

void MapCharacter::Reset(bool forChangeGraphic) {
  releaseGraphics();
  if (!forChangeGraphic) isDestroyed = true;
}

void MapCharacter::genTantative() {
  if (mTentativeBox) return;
  mTentativeBox = std::make_unique<VantorGfx::BoxFillPrimitive>(VantorGfx::Color{0.3f, 1, 0.2f, 1},
                                                                Vector3{0.5f, 0.5f, 0.5f}, "map_notex",
                                                                VantorGfx::CommonPrimitive::CULLTYPE::BACK);
}

// Each file directly in the folder is tried, whatever its extension. ChangeGraphic reads an empty
// result as a sign that the model may need its built-in ranges.
std::vector<std::string> MapCharacter::loadSeparatedMotions(
    const std::string& path, Engine::ModifiedModelInstance* mdl,
    std::vector<std::unique_ptr<Engine::ModifiedModelInstance>>& m_motions) {
  std::vector<std::string> names;
  if (!mdl) return names;
  const std::string folder = folderOf(path) + "/motion";
  if (!Common::Util::file.dirExists(folder)) return names;
  for (const std::string& file :
       Common::Util::file.getFiles(folder, "*", Common::FileUtil::SearchOption::TopDirectoryOnly)) {
    std::string name = loadMotion(file, mdl, m_motions);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

std::string MapCharacter::loadMotion(const std::string& path, Engine::ModifiedModelInstance* mdl,
                                     std::vector<std::unique_ptr<Engine::ModifiedModelInstance>>& m_motions) {
  if (!Common::Util::file.exists(path)) return {};
  const std::string file = Common::FileUtil::getFileName(path);
  // The name comes from the last underscore: hero_walk.fbx gives "walk", walk.fbx has none and
  // gives "walk" too, and hero_o_attack.fbx gives "attack" without looping. If the last dot lies
  // before that underscore, as in a.b_c, the name runs to the end and is "c".
  const size_t under = file.rfind('_');
  const size_t begin = under == std::string::npos ? 0 : under + 1;
  size_t end = file.rfind('.');
  if (end == std::string::npos || end < begin) end = file.size();
  std::string name = file.substr(begin, end - begin);
  const bool loop = file.find("_o_") == std::string::npos;
  std::unique_ptr<Engine::ModifiedModelInstance> motion = Engine::Graphics::LoadModel(path);
  if (!motion) return name;
  VantorGfx::ModelData* model = motion->modifiedModel ? motion->modifiedModel->model.get() : nullptr;
  // The instance stays in m_motions because the motion registered below refers to its model by raw
  // pointer.
  m_motions.push_back(std::move(motion));
  if (mdl && mdl->inst) mdl->inst->addMotion(name, model, loop);
  return name;
}

// A temporary motion changes nowMotion but leaves currentMotion naming the lasting one. Each call
// also replaces the lock, so a call without doLockMotion ends an earlier one.
void MapCharacter::playMotion(const std::string& name, float blendTime, bool isTemporary, bool doLockMotion) {
  if (!isTemporary) currentMotion = name;
  lockMotion = doLockMotion;
  nowMotion = name;
  if (mdl) {
    if (mdl->inst) mdl->inst->playMotion(name, blendTime);
    return;
  }
  const auto* chr = dynamic_cast<const Character*>(character);
  if (!bil || !chr) return;
  const Character2DAnimSet* set = chr;
  // The first match wins. A request for "walk" finds a set named "Walk", since the set's name is
  // also tried in lower case, but the request itself is never lowered.
  for (const auto& sub : chr->subItemList)
    if (sub && (sub->name == name || Common::FileUtil::toLower(sub->name) == name)) {
      set = sub.get();
      break;
    }
  // The names and the lock are already updated by now, so asking again for the set on show changes
  // those without disturbing its animation.
  if (set == now2dMotion) return;
  now2dMotion = set;
  bil->changeGraphic(set->path, set->animationFrame, set->getDivY());
  updatePosAngle(recentYAngle, 0);
  iX = 0;
  billboardAnimRemain = set->animationSpeed;
}

// A loop count of 0 means the first pass is unfinished. For a sheet the count is raised by
// update2dAnimation, so a locked 2D motion is freed only while that keeps being called.
bool MapCharacter::isChangeMotionAvailable() const {
  if (!lockMotion) return true;
  if (mdl && mdl->inst) return mdl->inst->getMotionLoopCount() != 0;
  if (bil) return bil->loopCount != 0;
  // Nothing shows the locked motion, so nothing can play it through.
  return true;
}

// The comparison is exact and covers the sub-sets only; the resource's own name is not looked at.
bool MapCharacter::contains2dMotion(const std::string& motion) const {
  if (motion.empty()) return true;
  const auto* chr = dynamic_cast<const Character*>(character);
  if (!chr) return false;
  return std::any_of(chr->subItemList.begin(), chr->subItemList.end(),
                     [&](const auto& sub) { return sub && sub->name == motion; });
}

void MapCharacter::setBillboardSize(float sx, float sy) {
  if (bil) bil->sz = {sx, sy};
}

void MapCharacter::setBlend(BLENDTYPE type) {
  if (bil) bil->blend = type;
}

float MapCharacter::getHeight() const {
  // For a model standing on its origin the centre lies halfway up, so a centre at 0.9 means a
  // height of 1.8.
  if (mdl && mdl->inst && mdl->inst->getModel()) return mdl->inst->getModel()->getCenter().y * 2;
  if (bil) return bil->sz.y;
  return 0;
}

// A sheet takes the colour at once. A model only has it recorded, and draw applies it when
// useOverrideColor is set and the model is drawn as the hero symbol. Particles and the placeholder
// box ignore the call.
void MapCharacter::ChangeColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const VantorGfx::Color c{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  if (bil) {
    bil->color = c;
    overrideColor = c;
  } else if (mdl) {
    // Untinted white leaves no bias on the model.
    overrideColor = r + g + b + a == 1020 ? VantorGfx::Color{1, 1, 1, 0} : c;
  }
}

void MapCharacter::update2dAnimation(float yangle) {
  const float elapsed = Engine::FrameClock::getLastElapsed();
  // The elapsed time is in seconds, and the fraction of a millisecond is dropped. With an
  // animationSpeed of 100 and 16 ms frames, the seventh call brings the counter to -12 and steps
  // the column.
  billboardAnimRemain -= static_cast<int>(elapsed * 1000);
  if (now2dMotion && billboardAnimRemain < 1) {
    // The counter restarts from the full time without carrying the overshoot, and one call moves
    // at most one column however long the frame was.
    billboardAnimRemain = now2dMotion->animationSpeed;
    const int f = framesOf(*now2dMotion);
    using AT = Character2DAnimSet::AnimationType;
    switch (now2dMotion->animationType) {
      case AT::ANIMTYPE_SINGLE:
        // The last column is held. With 4 columns the fourth step stays on column 3 and counts the
        // first loop, which is what releases a locked motion.
        if (++iX >= f) {
          iX = f - 1;
          if (bil) ++bil->loopCount;
        }
        break;
      case AT::ANIMTYPE_REVERSE:
        // With 4 columns this runs 0 1 2 3 2 1 0 1, showing each end once per turn. The loop is
        // counted on turning at the start, not at the far end.
        iX += mAnimCntIncl;
        if (iX >= f) {
          mAnimCntIncl = -mAnimCntIncl;
          iX = f - 2;
        }
        if (iX < 0) {
          mAnimCntIncl = -mAnimCntIncl;
          iX = 1;
          if (bil) ++bil->loopCount;
        }
        break;
      case AT::ANIMTYPE_LOOP:
        if (++iX >= f) {
          iX = 0;
          if (bil) ++bil->loopCount;
        }
        break;
    }
  }
  updatePosAngle(yangle, elapsed);
}

void MapCharacter::updatePosAngle(float yangle, float elapsed) {
  const Vector3 p = getPosition();
  if (mdl && mdl->inst) {
    const auto* mo = dynamic_cast<const Common::Rom::MapObject*>(character);
    // A map object marked as a billboard turns with the camera. Other models follow the eased
    // facing: (0, 1) gives 0 and (1, 0) gives 90 degrees.
    const float angle = mo && mo->isBillboard ? yangle * kPi / 180 : std::atan2(mCurDir.x, mCurDir.z);
    mdl->inst->setL2W(Matrix4::translate(p.x, p.y, p.z) * Matrix4::rotateY(angle));
    mdl->inst->update(elapsed);
    mdl->update(elapsed);
  }
  if (bil) {
    int row = 0;
    if (bil->divY < 5) {
      // A quarter turn of the camera shows the facing one step round.
      static constexpr int kStep[4] = {3, 2, 0, 1};
      row = mDirection;
      // The yaw is rounded to quarter turns and wrapped to 0..3. At 90 degrees an up facing (0)
      // becomes row 3, at 180 row 1, and at -90, which wraps to three steps, row 2. A facing
      // outside 0..3 passes through unchanged.
      const int n = wrap(roundEven(yangle / 90), 4);
      for (int i = 0; i < n && row >= 0 && row < 4; ++i) row = kStep[row];
    } else {
      // Eight-row sheets go round in 45 degree steps: at yaw 0, up (pi) is row 0, right row 2,
      // down row 4 and left row 6. Each 45 degrees of camera yaw adds one row, and the outer wrap
      // keeps the result in 0..7.
      row = wrap(roundEven(-4 * mDirectionRad / kPi) + 4 + wrap(roundEven(yangle / 45), 8), 8);
    }
    bil->setIndex(iX, row);
    // Kept so that playMotion can pick a row for a new set without being given the camera.
    recentYAngle = yangle;
  }
  if (ptcl) ptcl->update(elapsed, Matrix4::translate(p.x, p.y, p.z));
}

bool MapCharacter::draw(VantorGfx::Render* scn) {
  if (hide != NONE) return false;
  // All four channels must be zero. The untinted white that ChangeColor stores for models has
  // alpha 0 but adds up to 3, so it does not hide the character.
  if (useOverrideColor && overrideColor.r + overrideColor.g + overrideColor.b + overrideColor.a == 0) return false;
  temporarySetVisibility(true);
  const Vector3 p = getPosition();
  // The culling radius depends on the graphic: 10 for a particle, the full diagonal for a sheet (3
  // by 4 gives 5), and at least 1.5 for a model. The placeholder box keeps 1.5.
  float radius = 1.5f;
  if (ptcl)
    radius = 10;
  else if (bil)
    radius = std::hypot(bil->sz.x, bil->sz.y);
  else if (mdl && mdl->inst && mdl->inst->getModel())
    radius = std::max(1.5f, mdl->inst->getModel()->getSize().length());
  if (!scn || !scn->viewVolumeCheck({x, y + offsetY, z}, radius)) return false;

  Engine::MapData* map = Engine::MapData::sInstance;
  if (mdl && mdl->inst) {
    VantorGfx::ModelInstance* inst = mdl->inst.get();
    std::vector<DrawInfo*> states;
    // The list of draw states has no count here; the first null index ends it.
    for (int i = 0;; ++i) {
      DrawInfo* di = inst->getDrawInfo(i);
      if (!di) break;
      states.push_back(di);
    }
    // The symbol passes need a live map and are left out of shadow scenes, where the model takes
    // the plain path below.
    if (mapHeroSymbol && map && !map->isShadowScene(scn)) {
      mdl->reapplyMtlScrollState();
      struct Kept {
        VantorGfx::Color color;
        BLENDTYPE blend;
      };
      std::vector<Kept> kept;
      // Pass 1: the model itself, marking the stencil where it shows.
      for (DrawInfo* di : states) {
        di->setStencilEnable(true);
        di->setStencilFunc(FUNCTYPE::kALWAYS, 1, -1);
        di->setStencilOp(STENCILOP::kREPLACE, STENCILOP::kKEEP, STENCILOP::kREPLACE);
        // Colour and blend are saved before the second pass overwrites them, in the same order as
        // states so that the index matches them up afterwards.
        kept.push_back({di->getColor(), di->getBlend()});
        di->setLayer(1000);
        di->setDepthFunc(FUNCTYPE::kLEQUAL);
        Engine::MapData::setFogParam(di);
      }
      inst->draw(scn);
      // Pass 2: a near-black additive copy.
      for (DrawInfo* di : states) {
        di->setShader(mSolidColorShader.get());
        di->setStencilEnable(true);
        di->setStencilFunc(FUNCTYPE::kALWAYS, 1, -1);
        di->setStencilOp(STENCILOP::kREPLACE, STENCILOP::kKEEP, STENCILOP::kREPLACE);
        di->setColor({0.001f, 0.001f, 0.001f, 0.001f});
        di->setDepthFunc(FUNCTYPE::kLEQUAL);
        di->setBlend(BLENDTYPE::kADD);
      }
      inst->draw(scn);
      // Pass 3: the tint over everything, or where nothing was drawn without one.
      for (DrawInfo* di : states) {
        di->setShader(mSolidColorShader.get());
        // With a tint the test value 1 selects the pixels marked by the earlier passes; without
        // one, 0 selects those where the model failed the depth test. The increment then moves a
        // painted pixel off the test value, so overlapping faces do not blend there twice.
        di->setStencilFunc(FUNCTYPE::kEQUAL, useOverrideColor ? 1 : 0, -1);
        di->setStencilOp(STENCILOP::kINC, STENCILOP::kINC, STENCILOP::kINC);
        if (useOverrideColor) di->setColor(overrideColor);
        di->setDepthFunc(FUNCTYPE::kALWAYS);
        di->setBlend(BLENDTYPE::kALPHA);
        di->setLayer(1003);
      }
      inst->draw(scn);
      // The plain path sets neither blend, shader nor colour, so values left from the solid passes
      // would show in the next ordinary draw.
      for (size_t i = 0; i < states.size(); ++i) {
        states[i]->setBlend(kept[i].blend);
        states[i]->setShader(mBaseShader.get());
        states[i]->setColor(kept[i].color);
      }
      return true;
    }
    for (DrawInfo* di : states) {
      // The symbol path leaves the stencil enabled, so it has to be turned off here for a model
      // that was last drawn that way.
      di->setStencilEnable(false);
      di->setDepthFunc(FUNCTYPE::kLEQUAL);
      di->setLayer(1001);
      Engine::MapData::setFogParam(di);
    }
    inst->draw(scn);
  }
  if (bil) {
    Vector3 origin = p;
    // While a set named exactly "chair" or "bed" is shown, the sheet is drawn half a unit lower.
    // Only the local copy changes, so the character's own height is untouched.
    if (now2dMotion && std::find(DO_SUBMERGE_2D_MOTION_NAME.begin(), DO_SUBMERGE_2D_MOTION_NAME.end(),
                                 now2dMotion->name) != DO_SUBMERGE_2D_MOTION_NAME.end())
      origin.y -= 0.5f;
    bil->mOrigin = origin;
    bil->draw(scn);
  }
  if (ptcl) {
    for (DrawInfo* di : ptcl->getDrawInfo()) Engine::MapData::setFogParam(di);
    ptcl->draw(scn);
  }
  if (mTentativeBox) {
    mTentativeBox->setL2W(Matrix4::translate(p.x, p.y, p.z));
    mTentativeBox->draw(scn);
  }
  return true;
}

// The effect restarts at the shown position, offsets included. Other graphics are left alone.
void MapCharacter::forceRestartParticle() {
  if (!ptcl) return;
  const Vector3 p = getPosition();
  ptcl->reset();
  ptcl->start(Matrix4::translate(p.x, p.y, p.z));
}

// Affects models only, and hiding lasts until the next draw that gets past the hide and colour
// tests, since draw turns visibility back on.
void MapCharacter::temporarySetVisibility(bool v) {
  if (mdl && mdl->inst && mdl->inst->instance.get()) mdl->inst->setVisibility(v);
}

}  // namespace Orvel::Field
