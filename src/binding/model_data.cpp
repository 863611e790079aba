/*
 * Loads model files into template objects and makes instances by copying a template's object tree.
 * An instance keeps a plain pointer to its ModelData for mesh lookups, motion paths and the
 * reference count, so the ModelData has to outlive it. Placement combines a game matrix with the
 * template's own transform, while visibility and colour work on the renderers found by walking the
 * instance's tree. Motions are registered first with addMotion, which also prepares the animator
 * object, and are then started by name through playMotion, which passes them to a DynamicMotion
 * component.
 */
#include "binding/model_data.h"

#include <algorithm>
#include <cmath>

#include "binding/dynamic_motion.h"
#include "binding/loop_counter.h"
#include "data/file_util.h"
#include "host/box_trigger.h"
#include "host/log.h"
#include "host/model_store.h"
#include "host/scene3d.h"

namespace VantorGfx {

using Orvel::Common::FileUtil;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void removeAll(std::string& s, const std::string& what) {
  // An empty search string is found at each position and erases nothing, so the loop below would
  // not end.
  if (what.empty()) return;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p)) s.erase(p, what.size());
}

std::string stripMaterialName(std::string n) {
  // The order matters: "skin_mat (Instance)" loses " (Instance)" first, which brings "_mat" to the
  // end, and becomes "skin".
  if (endsWith(n, " (Instance)")) n.erase(n.size() - 11);
  if (endsWith(n, "_mat")) n.erase(n.size() - 4);
  return n;
}

// Every renderer on o and below it.
void allRenderers(host::SceneObject* o, std::vector<host::Renderer*>& out) {
  if (!o) return;
  // An object's own renderers come before those of its children, and this order decides which one
  // setVisibility takes as the first.
  for (size_t i = 0; i < o->componentCount(); ++i)
    if (auto* r = dynamic_cast<host::Renderer*>(o->component(i))) out.push_back(r);
  for (size_t i = 0; i < o->childCount(); ++i) allRenderers(o->child(i), out);
}

}  // namespace

// The list holds plain pointers, so the entry has to go before the object does.
ModelData::~ModelData() { std::erase(models, this); }

std::unique_ptr<ModelData> ModelData::load(const std::string& path) {
  auto md = std::make_unique<ModelData>();
  md->path = path;
  std::string p = path;
  if (endsWith(p, ".meta")) p.erase(p.size() - 5);
  const std::string name = SceneUtil::pathConvertToHostResource(p, true);
  auto asset = host::ModelStore::instance().load(name);
  if (!asset) {
    host::log("Model data " + name + " is not found.");
    md->obj = SceneUtil::createObject(SceneUtil::ParentType::TEMPLATE, MODELNAME_PREFIX_TEMPLATE + name);
    return md;
  }
  std::string copyName = asset->name;
  removeAll(copyName, "(Clone)");
  host::SceneObject* o = SceneUtil::createObject(SceneUtil::ParentType::TEMPLATE, MODELNAME_PREFIX_TEMPLATE + copyName);
  host::buildModelInto(*asset, *o);
  md->obj = o;
  models.push_back(md.get());
  if (host::SceneObject* body = SceneUtil::findChild(o, "body 1")) body->setName("body");
  o->setActive(false);
  return md;
}

host::SceneObject* ModelData::instantiate(SceneUtil::ParentType parent) {
  host::SceneObject* t = obj.get();
  std::string name = t ? t->name() : path;
  removeAll(name, "(Clone)");
  // "(Template)chair" becomes "(Cloned)chair". The search resumes behind the inserted text, so
  // replaced text is not scanned again.
  for (size_t p = name.find(MODELNAME_PREFIX_TEMPLATE); p != std::string::npos;
       p = name.find(MODELNAME_PREFIX_TEMPLATE, p + MODELNAME_PREFIX_CLONED.size()))
    name.replace(p, MODELNAME_PREFIX_TEMPLATE.size(), MODELNAME_PREFIX_CLONED);
  host::SceneObject* copy = SceneUtil::createObject(SceneUtil::ParentType::ROOT, name);
  if (t) {
    host::cloneObjectTreeInto(*t, *copy);
    copy->setName(name);
  }
  // The copy is filled while it sits under ROOT and moves to the requested parent once it is
  // complete.
  SceneUtil::setParent(parent, copy);
  return copy;
}

void ModelData::Release() {
  const std::string p = path;
  // Drops the entries of all templates loaded from this path, not just this one, whereas the line
  // below destroys this template's object alone. The ModelData itself stays with its owner.
  std::erase_if(models, [&](ModelData* m) { return m->path == p; });
  host::destroyAtEndOfFrame(obj.get());
}

std::vector<host::SceneObject*> ModelData::meshObjects(host::SceneObject* o) {
  // A copy: the bridge hands out the same list on every call.
  return SceneUtil::getChildren(o, false);
}

host::Renderer* ModelData::meshOf(host::SceneObject* o, int idx) {
  if (!o || idx < 0) return nullptr;
  auto list = meshObjects(o);
  // With no mesh objects listed, o itself counts as mesh 0 and higher indexes give null.
  if (list.empty()) return idx == 0 ? o->getComponent<host::Renderer>() : nullptr;
  return static_cast<size_t>(idx) < list.size() ? list[static_cast<size_t>(idx)]->getComponent<host::Renderer>()
                                                : nullptr;
}

// Finds the first mesh from startIndex on whose shared material name ends with the wanted name.
// With stripName, "face_mat" is reduced to "face" and matches "chara_face_mat (Instance)", reduced
// to "chara_face". An empty wanted name matches the first mesh that has a material. On failure
// index is the mesh count, which the by-name getMesh relies on to finish its loop.
bool ModelData::getMaterialIndexImpl(const std::string& mtlname, int startIndex, int& index, bool stripName) {
  index = startIndex;
  const std::string want = stripName ? stripMaterialName(mtlname) : mtlname;
  auto list = meshObjects(obj.get());
  const int count = static_cast<int>(list.size());
  for (; index < count; ++index) {
    if (index < 0) continue;
    auto* r = list[static_cast<size_t>(index)]->getComponent<host::Renderer>();
    if (!r || !r->sharedMaterial()) continue;
    std::string n = r->sharedMaterial()->name();
    if (stripName) n = stripMaterialName(n);
    if (endsWith(n, want)) return true;
  }
  index = count;
  return false;
}

int ModelData::getMaterialIndex(const std::string& mtlname, int startIndex, bool stripName) {
  int index = 0;
  // A result of 0 means either a match at mesh 0 or no match; getMaterialIndexImpl tells the two
  // apart.
  return getMaterialIndexImpl(mtlname, startIndex, index, stripName) ? index : 0;
}

host::Renderer* ModelData::getMesh(int idx) { return meshOf(obj.get(), idx); }

host::Renderer* ModelData::getMesh(ModelInstance* inst, int idx) {
  return inst ? meshOf(inst->instance.get(), idx) : nullptr;
}

std::vector<host::Renderer*> ModelData::getMesh(const std::string& mtlname) {
  std::vector<host::Renderer*> out;
  const int count = static_cast<int>(meshObjects(obj.get()).size());
  int s = -1;
  // Each round searches from the mesh after the last match. With 3 meshes and matches at 0 and 2,
  // s goes -1, 0, 2, 3 and the loop ends. With no mesh objects the single round fails with idx 0,
  // and getMesh(0) then tries the renderer on the template object itself.
  while (s < count) {
    int t = s + 1;
    int idx = 0;
    bool found = getMaterialIndexImpl(mtlname, t, idx, true);
    if (found || (count == 0 && t == 0))
      if (host::Renderer* r = getMesh(idx)) out.push_back(r);
    s = std::max(t, idx);
  }
  return out;
}

// ---------------------------------------------------------------------------------------

ModelInstance::ModelInstance(ModelData* model) {
  template_ = model;
  if (!model) return;
  // Without a template object the instance gets an empty object named after the path. It still
  // counts in refcount, because Release takes one off in either case.
  if (!model->obj.get()) {
    instance = SceneUtil::createObject(SceneUtil::ParentType::TEMPLATE, model->path);
    model->refcount += 1;
    return;
  }
  host::SceneObject* inst = model->instantiate(SceneUtil::ParentType::OBJECT);
  instance = inst;
  inst->setActive(true);
  model->refcount += 1;
  // Entry i of materialIndexes is the first mesh whose shared material name ends with the name of
  // mesh i's material, so meshes 0 and 2 using the same name both store 0. The loop stops at the
  // first index without a renderer, and getMeshMaterialIndex answers 0 beyond that.
  for (int i = 0;; ++i) {
    host::Renderer* r = model->getMesh(i);
    if (!r) break;
    host::Material* m = r->material();
    int k = 0;
    materialIndexes.push_back(m && model->getMaterialIndexImpl(m->name(), 0, k, false) ? k : 0);
  }
  // Parts the model ships hidden stay hidden: setVisibility never touches "Finish" renderers.
  for (host::Renderer* r : renderers())
    if (!r->enabled && r->object()) r->object()->setTag("Finish");
  for (host::Renderer* r : renderers())
    if (auto* s = dynamic_cast<host::SkinnedMeshRenderer*>(r)) {
      // The factor is read once here, so changing sBoundsExtentScale later affects new instances
      // only; at 1.5 an extent of 2 becomes 3.
      s->localBounds.extents = s->localBounds.extents * sBoundsExtentScale;
    }
}

ModelInstance::~ModelInstance() = default;

std::vector<host::Renderer*> ModelInstance::renderers() const {
  std::vector<host::Renderer*> out;
  allRenderers(instance.get(), out);
  return out;
}

// dm is a plain pointer to a component of animatorObj, so it may be used only while that reference
// still yields an object.
DynamicMotion* ModelInstance::liveMotion() const { return animatorObj.get() ? dm : nullptr; }

void ModelInstance::setVisibility(bool v) {
  auto list = renderers();
  if (list.empty()) return;
  host::Renderer* first = list[0];
  const bool firstFinished = first->object() && first->object()->tag() == "Finish";
  // The first renderer stands for the whole list: if it already has the wanted state, nothing is
  // touched. A "Finish" renderer says nothing about the others, so then the list is walked.
  if (!firstFinished && first->enabled == v) return;
  for (host::Renderer* r : list)
    if (!(r->object() && r->object()->tag() == "Finish")) r->enabled = v;
}

DrawInfo* ModelInstance::getDrawInfo(int i) {
  auto it = drawInfos.find(i);
  if (it != drawInfos.end()) return it->second.get();
  // Index 0 gets an entry even when the model has no mesh; other indexes need one. The entry stays
  // owned by drawInfos, and repeated calls return the same pointer.
  if (i != 0 && (!template_ || !template_->getMesh(i))) return nullptr;
  auto di = std::make_unique<DrawInfo>();
  di->indexCount = i;
  di->drawable = this;
  DrawInfo* raw = di.get();
  drawInfos[i] = std::move(di);
  // Remembers the first index asked for, which need not be the lowest; draw() takes its blend type
  // and colour from that entry.
  if (firstDrawInfo_ < 0) firstDrawInfo_ = i;
  return raw;
}

void ModelInstance::placeFromMatrix(host::SceneObject* o, const ModelData* tmpl, const VantorMath::Matrix4& m) {
  if (!o) return;
  // This sets position and rotation from m first, because the steps below read them back and
  // correct them.
  SceneUtil::calcTransformFromMatrix(o, m);
  host::SceneObject* t = tmpl ? tmpl->obj.get() : nullptr;
  const host::Vec3 tScale = t ? t->localScale() : host::Vec3{1, 1, 1};
  const host::Vec3 tPos = t ? t->localPosition() : host::Vec3{};
  const host::Quat tRot = t ? t->localRotation() : host::Quat{};
  o->setLocalScale(tScale * ModelData::SCALE_FOR_HOST);
  host::Vec3 p = o->localPosition();
  p.y = -p.y;
  host::Quat r = o->localRotation();
  // The template's own offset is scaled and turned with the instance before it is added: an offset
  // of (0, 0.02, 0) with no rotation moves the object up by 2 host units.
  o->setLocalPosition(p + r.rotate(tPos * ModelData::SCALE_FOR_HOST));
  o->setLocalRotation(r * tRot);
}

void ModelInstance::setL2W(const VantorMath::Matrix4& m) { placeFromMatrix(instance.get(), template_, m); }

void ModelInstance::update(float elapsed) {
  (void)elapsed;
  // Clears the tint that draw() sets, so update has to come before draw in a frame for the tint to
  // show.
  for (host::Renderer* r : renderers())
    if (dynamic_cast<host::SkinnedMeshRenderer*>(r))
      if (host::Material* m = r->material()) m->setColor("_BiasColor", {0, 0, 0, 0});
}

void ModelInstance::draw(Render* scn) {
  (void)scn;
  if (firstDrawInfo_ < 0) return;
  auto it = drawInfos.find(firstDrawInfo_);
  if (it == drawInfos.end() || it->second->blendType != BLENDTYPE::kALPHA) return;
  const Color c = it->second->color;
  // The colour is multiplied by its alpha: (1, 0.5, 0) at alpha 0.5 is written as (0.5, 0.25, 0).
  for (host::Renderer* r : renderers())
    if (dynamic_cast<host::SkinnedMeshRenderer*>(r))
      if (host::Material* m = r->material()) m->setColor("_BiasColor", {c.a * c.r, c.a * c.g, c.a * c.b, 0});
}

void ModelInstance::setAnimatorComponent(bool insideRoot) {
  host::SceneObject* inst = instance.get();
  // insideRoot counts only while there is no live animator object. Later calls reuse the existing
  // one, whichever kind of addMotion made it.
  if (!animatorObj.get()) {
    if (!inst) return;
    if (insideRoot) {
      host::SceneObject& a = inst->createChild(ANIMATOR_OBJ_NAME);
      a.setLocalScale({1, 1, 1});
      animatorObj = &a;
    } else {
      animatorObj = inst;
    }
  }
  host::SceneObject* a = animatorObj.get();
  auto* animator = a->getComponent<host::Animator>();
  if (!animator) animator = &a->addComponent<host::Animator>();
  animator->setController(LoopCounter::motionController());
}

void ModelInstance::addMotion(const std::string& name, ModelData* model, float start, float end, bool loop) {
  (void)model, (void)start, (void)end, (void)loop;
  setAnimatorComponent(false);
  clipMotions.push_back(FileUtil::toLower(name));
}

void ModelInstance::addMotion(const std::string& name, ModelData* model, bool isLooped) {
  // Runs before the model checks, so playMotion finds an animator object even if this motion is
  // not registered.
  setAnimatorComponent(true);
  if (!model || !model->obj.get()) return;
  std::string n = name;
  if (endsWith(n, ".fbx")) n.erase(n.size() - 4);
  const std::string key = FileUtil::toLower(n);
  // The first motion registered under a key wins; a repeated name leaves it unchanged.
  if (separatedMotions.count(key)) return;
  host::SceneObject* mo = model->obj.get();
  MotionInfo info;
  info.name = mo->name();
  removeAll(info.name, ModelData::MODELNAME_PREFIX_TEMPLATE);
  info.loop = isLooped;
  info.rootName = mo->childCount() > 0 ? mo->child(0)->name() : std::string();
  separatedMotions[key] = info;
}

void ModelInstance::playMotion(const std::string& rawName, float blendTime) {
  (void)blendTime;
  const std::string name = FileUtil::toLower(rawName);
  if (!liveMotion()) {
    host::SceneObject* a = animatorObj.get();
    if (!a) return;
    // Reached on the first play, or after the earlier animator object has gone; the component is
    // looked up before a new one is added.
    dm = a->getComponent<DynamicMotion>();
    if (!dm) dm = &a->addComponent<DynamicMotion>();
  }
  // Clip motions take precedence over separated motions of the same name. A name found in neither
  // list leaves the current motion running.
  if (std::find(clipMotions.begin(), clipMotions.end(), name) != clipMotions.end()) {
    dm->playClipMotion(this, name);
    return;
  }
  auto it = separatedMotions.find(name);
  if (it == separatedMotions.end()) return;
  std::string p = FileUtil::toLower(template_ ? template_->path : std::string());
  std::string instName = instance.get() ? instance.get()->name() : std::string();
  removeAll(instName, ModelData::MODELNAME_PREFIX_CLONED);
  // Cuts the model's file name off its path to find the motion folder: "data/chara/girl.fbx" with
  // an instance named "(Cloned)Girl" gives "data/chara/", and a motion "walk" then gives
  // "data/chara/motion/walk".
  removeAll(p, FileUtil::toLower(instName) + ".fbx");
  p += "motion/" + it->second.name;
  dm->playMotion(SceneUtil::pathConvertToHostResource(p, true), it->second);
}

int ModelInstance::getMotionLoopCount() const {
  DynamicMotion* m = liveMotion();
  return m ? static_cast<int>(std::trunc(m->getMotionLoopCount())) : 0;
}

VantorMath::Matrix4 ModelInstance::getNodeMatrix(const std::string& name) const {
  host::SceneObject* o = SceneUtil::findChild(instance.get(), name);
  if (!o) return VantorMath::Matrix4::identity();
  host::Mat4 w = o->localToWorld();
  std::array<float, 16> e{};
  for (int i = 0; i < 16; ++i) e[static_cast<size_t>(i)] = w.m[i];
  // Mirrors the x position into game space; the other 15 elements are copied as they are.
  e[12] = -e[12];
  return VantorMath::Matrix4(e);
}

int ModelInstance::getMeshMaterialIndex(int didx) const {
  return didx >= 0 && static_cast<size_t>(didx) < materialIndexes.size() ? materialIndexes[static_cast<size_t>(didx)]
                                                                         : 0;
}

void ModelInstance::Release() {
  // Takes back the count added by the constructor. The destructor does not do this, so Release is
  // to be called once per instance, while the ModelData still exists.
  if (template_) template_->refcount -= 1;
  host::destroyAtEndOfFrame(instance.get());
}

bool ModelInstance::addBoxTrigger(const VantorMath::Vector3& center, const VantorMath::Vector3& size) {
  host::SceneObject* o = instance.get();
  if (!o) return false;
  if (!o->getComponent<host::BoxTrigger>())
    o->addComponent<host::BoxTrigger>(host::Vec3{center.x, center.y, center.z}, host::Vec3{size.x, size.y, size.z});
  return true;
}

bool ModelInstance::hasBoxTrigger() const {
  const host::SceneObject* o = instance.get();
  return o && o->getComponent<host::BoxTrigger>();
}

bool ModelInstance::isHit(const host::SceneObject* hit) const {
  const host::SceneObject* o = instance.get();
  if (!o) return false;
  // Climbs from the hit object to the root, so a hit on a nested part counts; a null hit gives
  // false.
  for (const host::SceneObject* p = hit; p; p = p->parent())
    if (p == o) return true;
  return false;
}

}  // namespace VantorGfx
