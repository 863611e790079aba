/*
 * Puts one combatant's figure on the battle field and plays its actions as a queue of states. The
 * Generate functions build the body and place it through resetState, and heroes also get models
 * for the items in their hands. Callers add states with queueActorState; Update moves the body,
 * starts the next state through setActorState once the current one has run its time, and then does
 * the frame work of escaping, vanishing or appearing. Draw shows the body first and hangs the hand
 * items on its nodes. Most methods accept an actor without a body, but fade relies on Update
 * having checked for one.
 */
#include "battleview/battle_actor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iostream>

#include "battle/battle_character_base.h"
#include "battle/battle_character_position.h"
#include "battle/battle_player_data.h"
#include "battleview/battle_viewer_3d.h"
#include "binding/draw_info.h"
#include "binding/model_data.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/game_data_hero.h"
#include "data/item.h"
#include "data/json_writer.h"
#include "data/map.h"
#include "data/party.h"
#include "data/resource_item.h"
#include "data/rom_hero.h"
#include "map/map_data.h"
#include "services/frame_clock.h"
#include "services/graphics.h"

namespace Orvel::BattleView {

namespace Rom = Common::Rom;
using Field::MapCharacter;
using Type = BattleActor::ActorStateType;

namespace {

// Slot i of the hero's equipment; a slot the list does not have counts as empty.
const Rom::Item* equipmentAt(const Common::GameData::Hero& hero, size_t i) {
  return i < hero.equipments.size() ? hero.equipments[i] : nullptr;
}

// Switches an item model's drawing on or off.
void setModelActive(Engine::ModifiedModelInstance* m, bool on) {
  if (m && m->inst) m->inst->setVisibility(on);
}

}  // namespace

// Fallback names for figures that lack a motion. The lookup goes one level deep and is not
// chained, and a motion without an entry, such as "walk", is requested under its own name.
BattleActor::BattleActor()
    : substitudeMotionDic{{"attack", "run"}, {"charge", "wait"},         {"guard", "wait"},  {"skill", "happy"},
                          {"item", "happy"}, {"damage", "disappointed"}, {"KO", "keepdown"}, {"win", "jump"},
                          {"escape", "run"}, {"wait2", "wait"}} {}

BattleActor::~BattleActor() { Release(); }

// Until map is set again, Update skips its check of the map's edges.
void BattleActor::reset() {
  map = nullptr;
  dummyColList = Field::EventHeightMap();
  party = nullptr;
}

// The caller owns the result. A null hero gives null and leaves party waiting for the next call.
std::unique_ptr<BattleActor> BattleActor::GenerateFriend(Common::Catalog& catalog, Common::GameData::Hero* chr,
                                                         int count, int max) {
  if (!chr) return nullptr;
  auto result = std::make_unique<BattleActor>();
  result->mapChr = std::make_unique<MapCharacter>();
  const Rom::ResourceItem* graphic = nullptr;
  if (chr->rom) {
    Common::Guid guid = chr->rom->graphic;
    // A party may show a member with a different graphic from the one in the hero's record, so its
    // answer replaces the record's.
    if (party) guid = party->getMemberGraphic(*chr->rom);
    graphic = catalog.getItemFromGuid<Rom::ResourceItem>(guid);
  }
  // One-shot, whether or not this hero had a record to look up.
  party = nullptr;
  MapCharacter& body = *result->mapChr;
  // This has to come before the blend is chosen, because the graphic decides whether the body is a
  // billboard or a model.
  body.ChangeGraphic(graphic, nullptr);
  // Hero sheets are drawn premultiplied so that their fades darken instead of whitening.
  if (body.isBillboard()) body.setBlend(VantorGfx::BLENDTYPE::kPREMULTIPLIED);
  body.useOverrideColor = true;
  body.mapHeroSymbol = true;
  body.ChangeColor(255, 255, 255, 255);
  // Needs the body to exist already, since resetState returns at once without one. The hand models
  // are created afterwards, so the first "wait2" reaches the body alone.
  result->resetState(true, count, max);
  createWeaponModel(result.get(), catalog, chr);
  // An identity matrix is taken to mean that the model has no node of the default name. Only the
  // right hand is tested, and both names are switched together.
  if (body.mdl && body.mdl->inst &&
      equalMatrix(body.mdl->inst->getNodeMatrix(result->armRName), VantorMath::Matrix4::identity())) {
    // A model without the item hooks holds its items in its hands.
    result->armRName = "hook_R_hand";
    result->armLName = "hook_L_hand";
  }
  return result;
}

std::unique_ptr<BattleActor> BattleActor::GenerateFriend(Common::Catalog& catalog, const Rom::Hero* chrRom, int count,
                                                         int max) {
  if (!chrRom) return nullptr;
  // This hero is destroyed when the function returns. The actor keeps pointers to its item records
  // but none to the hero itself.
  std::unique_ptr<Common::GameData::Hero> hero = Common::GameData::Party::createHeroFromRom(catalog, *chrRom);
  return GenerateFriend(catalog, hero.get(), count, max);
}

// Monsters keep the body's default blend and get no hand models.
std::unique_ptr<BattleActor> BattleActor::GenerateEnemy(Common::Catalog& catalog, const Rom::ResourceItem* chr,
                                                        int count, int max) {
  (void)catalog;
  auto result = std::make_unique<BattleActor>();
  result->mapChr = std::make_unique<MapCharacter>();
  MapCharacter& body = *result->mapChr;
  body.ChangeGraphic(chr, nullptr);
  body.useOverrideColor = true;
  body.mapHeroSymbol = true;
  body.ChangeColor(255, 255, 255, 255);
  result->resetState(false, count, max);
  return result;
}

// Puts the figure back at its starting place, visible and with nothing queued. The state type is
// written directly because setActorState would turn a WAIT that follows GUARD back into GUARD.
void BattleActor::resetState(bool isPlayer, int count, int max) {
  if (!mapChr) return;
  const xna::Vector2 pos = Battle::BattleCharacterPosition::getPosition(
      BattleViewer3D::CenterOfField,
      isPlayer ? Battle::BattleCharacterPosition::PosType::FRIEND : Battle::BattleCharacterPosition::PosType::ENEMY,
      count, max);
  mapChr->setDirection(isPlayer ? 0 : 1, true, true);
  // The sign along z that leads away from the opponents. Stepping forward therefore uses
  // -frontDir, while stepping back and escaping use +frontDir.
  frontDir = isPlayer ? 1 : -1;
  mapChr->billboardAnimRemain = 0;
  mapChr->setPosition(pos.X, pos.Y);
  // The height is asked for only after x and z are set, because it depends on where the figure
  // stands.
  mapChr->y = mapChr->getAdjustedYPosition(map, -1, -1, -1);
  playMotion("wait2");
  mapChr->hide = MapCharacter::NONE;
  mapChr->fixHeight = false;
  stateQueue.clear();
  state.type = Type::WAIT;
}

// Brings the hand models in line with the hero's equipment and can be called again after a change.
// Without a hero it takes the one behind the actor's source; a source that is not a player leaves
// the models alone.
void BattleActor::createWeaponModel(BattleActor* result, Common::Catalog& catalog, Common::GameData::Hero* chr) {
  if (!result) return;
  if (!chr) {
    if (auto* p = dynamic_cast<Battle::BattlePlayerData*>(result->source)) chr = p->player;
  }
  if (!chr) return;
  struct Hand {
    const Rom::Item*& source;
    std::unique_ptr<Engine::ModifiedModelInstance>& model;
  };
  // Slot 0 is the weapon and slot 1 the shield. The references let the loop write straight into
  // the actor's own fields.
  Hand hands[2] = {{result->weaponSource, result->weaponModel}, {result->shieldSource, result->shieldModel}};
  for (size_t i = 0; i < 2; ++i) {
    const Rom::Item* item = equipmentAt(*chr, i);
    Hand& h = hands[i];
    // The same item record keeps its loaded model, so repeated calls cost no reload.
    if (item == h.source) continue;
    if (h.model) Engine::Graphics::UnloadModel(std::move(h.model));
    if (item)
      if (const auto* res = catalog.getItemFromGuid<Rom::ResourceItem>(item->model))
        h.model = Engine::Graphics::LoadModel(res->path);
    // Recorded even when the item has no model resource, so a set source does not prove that there
    // is a model.
    h.source = item;
  }
}

void BattleActor::queueActorState(ActorStateType type) { queueActorState(type, std::string(), 0); }

// Nothing is filtered here. The wait belongs to the new state itself: it is how long that state
// must last before the one behind it may start, counted in the 60 FPS steps that Update adds up.
void BattleActor::queueActorState(ActorStateType type, const std::string& motion, int wait) {
  stateQueue.push_back({type, motion, wait});
}

// Looks only at states still waiting; the one now running is not counted.
bool BattleActor::isActorStateQueued(ActorStateType type) const {
  return std::any_of(stateQueue.begin(), stateQueue.end(), [type](const ActorState& s) { return s.type == type; });
}

// An actor without a source has nobody to forbid the step, so it may move.
bool BattleActor::movableToForward() const { return !source || source->isMovableToForward(); }

// Steps forward and back pass the same check, so the source's answer must not change between the
// two, or the figure ends up a cell away from its place.
void BattleActor::stepZ(int dz) {
  if (!mapChr || !movableToForward()) return;
  mapChr->Walk(0, dz, false, map, &dummyColList, true, true);
}

// Starts a state: its step, its motion and its time count. Several branches put the former type
// back, so the resulting state can differ from the requested one.
void BattleActor::setActorState(const ActorState& s) {
  // A repeat of the current type is dropped whole, including its motion and wait.
  if (s.type == state.type) return;
  const Rom::ResourceItem* graphic = mapChr ? mapChr->getGraphic() : nullptr;
  std::cout << "Set state : " << ACTOR_STATE_TYPE_NAME << " / To : " << (graphic ? graphic->name : "NO GRAPHIC!!")
            << std::endl;
  const Type prev = state.type;
  // The new wait and option stay in force even where a branch below restores the old type. DAMAGE
  // on a guarding figure thus keeps GUARD but lasts as long as the DAMAGE entry asked.
  state = s;
  stateCount = 0;
  const bool billboard = mapChr && mapChr->isBillboard();
  switch (s.type) {
    case Type::WAIT:
      // Releases the frame that KO may have frozen with INT_MAX; otherwise the sheet would stay
      // still after a revival.
      if (prev == Type::KO && billboard) mapChr->billboardAnimRemain = 0;
      // Guarding survives the return to waiting, so a later DAMAGE still finds GUARD and plays no
      // damage motion.
      if (prev == Type::GUARD) state.type = Type::GUARD;
      playMotion("wait2");
      break;
    case Type::START_COMMAND_SELECT:
      if (movableToForward()) {
        stepZ(-frontDir);
        playMotion("walk");
      }
      break;
    case Type::COMMAND_SELECT:
      // A knocked-out figure stays down here, as it does for DAMAGE, ESCAPE, WIN and APPEAR. WAIT
      // is what lifts the knock-out without starting an action.
      if (prev == Type::KO)
        state.type = Type::KO;
      else
        playMotion("wait2");
      break;
    case Type::BACK_TO_WAIT:
      // Takes back the step of START_COMMAND_SELECT. The walk motion stays on until another state,
      // such as WAIT, replaces it.
      if (movableToForward()) {
        stepZ(frontDir);
        playMotion("walk");
      }
      break;
    case Type::ATTACK:
      stepZ(-frontDir);
      playMotion(s.option.empty() ? "attack" : s.option);
      break;
    // Neither changes the motion. ATTACK_WAIT only lets time pass, and the work of DESTROY is done
    // each frame in Update.
    case Type::ATTACK_WAIT:
    case Type::DESTROY:
      break;
    case Type::ATTACK_END:
    case Type::SKILL_END:
    case Type::ITEM_END:
      stepZ(frontDir);
      playMotion("wait2");
      break;
    case Type::DAMAGE:
      // The motion already playing goes on, so a guarding or fallen figure does not flinch.
      if (prev == Type::GUARD || prev == Type::KO)
        state.type = prev;
      else
        playMotion("damage");
      break;
    case Type::GUARD:
      playMotion("guard");
      break;
    case Type::CHARGE:
      playMotion("charge");
      break;
    case Type::KO:
      playMotion("KO");
      // Without a knock-out set the sheet holds the frame it shows.
      if (isBillboardDead() && mapChr) mapChr->billboardAnimRemain = INT_MAX;
      break;
    case Type::ESCAPE:
      if (prev == Type::KO) {
        state.type = Type::KO;
      } else {
        playMotion("escape");
        if (mapChr) mapChr->fixHeight = true;
      }
      break;
    case Type::ESCAPE_FAILED:
      playMotion("wait2");
      stepZ(frontDir);
      break;
    case Type::WIN:
      if (prev == Type::KO)
        state.type = Type::KO;
      else
        playMotion("win");
      break;
    case Type::SKILL:
      stepZ(-frontDir);
      playMotion(s.option.empty() ? "skill" : s.option);
      break;
    case Type::ITEM:
      stepZ(-frontDir);
      playMotion("item");
      break;
    case Type::APPEAR:
      if (prev == Type::KO) {
        state.type = Type::KO;
      } else {
        playMotion("walk");
        if (mapChr) mapChr->fixHeight = true;
      }
      break;
  }
}

// The body moves before the queue is looked at, so a step finished in this frame can release the
// next state at once. At most one state starts per call.
void BattleActor::Update(Engine::MapData* drawer, float yangle, bool isLockDirection) {
  if (!mapChr) return;
  MapCharacter& body = *mapChr;
  body.Update(drawer, yangle, isLockDirection);
  // Both conditions must hold: the step has ended and the wait has run out. With a wait of 10 and
  // a step of 1 per frame, the next state starts ten updates after this one did, if the body
  // stands still by then.
  if (!body.IsMoving() && !stateQueue.empty() && stateCount >= static_cast<float>(state.wait)) {
    // Copied before the pop, because a reference into the queue would dangle while setActorState
    // uses it.
    const ActorState next = stateQueue.front();
    stateQueue.pop_front();
    setActorState(next);
  }
  if (map && map->mapRom) {
    const Rom::Map& rom = *map->mapRom;
    // Beyond the map there is no ground to stand on, so the figure is held at a fixed height until
    // it is back inside.
    if (body.x < 0 || body.z < 0 || body.x >= static_cast<float>(rom.Width()) ||
        body.z >= static_cast<float>(rom.Height())) {
      body.y = 1.0f;
      body.offsetY = 0;
      body.fixHeight = true;
    } else {
      body.fixHeight = false;
    }
  }
  const float step = Engine::FrameClock::getRelativeParam60FPS();
  switch (state.type) {
    case Type::ESCAPE:
      // Scaled by the frame's step so that the distance covered does not depend on the frame rate.
      body.Walk(0.0f, body.mMoveStep * static_cast<float>(frontDir) * step, true, map, &dummyColList, true, false,
                nullptr);
      fade(true);
      break;
    case Type::DESTROY:
      fade(true);
      break;
    case Type::APPEAR:
      fade(false);
      break;
    default:
      break;
  }
  // Added last, so the first frame of a state sees a count of 0 and a fade begins from the full
  // color.
  stateCount += step;
}

// Derives the color from the state's age, reaching the end at ESCAPE_MAX_COUNT and staying there.
// Halfway v is 127: a billboard gets 127 in all four channels, and a model gets a black tint of
// strength 129. The modulo matters at the end, where v = 0 would give 256 and becomes 0.
void BattleActor::fade(bool hideAtEnd) {
  MapCharacter& body = *mapChr;
  const float t = std::min(stateCount, ESCAPE_MAX_COUNT) / ESCAPE_MAX_COUNT;
  const auto v = static_cast<uint8_t>(static_cast<int>(255 - 255 * t));
  if (body.isBillboard())
    body.ChangeColor(v, v, v, v);
  else
    // A model's tint darkens it to black; at 0 it is no longer drawn.
    body.ChangeColor(0, 0, 0, static_cast<uint8_t>((256 - v) % 256));
  // Adds its own bit and leaves other reasons for hiding in place; resetState clears them all.
  if (hideAtEnd && t >= 1.0f) body.hide |= MapCharacter::BY_BATTLE;
}

// Both hand models are switched off first, so each early return below leaves them invisible. They
// come back on only after the body itself was drawn as a model.
void BattleActor::Draw(VantorGfx::Render* scn, bool isShadowScene) {
  setModelActive(weaponModel.get(), false);
  setModelActive(shieldModel.get(), false);
  if (!mapChr) return;
  MapCharacter& body = *mapChr;
  if (body.hide != MapCharacter::NONE) return;
  // Billboards are left out of the shadow pass.
  if (isShadowScene && body.isBillboard()) return;
  if (!body.draw(scn)) return;
  if (!body.mdl || !body.mdl->inst) return;
  const float elapsed = Engine::FrameClock::getLastElapsed();
  const std::pair<Engine::ModifiedModelInstance*, const std::string*> hands[2] = {{weaponModel.get(), &armRName},
                                                                                  {shieldModel.get(), &armLName}};
  for (const auto& [m, node] : hands) {
    if (!m || !m->inst) continue;
    setModelActive(m, true);
    m->inst->update(elapsed);
    m->update(elapsed);
    // The node is read after the body was drawn and just before the item is, so the item follows
    // the hand's current pose.
    m->inst->setL2W(body.mdl->inst->getNodeMatrix(*node));
    m->inst->draw(scn);
  }
}

// An empty result means that there is no substitute, and both users then keep the original name.
std::string BattleActor::substituteOf(const std::string& motion) const {
  auto it = substitudeMotionDic.find(motion);
  return it == substitudeMotionDic.end() ? std::string() : it->second;
}

// The weapon follows the body's motion; the shield is not given any.
void BattleActor::playMotion(const std::string& motion) {
  playMotion(motion, mapChr.get(), nullptr);
  if (weaponModel) playMotion(motion, nullptr, weaponModel.get());
}

// Serves one target per call: when chr is given, mdl is ignored.
void BattleActor::playMotion(const std::string& motion, MapCharacter* chr, Engine::ModifiedModelInstance* mdl) {
  if (chr) {
    std::string name = motion;
    // A model answers every motion name; only a sheet without the set takes the substitute.
    if (!chr->mdl && chr->isBillboard() && !chr->contains2dMotion(motion)) {
      const std::string sub = substituteOf(motion);
      if (!sub.empty()) name = sub;
    }
    chr->playMotion(name, MOTION_BLEND_TIME);
    return;
  }
  if (mdl && mdl->inst) {
    const std::string sub = substituteOf(motion);
    // An item model takes the substitute only if it lacks the motion and a substitute exists. A
    // weapon without "attack" plays "run".
    mdl->inst->playMotion(mdl->inst->containsMotion(motion) || sub.empty() ? motion : sub, MOTION_BLEND_TIME);
  }
}

// Turns a target position into whole cells relative to the current one, which is what Walk takes.
// From x = 4.5 to 7 the result is 7 - 4 = 3 cells.
void BattleActor::walk(float x, float z) {
  if (!mapChr) return;
  const int dx = static_cast<int>(std::trunc(x - std::trunc(mapChr->x)));
  const int dz = static_cast<int>(std::trunc(z - std::trunc(mapChr->z)));
  mapChr->Walk(dx, dz, false, map, &dummyColList, true, false);
}

void BattleActor::setColor(const xna::Color& color) {
  // While escaping, the color belongs to the fade, and an outside color would make the figure
  // flash up again.
  if (!mapChr || state.type == Type::ESCAPE) return;
  mapChr->ChangeColor(color.R, color.G, color.B, color.A);
}

// Tells whether the figure has no knock-out set of its own, not whether it is knocked out now. A
// model counts as having one, while a missing body or a graphic that is not a character counts as
// having none.
bool BattleActor::isBillboardDead() const {
  if (!mapChr) return true;
  if (mapChr->mdl) return false;
  const auto* chr = dynamic_cast<const Rom::Character*>(mapChr->getGraphic());
  if (!chr) return true;
  return std::none_of(chr->subItemList.begin(), chr->subItemList.end(),
                      [](const auto& sub) { return sub && sub->name == "KO"; });
}

// An actor without a graphic equals only the default Guid.
bool BattleActor::sourceEqual(const Common::Guid& guid) const {
  const Rom::ResourceItem* graphic = mapChr ? mapChr->getGraphic() : nullptr;
  return graphic ? graphic->guId == guid : guid == Common::Guid();
}

VantorMath::Vector2 BattleActor::getScreenPos(const VantorMath::Matrix4& pp, const VantorMath::Matrix4& vv,
                                              Field::MapScene::EffectPosType posType) const {
  // Stays at the origin when there is no body to project.
  int x = 0, y = 0;
  if (mapChr) Field::MapScene::GetCharacterScreenPos(mapChr.get(), x, y, pp, vv, posType);
  return {static_cast<float>(x), static_cast<float>(y)};
}

float BattleActor::X() const { return mapChr ? mapChr->x + mapChr->offsetX : 0; }
float BattleActor::Z() const { return mapChr ? mapChr->z + mapChr->offsetZ : 0; }
float BattleActor::Height() const { return mapChr ? mapChr->getHeight() : 0; }

VantorMath::Vector3 BattleActor::getPos() const {
  if (!mapChr) return {};
  return {mapChr->x + mapChr->offsetX, mapChr->y + mapChr->offsetY, mapChr->z + mapChr->offsetZ};
}

// The logical place, without the display offset that getPos, X and Z add.
VantorMath::Vector3 BattleActor::getPosWithoutOffset() const {
  if (!mapChr) return {};
  return {mapChr->x, mapChr->y, mapChr->z};
}

// Exact comparison without tolerance: it recognizes an identity handed back as such, not one that
// arithmetic only came close to.
bool BattleActor::equalMatrix(const VantorMath::Matrix4& a, const VantorMath::Matrix4& b) {
  return a.elements() == b.elements();
}

// The sources must be cleared along with the models. Otherwise createWeaponModel would see the
// same item, skip it and leave the hand without a model.
void BattleActor::Release() {
  if (mapChr) {
    mapChr->Reset();
    mapChr.reset();
  }
  if (weaponModel) Engine::Graphics::UnloadModel(std::move(weaponModel));
  if (shieldModel) Engine::Graphics::UnloadModel(std::move(shieldModel));
  weaponSource = nullptr;
  shieldSource = nullptr;
}

// Writes the actor as one JSON object without changing it. Without a body the keys are still all
// written, with zeros for the position and hidden as true.
void BattleActor::writeState(Common::JsonWriter& json, const std::string& targetKey) const {
  json.beginObject();
  json.key("target");
  if (targetKey.empty())
    json.null();
  else
    json.string(targetKey);
  json.key("side");
  json.string(frontDir > 0 ? "hero" : "monster");
  json.key("state");
  json.string(stateTypeName(state.type));
  json.key("stateCount");
  json.number(stateCount);
  json.key("wait");
  json.integer(state.wait);
  json.key("queue");
  json.beginArray();
  for (const ActorState& q : stateQueue) {
    json.beginObject();
    json.key("state");
    json.string(stateTypeName(q.type));
    json.key("motion");
    json.string(q.option);
    json.key("wait");
    json.integer(q.wait);
    json.endObject();
  }
  json.endArray();
  const MapCharacter* body = mapChr.get();
  json.key("cell");
  json.beginArray();
  // The cell comes from the plain position, while "pos" below includes the display offset.
  // Rounding down puts -0.5 in cell -1.
  json.integer(body ? static_cast<int>(std::floor(body->x)) : 0);
  json.integer(body ? static_cast<int>(std::floor(body->z)) : 0);
  json.endArray();
  json.key("pos");
  json.beginArray();
  const VantorMath::Vector3 p = getPos();
  for (float f : {p.x, p.y, p.z}) json.number(f);
  json.endArray();
  json.key("hidden");
  json.boolean(!body || body->hide != MapCharacter::NONE);
  json.key("color");
  json.beginArray();
  // White is what remains for an actor without a body; a billboard reports its own color and other
  // bodies the override color.
  VantorGfx::Color c = VantorGfx::Color::White;
  if (body && body->getMapBillboard())
    c = body->getMapBillboard()->color;
  else if (body)
    c = body->overrideColor;
  // Channels go from 0..1 to 0..255 with rounding, so 0.5 is written as 128.
  for (float f : {c.r, c.g, c.b, c.a}) json.integer(static_cast<int>(std::lround(f * 255)));
  json.endArray();
  json.key("motion");
  json.string(body ? body->currentMotion : std::string());
  json.key("weapon");
  // Named only when the model is really loaded, since an item without one shows nothing in the
  // hand.
  if (weaponSource && weaponModel)
    json.string(weaponSource->name);
  else
    json.null();
  json.key("shield");
  if (shieldSource && shieldModel)
    json.string(shieldSource->name);
  else
    json.null();
  json.key("hook");
  json.string(armRName);
  json.endObject();
}

// The names are looked up by the enum's number, so a new state needs its name at the same position
// here. A value outside the list gives an empty string.
std::string BattleActor::stateTypeName(ActorStateType type) {
  static const char* const names[] = {"WAIT",
                                      "START_COMMAND_SELECT",
                                      "COMMAND_SELECT",
                                      "BACK_TO_WAIT",
                                      "ATTACK",
                                      "ATTACK_WAIT",
                                      "ATTACK_END",
                                      "DAMAGE",
                                      "GUARD",
                                      "CHARGE",
                                      "KO",
                                      "ESCAPE",
                                      "ESCAPE_FAILED",
                                      "WIN",
                                      "SKILL",
                                      "SKILL_END",
                                      "ITEM",
                                      "ITEM_END",
                                      "APPEAR",
                                      "DESTROY"};
  const int i = static_cast<int>(type);
  return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "";
}

}  // namespace Orvel::BattleView
