/*
 * Puts a battle on a 3D map stage with actors for heroes and monsters, a scripted camera, turn
 * markers and a skill glow. Loading runs as nested coroutines spread over frames: prepare clears
 * the last stage, loads a background map and places the party. BattleStart then ties actors to
 * combatants through their source pointer and hooks an action handler on them, and Update advances
 * camera, characters and poses frame by frame. Actions reach executeAction through that handler,
 * which queues poses and camera moves. CenterOfField feeds the camera presets, so initCameraParams
 * has to follow a change to it. The drawer points into stageRom_, so its pointers are cleared
 * before that record is replaced or freed.
 */
#include "battleview/battle_viewer_3d.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/game_main.h"
#include "binding/scene_util.h"
#include "battle/battle_sequence_manager.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/party.h"
#include "data/character.h"
#include "data/event.h"
#include "data/game_data_manager.h"
#include "data/json_writer.h"
#include "data/system_data.h"
#include "data/window.h"
#include "field/map_character.h"
#include "field/map_scene.h"
#include "map/map_data.h"
#include "services/graphics.h"

namespace Orvel::BattleView {

using Battle::BattleCharacterPosition;
using Common::Guid;
using Common::Rom::Map;

// Computed at each call, so the line follows the current screen height: a height of 720 gives 620.
int BattleViewer3D::STATUS_Y() { return Engine::Graphics::ScreenHeight() - 100; }

void BattleViewer3D::BattleField::draw(VantorGfx::Render*) {}

// The catalog has to be set first, since the drawer, the markers and the camera presets below all
// read it. Without one there is no drawer, and the methods that touch the stage test for that.
BattleViewer3D::BattleViewer3D(Engine::GameMain* owner) : BattleViewer(owner) {
  // 1. The slots start empty; the glow is a plain character until its graphic is found.
  skillEffect = std::make_unique<Field::MapCharacter>();
  // A battle-test battle may come before any map change: the actors come from the game's
  // catalog until a loading step sets the field's.
  catalog = owner ? owner->catalog : nullptr;
  // A camera from the start: a battle with no stage loaded still moves and waits on it.
  camera = std::make_unique<BattleCameraController>();
  // 2.
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, false);
  // 3. The stage. The field's map stays the current live map: the stage is the battle's.
  if (catalog) {
    // The pointer is saved before the new MapData is built and put back afterwards, so the field's
    // map is the live instance again whatever the construction did to it.
    Engine::MapData* previous = Engine::MapData::sInstance;
    drawer = std::make_unique<Engine::MapData>(*catalog);
    drawer->isExpandViewRange = false;
    drawer->drawMapObject = Engine::MapData::PICKUP_DRAW_MAPOBJECT::kNONE;
    Engine::MapData::sInstance = previous;
  }
  // A static shared by the actors; it is null here when no catalog gave a drawer.
  BattleActor::map = drawer.get();
  // 4. and 5.
  for (auto& marker : turnChr) marker = makeMarker(TURN_MARKER_NAME);
  // makeMarker returns a character even when the graphic is missing, so the pointer stays usable
  // either way.
  skillEffect = makeMarker(SKILL_GLOW_NAME);
  // 6.
  battleField = std::make_unique<BattleField>(this);
  // 7.
  SetupVrCameraData(false);
  // Has to run before the first battle: it sets btc, which the camera code reads without a null
  // test.
  initCameraParams();
}

// Actors and extras are released while the drawer still exists. The shared map pointer is cleared
// only if it still names this viewer's drawer, so a map set by another owner is left alone.
BattleViewer3D::~BattleViewer3D() {
  reset();
  finalize();
  if (BattleActor::map == drawer.get()) BattleActor::map = nullptr;
  // The stage record outlives the live map that shows it.
  drawer.reset();
}

// The result is not null. The BY_BATTLE bit is set only when the graphic was found, and
// updatePoses and the skill code later clear it to show the character.
std::unique_ptr<Field::MapCharacter> BattleViewer3D::makeMarker(const char* graphicName) const {
  auto chr = std::make_unique<Field::MapCharacter>();
  const auto* graphic = catalog ? catalog->getItemFromName<Common::Rom::Character>(graphicName) : nullptr;
  if (graphic) {
    chr->ChangeGraphic(graphic, nullptr);
    chr->hide |= Field::MapCharacter::BY_BATTLE;
  }
  return chr;
}

Field::MapScene* BattleViewer3D::fieldScene() const {
  return game ? Field::MapScene::from(game->mapScene.get()) : nullptr;
}

// The drawer's map record is the one sign of a loaded stage; reset() nulls it, and from then on
// the viewer counts as having none.
const Map* BattleViewer3D::stageMap() const { return drawer ? drawer->mapRom : nullptr; }

bool BattleViewer3D::isWrongFromCurrentBg(const Guid& battleBg) const {
  // No stage loaded counts as another background, so a battle gets its stage.
  const Map* stage = stageMap();
  return !stage || stage->guId != battleBg;
}

// ---- loading ----

Vantor::Coroutine BattleViewer3D::prepare() {
  // The running scene's catalog takes the place of the constructor's, as the battle settings and
  // map GUIDs belong to that scene.
  Field::MapScene* scene = fieldScene();
  if (scene && scene->owner && scene->owner->catalog) catalog = scene->owner->catalog;
  Guid battleBg;
  // The cast is needed because getBattleBg takes a non-const setting. With no scene, setting or
  // catalog the GUID keeps its initial value, and SetBackGround uses the default stage if its
  // lookup finds nothing.
  if (catalog && scene && scene->battleSetting)
    battleBg = Map::getBattleBg(*catalog, const_cast<Map::BattleSetting&>(*scene->battleSetting));
  return prepare(battleBg);
}

Vantor::Coroutine BattleViewer3D::prepare(const Guid& battleBgArg) {
  // Copied before the first suspension: the caller's GUID may not outlive this advance.
  const Guid battleBg = battleBgArg;
  // Reported by writeViewState as "loading"; it falls back to false after the party's actors are
  // made, not when the stage alone is ready.
  loading_ = true;
  // Starts at one and grows with each frame waited, so a stage that finishes without waiting
  // counts 1 and one that waits three frames counts 4.
  stageLoadSteps_ = 1;
  // 1.
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, true);
  Field::MapScene* scene = fieldScene();
  if (scene && scene->owner && scene->owner->catalog) catalog = scene->owner->catalog;
  // This also clears the drawer's map, so SetBackGround below cannot leave early on a matching
  // stage: coming through here loads the stage afresh, even the same one.
  reset();
  const Map::BattleSetting* setting = scene ? scene->battleSetting : nullptr;
  // One coordinate above zero is enough to take both, so (0, 12) is used as it stands. Otherwise
  // the field map's middle is taken with whole-number halves: a width of 25 gives 12. With neither
  // source the old centre remains.
  if (setting && (setting->battleBgCenterX > 0 || setting->battleBgCenterY > 0)) {
    CenterOfField = xna::Vector2(static_cast<float>(setting->battleBgCenterX),
                                 static_cast<float>(setting->battleBgCenterY));
  } else if (scene && scene->map_) {
    CenterOfField = xna::Vector2(static_cast<float>(scene->map_->Width() / 2),
                                 static_cast<float>(scene->map_->Height() / 2));
  }
  initCameraParams();
  // 2.
  Vantor::Coroutine background = SetBackGround(battleBg);
  // The nested coroutine does not run by itself: this loop waits a frame and then steps it once,
  // which spreads the loading over frames.
  while (!background.done()) {
    co_await Vantor::NextFrame{};
    ++stageLoadSteps_;
    background.step();
  }
  // 3. The party's actors, placed; BattleStart binds them to the combatants.
  Common::GameData::Party* party = game && game->data ? game->data->party.get() : nullptr;
  if (party && catalog) {
    const int count = static_cast<int>(party->members.size());
    const int shown = std::min(count, FRIEND_SLOTS);
    for (int i = 0; i < shown; ++i) {
      // GenerateFriend receives the party through this static rather than as an argument. It is
      // nulled after the loop so that no pointer to the party lingers between calls.
      BattleActor::party = party;
      friends[static_cast<std::size_t>(i)] = BattleActor::GenerateFriend(*catalog, party->members[i].get(), i, shown);
    }
    BattleActor::party = nullptr;
  }
  loading_ = false;
}

// Looks the map up, falls back to the default battle background, and leaves at once if that map is
// already on the stage. Only a real change drops the old map, builds a new record and loads it.
Vantor::Coroutine BattleViewer3D::SetBackGround(const Guid& battleBgArg) {
  const Guid battleBg = battleBgArg;
  // 1.
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, false);
  Map* battleMap = catalog ? catalog->getItemFromGuid<Map>(battleBg) : nullptr;
  if (!battleMap && catalog) battleMap = catalog->getItemFromGuid<Map>(Map::DEFAULT_3D_BATTLEBG);
  if (!battleMap || !drawer) co_return;
  // 2.
  if (drawer->mapRom && drawer->mapRom->guId == battleMap->guId) co_return;
  // The drawer's pointers refer to the record that stageRom_ owns. Assigning a new record below
  // destroys the old one, so the drawer must let go of it first.
  if (drawer->mapRom) {
    drawer->Reset();
    drawer->mapRom = nullptr;
    drawer->currentrom = nullptr;
  }
  // 3. A copy, lit and skied like the field's map; the battle map itself stays as it is.
  stageRom_ = std::make_unique<Map>();
  stageRom_->copyFrom(battleMap);
  // Without a field map the copy keeps the battle map's own light, sky and fog.
  Field::MapScene* scene = fieldScene();
  if (const Map* field = scene ? scene->map_ : nullptr) {
    stageRom_->dirLightColor = field->dirLightColor;
    stageRom_->ambLightColor = field->ambLightColor;
    stageRom_->envEffect = field->envEffect;
    stageRom_->bgType = field->bgType;
    stageRom_->skyModel = field->skyModel;
    stageRom_->fogColor = field->fogColor;
  }
  // 4.
  if (stageRom_->isReadOnly()) CenterOfField = BattleCharacterPosition::DEFAULT_BATTLE_FIELD_CENTER;
  // 5.
  limitCenterOfField(stageRom_.get());
  // The centre may just have moved. setMapRom starts its camera from INITIAL_CAMERA, so the
  // presets must be rebuilt before it runs.
  initCameraParams();
  // 6.
  Vantor::Coroutine load = setMapRom(stageRom_.get());
  while (!load.done()) {
    co_await Vantor::NextFrame{};
    load.step();
  }
}

Vantor::Coroutine BattleViewer3D::setMapRom(Map* map) {
  // 1.
  if (!map || !drawer) co_return;
  // 2. The loader decides how much one advance does.
  Vantor::Coroutine loader = drawer->setRom(map, false);
  // The same hand-stepped waiting as in prepare, one level deeper: a step from the outermost loop
  // passes down through SetBackGround to this loader.
  while (!loader.done()) {
    co_await Vantor::NextFrame{};
    loader.step();
  }
  // 3.
  drawer->setShadowCenter(VantorMath::Vector3(CenterOfField.X, 1, CenterOfField.Y));
  // A new controller drops whatever moves the old one still had queued. It comes after the loader
  // has finished because centerHeight reads the height of the loaded ground.
  camera = std::make_unique<BattleCameraController>(INITIAL_CAMERA);
  camera->defaultHeight = centerHeight();
  clearExtras();
  // 4. The placed events stand about; the battle event host chooses their pages.
  if (map->isReadOnly() || !catalog) co_return;
  // References that are null or whose event the catalog lacks are passed over, so extras can hold
  // fewer characters than the map has references, and their indexes need not agree.
  for (const auto& ref : map->getEvents()) {
    if (!ref) continue;
    const auto* event = catalog->getItemFromGuid<Common::Rom::Event>(ref->guId);
    if (!event) continue;
    auto chr = std::make_unique<Field::MapCharacter>(event);
    chr->setDirection(event->Direction(), false, false);
    chr->setPosition(static_cast<float>(ref->x), static_cast<float>(ref->y));
    extras.push_back(std::move(chr));
  }
}

// ---- the centre and the presets ----

float BattleViewer3D::stageHeightAt(float x, float z) const { return drawer ? drawer->getAdjustedHeight(x, z) : 0.0f; }

// Fractions are cut off, so the sample is taken at a whole cell: a centre of (12.5, 9.5) reads the
// ground at (12, 9), and a ground height of 2 gives 3. Without a drawer the result is 1.
float BattleViewer3D::centerHeight() const {
  return stageHeightAt(static_cast<float>(static_cast<int>(CenterOfField.X)),
                       static_cast<float>(static_cast<int>(CenterOfField.Y))) +
         1.0f;
}

// The situation is used as an array index unchecked, so callers must pass one of the
// BATTLE_CAMERA_SITUATION constants.
bool BattleViewer3D::cameraEnabled(int situation) const {
  const auto* system = game && game->data ? game->data->system.get() : nullptr;
  // Without play data every option is as a new game has it: on.
  return !system || system->BattleCameraEnabled[static_cast<std::size_t>(situation)];
}

// A read-only stage keeps the centre it has. On a 30 by 20 stage, (8, 9) is taken as given, while
// (0, 9) gives (15, 10): the passed Y is dropped along with X. The camera's height and the presets
// both derive from the centre, so they are renewed after it.
void BattleViewer3D::SetBackGroundCenter(int battleBgCenterX, int battleBgCenterY) {
  const Map* stage = stageMap();
  // Without a stage there is no map to centre on: only the presets are rebuilt.
  if (!stage) {
    initCameraParams();
    return;
  }
  // 1.
  if (stage->isReadOnly()) return;
  // 2. Only X decides; the fallback is the stage's own middle, and nothing is limited.
  if (battleBgCenterX >= 1)
    CenterOfField = xna::Vector2(static_cast<float>(battleBgCenterX), static_cast<float>(battleBgCenterY));
  else
    CenterOfField = xna::Vector2(static_cast<float>(stage->Width() / 2), static_cast<float>(stage->Height() / 2));
  // 3.
  camera->defaultHeight = centerHeight();
  // 4.
  initCameraParams();
}

// The two axes are limited separately, each after its fraction is cut off, so the centre comes out
// as whole numbers.
void BattleViewer3D::limitCenterOfField(const Map* map) {
  if (!map) return;
  const auto& size = BattleCharacterPosition::DEFAULT_BATTLE_FIELD_SIZE;
  CenterOfField.X = static_cast<float>(
      calcLimit(static_cast<int>(CenterOfField.X), static_cast<int>(size.X), map->Width()));
  CenterOfField.Y = static_cast<float>(
      calcLimit(static_cast<int>(CenterOfField.Y), static_cast<int>(size.Y), map->Height()));
}

// Keeps half the battle area clear of the map's far edge; the near edge is not tested. With area
// 10 and max 30, pos 12 reaches 17 and stays, while pos 28 would reach 33 and becomes 30 - 5 - 1 =
// 24. An area as large as the map or larger gives the map's middle: area 10, max 8, pos 5 returns
// 4.
int BattleViewer3D::calcLimit(int pos, int area, int max) {
  if (pos + area / 2 <= max) return pos;
  if (area < max) return max - area / 2 - 1;
  return max / 2;
}

// Presets are stored relative to the battle centre, and the half moves them to the middle of a
// cell: x 0 with centre 12 gives 12.5. Here y is the second ground axis, not the height. Working
// on a copy leaves the game's settings untouched, so repeated calls do not add the centre twice.
BattleViewer3D::CameraSettings BattleViewer3D::createCameraSetting(const CameraSettings& s) {
  CameraSettings result;
  result.copyFrom(&s);
  result.x += CenterOfField.X + 0.5f;
  result.y += CenterOfField.Y + 0.5f;
  return result;
}

// Call again after the centre or the catalog changes. btc points into the catalog's settings or at
// the static defaults; those are static so that the pointer stays good after this method returns.
void BattleViewer3D::initCameraParams() {
  const Common::Rom::GameSettings* settings = catalog ? catalog->getGameSettings() : nullptr;
  static const BattleCamera defaults;
  btc = settings ? &settings->battleCamera : &defaults;
  INITIAL_CAMERA = createCameraSetting(btc->start);
  NORMAL_CAMERA = createCameraSetting(btc->normal);
  ATTACK_START_CAMERA = createCameraSetting(btc->attackStart);
  ATTACK_END_CAMERA = createCameraSetting(btc->attackEnd);
  MAGIC_START_CAMERA = createCameraSetting(btc->skillStart);
  MAGIC_USER_CAMERA = createCameraSetting(btc->skillEnd);
  ITEM_START_CAMERA = createCameraSetting(btc->itemStart);
  ITEM_USER_CAMERA = createCameraSetting(btc->itemEnd);
  RESULT_START_CAMERA = createCameraSetting(btc->resultStart);
  RESULT_END_CAMERA = createCameraSetting(btc->resultEnd);
}

// ---- a battle ----

void BattleViewer3D::LoadResourceData(Common::Catalog* catalogArg, const Common::Rom::GameSettings* gameSettings) {
  // The frames below are kept in the viewer's own image members, where -1 means that no image is
  // loaded.
  BattleViewer::LoadResourceData(catalogArg, gameSettings);
  // New frames at every battle start; the last battle's images went with its release.
  const auto frame = [&](const Guid& guid, int& image) {
    const auto* window = catalogArg ? catalogArg->getItemFromGuid<Common::Rom::Window>(guid) : nullptr;
    // The image parameter is a reference to the member, so the old image is released before its
    // number is overwritten. A window missing from the catalog leaves -1 and a drawer built
    // without a window.
    if (image >= 0) Engine::Graphics::UnloadImage(image);
    image = window ? Engine::Graphics::LoadImage(window->path, 0, 0) : -1;
    return std::make_unique<Engine::WindowDrawer>(window, image);
  };
  Guid commands, status;
  if (gameSettings) {
    commands = gameSettings->systemGraphics.battleCommands3D;
    status = gameSettings->systemGraphics.battleStatus3D;
  }
  commandWindow = frame(commands, commandWindowImage_);
  statusWindow = frame(status, statusWindowImage_);
}

// Setting the numbers to -1 keeps a second call, or the next LoadResourceData, from unloading the
// same image twice.
void BattleViewer3D::releaseViewResources() {
  BattleViewer::releaseViewResources();
  for (int* image : {&commandWindowImage_, &statusWindowImage_}) {
    if (*image >= 0) Engine::Graphics::UnloadImage(*image);
    *image = -1;
  }
}

void BattleViewer3D::BattleStart(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  // 1. The opening move: the battle waits until the camera has come to rest.
  using Tween = BattleCamera::TweenType;
  if (cameraEnabled(Common::GameData::SystemData::BATTLE_CAMERA_SITUATION_START)) {
    // set places the camera at once and push queues a move after it. While the tagged move is
    // current, isReady3DCamera answers false.
    camera->set(INITIAL_CAMERA, 40.0f, Tween::EASE_OUT, "");
    camera->push(NORMAL_CAMERA, static_cast<float>(btc->startTime), btc->startTween,
                 BattleCameraController::TAG_FORCE_WAIT);
  } else {
    // With the option off the camera rests at once and no tagged move is queued, so nothing here
    // holds the battle back.
    camera->set(NORMAL_CAMERA, 0.0f, Tween::EASE_OUT, "");
  }
  // 2.
  BattleViewer::BattleStart(playerData, enemyMonsterData);
  // 3. and 4.
  BattleActor::map = drawer.get();
  // Cleared before the two prepare calls, which may log, so each side can report its overflow once
  // per battle.
  overflowLogged_ = {};
  prepareFriends(playerData);
  prepareEnemies(enemyMonsterData);
  // 5. The headset's offsets (inert while no headset is ready).
  const Map* stage = stageMap();
  if (stage && m_VrCameraData) {
    // The position uses true halves but the ground is sampled at whole cells: a width of 25 places
    // the offset at 12.5 and reads the height at 12.
    const float w = static_cast<float>(stage->Width());
    const float h = static_cast<float>(stage->Height());
    m_VrCameraData->SetOutOffsetPos(
        w * 0.5f, stageHeightAt(static_cast<float>(stage->Width() / 2), static_cast<float>(stage->Height() / 2)),
        h * 0.5f);
    m_VrCameraData->UpdateInfo(Engine::VrCameraData::CameraControlMode::NORMAL);
  }
}

// Poses come last, so a state queued there reaches the actor's own Update in the next frame at the
// earliest. Without a stage the method ends after the camera step, and neither poses nor oldState
// are touched.
void BattleViewer3D::Update(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  // 1.
  BattleViewer::Update(playerData, enemyMonsterData);
  // The camera moves on even without a stage, so a "WAIT" move always ends.
  camera->update();
  // 2.
  if (!stageMap()) return;
  // 3.
  drawer->Update(Engine::GameMain::getElapsedTime());
  // Read after the camera has moved, so the markers, actors and extras below share this frame's
  // yaw rather than the last one's.
  const float yaw = camera->Now().yAngle;
  for (auto& marker : turnChr)
    if (marker) marker->Update(drawer.get(), yaw, false);
  if (skillEffect) skillEffect->Update(drawer.get(), yaw, false);
  for (auto& a : friends)
    if (a) a->Update(drawer.get(), yaw, false);
  for (auto& chr : extras)
    if (chr) chr->Update(drawer.get(), yaw, false);
  for (auto& a : enemies)
    if (a) a->Update(drawer.get(), yaw, false);
  // Without an owner the state equals oldState, so no change of state is seen and the victory
  // camera does not start.
  const Battle::BattleState state = owner ? owner->battleState : oldState;
  // 4. The victory camera, once, in the first frame of the result.
  using Tween = BattleCamera::TweenType;
  if (cameraEnabled(Common::GameData::SystemData::BATTLE_CAMERA_SITUATION_RESULT) &&
      state == Battle::BattleState::Result && oldState != Battle::BattleState::Result) {
    // Jumps to the start preset and glides to the end one over resultTime. The empty tag means
    // that this move does not make the battle wait.
    camera->set(RESULT_START_CAMERA, 0.0f, Tween::EASE_OUT, "");
    camera->push(RESULT_END_CAMERA, static_cast<float>(btc->resultTime), btc->resultTween, "");
  }
  // 5. and 6.
  updatePoses(playerData, enemyMonsterData);
  // 7.
  oldState = state;
}

namespace {

// Sleep and paralysis share the knocked-out pose with DOWN; one of the three bits is enough.
bool liesDown(const Battle::BattleCharacterBase& c) {
  using S = Battle::StatusAilments;
  return (c.Status & (S::DOWN | S::PARALYSIS | S::SLEEP)) != 0;
}

}  // namespace

// Runs each frame and compares the battle state with the pose an actor has now. The command
// branches queue states only if they are neither queued nor running, since they would otherwise
// pile up frame after frame.
void BattleViewer3D::updatePoses(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  using T = BattleActor::ActorStateType;
  using BS = Battle::BattleState;
  const BS state = owner ? owner->battleState : oldState;
  // The rules below test this number against the range 11 to 13, the states in which a turn marker
  // may show. Inserting or reordering BattleState values would shift that range without a build
  // error.
  const int s = static_cast<int>(state);
  // Hero and actor are paired by index, as prepareFriends fills the slots in list order. Heroes
  // past the slots are left out, as are empty slots.
  for (std::size_t i = 0; i < playerData.size() && i < friends.size(); ++i) {
    Battle::BattlePlayerData* hero = playerData[i];
    BattleActor* actor = friends[i].get();
    if (!hero || !actor) continue;
    // 1. The panel's anchor, from the matrices of the last stage draw.
    const VantorMath::Vector2 head = actor->getScreenPos(p, v, Field::MapScene::EffectPosType::Head);
    hero->statusWindowDrawPosition = xna::Vector2(head.x, head.y);
    // 2. The marker on the cell where the hero stands while choosing.
    Field::MapCharacter* marker = turnChr[i].get();
    // Taken once, before anything is queued, so the rules below judge the pose as it was on entry.
    const T now = actor->getActorState();
    VantorMath::Vector3 cell = actor->getPosWithoutOffset();
    // Outside the three command poses the forward step is added by hand; within them the position
    // is taken as it is. A hero at x 10.5, z 14.5 with frontDir 1 gets z 13.5, and taking off the
    // halves puts the marker at (10, 13).
    if (hero->isMovableToForward() && now != T::START_COMMAND_SELECT && now != T::COMMAND_SELECT &&
        now != T::BACK_TO_WAIT)
      cell.z -= static_cast<float>(actor->frontDir);
    if (marker) marker->setPosition(cell.x - 0.5f, cell.z - 0.5f);
    // 3. The first rule that holds.
    const auto hideMarker = [marker] {
      if (marker) marker->hide |= Field::MapCharacter::BY_BATTLE;
    };
    // The order matters: a won battle gives WIN even to a hero who lies down, because Result is
    // tested before the ailments. Lying down in turn goes before choosing a command.
    if (state == BS::PlayerEscapeSuccess) {
      actor->queueActorState(T::ESCAPE);
    } else if (state == BS::Result) {
      actor->queueActorState(T::WIN);
    } else if (liesDown(*hero)) {
      actor->queueActorState(T::KO);
    } else if (now == T::KO) {
      actor->queueActorState(T::WAIT);
    } else if (s < 11 || s > 13) {
      hideMarker();
    } else if (owner && owner->commandSelectPlayer == hero) {
      if (marker) {
        // The particles restart only on the change from hidden to shown, so the bit is tested
        // before it is cleared. Restarting them in each frame would keep the effect at its
        // beginning.
        if (marker->hide & Field::MapCharacter::BY_BATTLE) marker->forceRestartParticle();
        marker->hide &= ~Field::MapCharacter::BY_BATTLE;
      }
      // The first state leads into the second, so both are queued together, in this order, once
      // per selection.
      if (!actor->isActorStateQueued(T::START_COMMAND_SELECT) && now != T::START_COMMAND_SELECT &&
          now != T::COMMAND_SELECT) {
        actor->queueActorState(T::START_COMMAND_SELECT);
        actor->queueActorState(T::COMMAND_SELECT);
      }
    } else {
      hideMarker();
      // Only a hero who is in a command pose has to walk back; one who is already waiting gets
      // nothing queued.
      if (!actor->isActorStateQueued(T::BACK_TO_WAIT) && (now == T::START_COMMAND_SELECT || now == T::COMMAND_SELECT)) {
        actor->queueActorState(T::BACK_TO_WAIT);
        actor->queueActorState(T::WAIT);
      }
    }
  }
  // Monsters are found through their source and not by index, since AddEnemyMember can fill a slot
  // by number regardless of the list's order.
  for (Battle::BattleEnemyData* monster : enemyMonsterData) {
    BattleActor* actor = monster ? searchActor(monster) : nullptr;
    if (!actor) continue;
    if (liesDown(*monster))
      actor->queueActorState(T::KO);
    else if (actor->getActorState() == T::KO)
      actor->queueActorState(T::WAIT);
  }
}

// The handler captures this viewer, so it must not be called once the viewer is gone. Hooking the
// same combatant again simply replaces its handler.
void BattleViewer3D::hook(Battle::BattleCharacterBase* c) {
  if (!c) return;
  c->actionHandler = [this](Battle::BattleCharacterBase* self, bool action, bool start) {
    executeAction(self, action, start);
  };
}

// action tells a combatant's own command from its reaction to another's, and start tells the
// beginning from the end. A combatant with no actor, such as one past the slots, is ignored.
void BattleViewer3D::executeAction(Battle::BattleCharacterBase* self, bool action, bool start) {
  using T = BattleActor::ActorStateType;
  using C = Battle::BattleCommandType;
  BattleActor* actor = searchActor(self);
  if (!actor) return;
  if (!action) {
    // Damage is the only reaction with a pose. At its end a combatant who lies down is not sent
    // back to WAIT, which would compete with the KO that updatePoses queues.
    if (self->CommandReactionType != Battle::ReactionType::Damage) return;
    if (start)
      actor->queueActorState(T::DAMAGE);
    else if (!liesDown(*self))
      actor->queueActorState(T::WAIT);
    return;
  }
  switch (self->selectedBattleCommandType) {
    case C::Attack:
    case C::Critical:
      if (start) {
        attackStart(self, *actor);
      } else {
        actor->queueActorState(T::ATTACK_END);
        // Back to rest with the opening's easing.
        if (cameraEnabled(Common::GameData::SystemData::BATTLE_CAMERA_SITUATION_ATTACK))
          camera->push(NORMAL_CAMERA, static_cast<float>(btc->attackTime), btc->startTween,
                       BattleCameraController::TAG_FORCE_WAIT);
      }
      return;
    // Charge and Guard act on the start alone; their end call leaves the pose to whatever is
    // queued next.
    case C::Charge:
      if (start) actor->queueActorState(T::CHARGE);
      return;
    case C::Guard:
      if (start) actor->queueActorState(T::GUARD);
      return;
    case C::SameSkillEffect:
    case C::Skill:
      if (start) {
        skillStart(self, *actor);
      } else {
        actor->queueActorState(T::SKILL_END);
        // Done for monsters too, though skillStart shows the glow only for the party side; hiding
        // it twice has no effect.
        if (skillEffect) skillEffect->hide |= Field::MapCharacter::BY_BATTLE;
      }
      return;
    case C::Item:
      if (start)
        itemStart(*actor);
      else
        actor->queueActorState(T::ITEM_END);
      return;
    // Only the end call poses a failed escape. The successful one is posed by updatePoses from the
    // battle state.
    case C::PlayerEscape:
      if (!start) actor->queueActorState(T::ESCAPE_FAILED);
      return;
    case C::MonsterEscape:
      if (start) actor->queueActorState(T::ESCAPE);
      return;
    default:
      return;
  }
}

void BattleViewer3D::attackStart(Battle::BattleCharacterBase* self, BattleActor& actor) {
  using T = BattleActor::ActorStateType;
  using Tween = BattleCamera::TweenType;
  // 1. A hero swings its weapon's motion; a monster its own attack.
  std::string motion;
  // The first equipment slot supplies the motion. A monster, or a hero without a weapon there,
  // passes an empty motion name.
  if (auto* hero = dynamic_cast<Battle::BattlePlayerData*>(self); hero && hero->player) {
    const Common::Rom::Item* weapon = hero->player->equipments[0];
    if (weapon && weapon->weapon) motion = weapon->weapon->motion;
  }
  // 2.
  const bool cameraOn = cameraEnabled(Common::GameData::SystemData::BATTLE_CAMERA_SITUATION_ATTACK);
  // This wait plus ATTACK_PRE_MOTIONTIME adds up to attackTime, the length of the tagged camera
  // move below, so approach and wind-up are timed to end together. With the camera off the swing
  // is queued without a wait.
  if (cameraOn) actor.queueActorState(T::ATTACK_WAIT, "", btc->attackTime - ATTACK_PRE_MOTIONTIME);
  actor.queueActorState(T::ATTACK, motion, ATTACK_MOTIONTIME);
  // 3.
  BattleActor* target = self->targetCharacter.empty() ? &actor : searchActor(self->targetCharacter.front());
  if (!target) return;
  // 4. F on the party side, E on the monsters'.
  const bool hero = actor.frontDir > 0;
  // F and E are assigned by side and not by who attacks, so the look point and yaw formulas below
  // serve both directions.
  VantorMath::Vector3 f = hero ? actor.getPos() : target->getPos();
  VantorMath::Vector3 e = hero ? target->getPos() : actor.getPos();
  if (hero)
    e.y += 0.66f * target->Height();
  else
    f.y += 0.66f * actor.Height();
  // 5. A third of the way from the monster side; the yaw of F - E.
  const VantorMath::Vector3 look((f.x * 1 + e.x * 2) * 0.33333334f, (f.y * 1 + e.y * 2) * 0.33333334f,
                                 (f.z * 1 + e.z * 2) * 0.33333334f);
  // Measured in degrees and added to the preset's own angle. F (10, 16) and E (10, 10) in x and z
  // give atan2(0, 6) = 0, so the preset angle stands, and the look point has z (16 + 20) / 3 = 12.
  // F (13, 13) and E (10, 10) add 45 degrees.
  const double pi = 3.141592653589793;
  const float yaw = static_cast<float>(static_cast<double>(ATTACK_END_CAMERA.yAngle) +
                                       std::atan2(static_cast<double>(f.x - e.x), static_cast<double>(f.z - e.z)) *
                                           180.0 / pi);
  // 6.
  if (!cameraOn) return;
  // Three steps: jump to the start, a tagged approach, then a hold on the same target for the
  // length of the swing. The hold carries no tag, so the battle goes on while the camera stays.
  camera->set(ATTACK_START_CAMERA, 0.0f, Tween::EASE_OUT, "");
  camera->push(ATTACK_END_CAMERA, static_cast<float>(btc->attackTime), look, yaw, btc->attackTween,
               BattleCameraController::TAG_FORCE_WAIT);
  camera->push(ATTACK_END_CAMERA, static_cast<float>(ATTACK_MOTIONTIME), look, yaw, btc->attackTween, "");
}

namespace {

BattleCameraController::ActorAim aimOf(const BattleActor& a) { return {a.getPos(), a.Height(), a.frontDir}; }

}  // namespace

void BattleViewer3D::skillStart(Battle::BattleCharacterBase* self, BattleActor& actor) {
  using T = BattleActor::ActorStateType;
  using Tween = BattleCamera::TweenType;
  // Read before SKILL is queued, because the glow's cell below depends on the pose the actor had
  // until now.
  const T before = actor.getActorState();
  // 1.
  actor.queueActorState(T::SKILL, self->selectedSkill ? self->selectedSkill->option.motion : std::string(), 0);
  // 2.
  if (actor.frontDir <= 0) return;
  // 3.
  if (cameraEnabled(Common::GameData::SystemData::BATTLE_CAMERA_SITUATION_SKILL) && btc->skillTime >= 1) {
    // Approach for skillTime, hold for half of it, then return to rest. The half is a whole
    // number: 25 gives 12. Approach and hold are both tagged, and the untagged last move is what
    // ends the waiting.
    camera->set(MAGIC_START_CAMERA, 0.0f, aimOf(actor));
    camera->push(MAGIC_USER_CAMERA, static_cast<float>(btc->skillTime), aimOf(actor), btc->skillTween,
                 BattleCameraController::TAG_FORCE_WAIT);
    camera->push(MAGIC_USER_CAMERA, static_cast<float>(btc->skillTime / 2), aimOf(actor), Tween::LINEAR,
                 BattleCameraController::TAG_FORCE_WAIT);
    camera->push(NORMAL_CAMERA, 0.0f, Tween::EASE_OUT, "");
  }
  // 4.
  if (owner) owner->playSystemSound(Battle::BattleSequenceManager::SystemSound::skill);
  // 5. The glow on the cell the user steps to.
  if (!skillEffect) return;
  // Shown before the particles are restarted below; executeAction hides it again when the skill
  // ends.
  skillEffect->hide &= ~Field::MapCharacter::BY_BATTLE;
  VantorMath::Vector3 cell = actor.getPosWithoutOffset();
  // A user already in a skill pose is not shifted a second time. Otherwise the step is one
  // frontDir along z, as for the turn markers.
  if (before != T::SKILL && before != T::SKILL_END && self->isMovableToForward())
    cell.z -= static_cast<float>(actor.frontDir);
  skillEffect->setPosition(cell.x - 0.5f, cell.z - 0.5f);
  skillEffect->forceRestartParticle();
}

// Built like skillStart but without the glow: a monster gets the pose alone, while a hero also
// gets the sound and, if the option is on and itemTime is at least 1, the camera moves.
void BattleViewer3D::itemStart(BattleActor& actor) {
  using T = BattleActor::ActorStateType;
  using Tween = BattleCamera::TweenType;
  actor.queueActorState(T::ITEM);
  if (actor.frontDir <= 0) return;
  if (cameraEnabled(Common::GameData::SystemData::BATTLE_CAMERA_SITUATION_ITEM) && btc->itemTime >= 1) {
    camera->set(ITEM_START_CAMERA, 0.0f, aimOf(actor));
    camera->push(ITEM_USER_CAMERA, static_cast<float>(btc->itemTime), aimOf(actor), btc->itemTween,
                 BattleCameraController::TAG_FORCE_WAIT);
    camera->push(ITEM_USER_CAMERA, static_cast<float>(btc->itemTime / 2), aimOf(actor), Tween::LINEAR,
                 BattleCameraController::TAG_FORCE_WAIT);
    camera->push(NORMAL_CAMERA, 0.0f, Tween::EASE_OUT, "");
  }
  if (owner) owner->playSystemSound(Battle::BattleSequenceManager::SystemSound::item);
}

// False while an actor on either side is still winding up its swing, so a caller can hold the blow
// until ATTACK_PRE_MOTIONTIME has passed. ATTACK_WAIT is not tested; the tagged camera move covers
// that stretch.
bool BattleViewer3D::isCurrentActorReady() const {
  using T = BattleActor::ActorStateType;
  for (const auto& a : friends)
    if (a && a->getActorState() == T::ATTACK && a->getActorStateCount() < ATTACK_PRE_MOTIONTIME) return false;
  for (const auto& a : enemies)
    if (a && a->getActorState() == T::ATTACK && a->getActorStateCount() < ATTACK_PRE_MOTIONTIME) return false;
  return true;
}

std::string BattleViewer3D::getCurrentCameraTag() const { return camera->CurrentTag(); }

// Only the force-wait tag blocks; a move with another tag or none leaves the battle free to go on.
bool BattleViewer3D::isReady3DCamera() const { return getCurrentCameraTag() != BattleCameraController::TAG_FORCE_WAIT; }

// Release runs while the actor still exists, and the slot is null afterwards. An empty slot is
// accepted, so callers need not test.
void BattleViewer3D::releaseSlot(std::unique_ptr<BattleActor>& slot) {
  if (slot) slot->Release();
  slot.reset();
}

void BattleViewer3D::logOverflow(bool heroes, int count) {
  bool& logged = heroes ? overflowLogged_.heroes : overflowLogged_.monsters;
  if (logged) return;
  logged = true;
  Common::ConsoleLog::writeLine("battle: " + std::to_string(count) + (heroes ? " heroes" : " monsters") +
                                " but the stage has " + std::to_string(heroes ? FRIEND_SLOTS : ENEMY_SLOTS) +
                                " places; those past them fight unseen");
}

// Makes the slots match the battle's player list. Actors placed by prepare are kept where they
// still fit, and slots past the list are emptied.
void BattleViewer3D::prepareFriends(const PlayerList& playerData) {
  const int n = static_cast<int>(playerData.size());
  const int shown = std::min(n, FRIEND_SLOTS);
  if (n > FRIEND_SLOTS) logOverflow(true, n);
  Common::GameData::Party* party = game && game->data ? game->data->party.get() : nullptr;
  for (int i = 0; i < shown; ++i) {
    Battle::BattlePlayerData* player = playerData[static_cast<std::size_t>(i)];
    hook(player);
    auto& slot = friends[static_cast<std::size_t>(i)];
    if (slot) {
      // prepare creates actors without a combatant. Until this link is set, searchActor cannot
      // find them and actions on the hero show nothing.
      slot->source = player;
      // An actor that still shows the member's graphic is put back on its place.
      const Common::Rom::Hero* rom = player && player->player ? player->player->rom : nullptr;
      // Comparing graphics avoids rebuilding an unchanged actor. A changed graphic, a missing
      // party or a null player fails the test, and the slot is released and filled anew if
      // possible.
      if (rom && party && slot->sourceEqual(party->getMemberGraphic(*rom))) {
        slot->resetState(true, i, shown);
        if (slot->mapChr) slot->mapChr->y = 0;
        // The weapon model is made again even for a kept actor, as the member may have changed
        // equipment since it was placed.
        if (catalog) BattleActor::createWeaponModel(slot.get(), *catalog, player->player);
        continue;
      }
      releaseSlot(slot);
    }
    if (!player || !catalog) continue;
    BattleActor::party = party;
    slot = BattleActor::GenerateFriend(*catalog, player->player, i, shown);
    BattleActor::party = nullptr;
    if (slot) slot->source = player;
  }
  for (int i = shown; i < FRIEND_SLOTS; ++i) releaseSlot(friends[static_cast<std::size_t>(i)]);
}

// Unlike the heroes, monsters are not reused: a slot is released before it is filled, and it stays
// empty for a null enemy or when no actor could be made.
void BattleViewer3D::prepareEnemies(const EnemyList& enemyMonsterData) {
  const int n = static_cast<int>(enemyMonsterData.size());
  const int shown = std::min(n, ENEMY_SLOTS);
  if (n > ENEMY_SLOTS) logOverflow(false, n);
  for (int i = 0; i < shown; ++i) {
    Battle::BattleEnemyData* enemy = enemyMonsterData[static_cast<std::size_t>(i)];
    hook(enemy);
    auto& slot = enemies[static_cast<std::size_t>(i)];
    releaseSlot(slot);
    if (!enemy || !catalog) continue;
    slot = BattleActor::GenerateEnemy(*catalog, enemy->image, i, shown);
    if (!slot) continue;
    // A manual position is an offset from the battle centre: centre x 12 with pos.X -3 stands at
    // 9. For the others the layout's type is written back into the enemy's own data.
    if (enemy->arrangmentType == Battle::BattleEnemyData::MonsterArrangementType::Manual) {
      if (slot->mapChr) {
        slot->mapChr->setPosition(CenterOfField.X + static_cast<float>(enemy->pos.X),
                                  CenterOfField.Y + static_cast<float>(enemy->pos.Y));
        slot->mapChr->y = 0;
      }
    } else {
      enemy->arrangmentType = BattleCharacterPosition::getPositionType(i, shown);
    }
    slot->source = enemy;
  }
  for (int i = shown; i < ENEMY_SLOTS; ++i) releaseSlot(enemies[static_cast<std::size_t>(i)]);
}

// Takes the first free slot and lays the newcomer out as the last of i + 1, leaving those already
// standing where they are: free slot 2 becomes place 2 of 3. With the slots full it returns null
// and hooks nothing.
BattleActor* BattleViewer3D::AddPartyMember(Battle::BattlePlayerData* data) {
  if (!data || !catalog) return nullptr;
  for (int i = 0; i < FRIEND_SLOTS; ++i) {
    auto& slot = friends[static_cast<std::size_t>(i)];
    if (slot) continue;
    slot = BattleActor::GenerateFriend(*catalog, data->player, i, i + 1);
    if (slot) slot->source = data;
    hook(data);
    return slot.get();
  }
  return nullptr;
}

// A monster already in the chosen slot is released first, so its actor pointers go stale even if
// the new actor then cannot be made.
BattleActor* BattleViewer3D::AddEnemyMember(Battle::BattleEnemyData* data, int index, bool useLayout) {
  // Numbers count from 1; one outside the slots changes nothing.
  if (!data || !catalog || index < 1 || index > ENEMY_SLOTS) return nullptr;
  auto& slot = enemies[static_cast<std::size_t>(index - 1)];
  releaseSlot(slot);
  // Counted after the release, so the replaced monster is not included: with slots 1 to 3 full and
  // index 2, two remain and the layout is asked for three.
  const int occupied = static_cast<int>(
      std::count_if(enemies.begin(), enemies.end(), [](const auto& a) { return a != nullptr; }));
  slot = BattleActor::GenerateEnemy(*catalog, data->image, index - 1, occupied + 1);
  if (!slot) return nullptr;
  slot->source = data;
  hook(data);
  if (useLayout && slot->mapChr) {
    slot->mapChr->setPosition(CenterOfField.X + static_cast<float>(data->pos.X),
                              CenterOfField.Y + static_cast<float>(data->pos.Y));
    slot->mapChr->y = 0;
  }
  return slot.get();
}

// The null test is needed: an actor not yet bound has no source either, and would otherwise match.
BattleActor* BattleViewer3D::searchActor(const Battle::BattleCharacterBase* c) const {
  if (!c) return nullptr;
  for (const auto& a : friends)
    if (a && a->source == c) return a.get();
  for (const auto& a : enemies)
    if (a && a->source == c) return a.get();
  return nullptr;
}

// Covers the actors' characters only; a marker, the glow or an extra gives null.
BattleActor* BattleViewer3D::searchFromActors(const Field::MapCharacter* chr) const {
  if (!chr) return nullptr;
  for (const auto& a : friends)
    if (a && a->mapChr.get() == chr) return a.get();
  for (const auto& a : enemies)
    if (a && a->mapChr.get() == chr) return a.get();
  return nullptr;
}

// The pointers are borrowed from the actor, so they hold only until its slot is released. Without
// an actor or character the struct keeps its initial values.
Battle::BattleViewer::StageActor BattleViewer3D::searchFromActors(const Battle::BattleCharacterBase* c) {
  StageActor out;
  BattleActor* actor = searchActor(c);
  if (!actor || !actor->mapChr) return out;
  out.mapChr = actor->mapChr.get();
  out.billboard = actor->mapChr->getMapBillboard();
  if (Engine::ModifiedModelInstance* m = actor->mapChr->getModelInstance()) out.model = m->inst.get();
  return out;
}

void BattleViewer3D::writeActors(Common::JsonWriter& json) const {
  json.key("actors");
  json.beginArray();
  // Both arrays are walked through a pointer to their first slot, so the length has to be picked
  // by comparing that pointer. Friends come first; empty slots are skipped, so an entry's place in
  // the list is not its slot number.
  for (const auto* list : {&friends[0], &enemies[0]}) {
    const std::size_t n = list == &friends[0] ? friends.size() : enemies.size();
    for (std::size_t i = 0; i < n; ++i) {
      const BattleActor* a = list[i].get();
      if (!a) continue;
      a->writeState(json, owner && a->source ? owner->keyOf(a->source) : std::string());
    }
  }
  json.endArray();
}

void BattleViewer3D::clearExtras() {
  for (auto& chr : extras)
    if (chr) chr->Reset(false);
  extras.clear();
}

// The drawer lets go of the map before stageRom_ frees it. Markers and glow are kept for the next
// battle; finalize deals with those.
void BattleViewer3D::reset() {
  if (drawer) {
    drawer->Reset();
    drawer->mapRom = nullptr;
    drawer->currentrom = nullptr;
  }
  stageRom_.reset();
  for (auto& slot : friends) releaseSlot(slot);
  clearExtras();
  for (auto& slot : enemies) releaseSlot(slot);
}

void BattleViewer3D::finalize() {
  for (auto& marker : turnChr)
    if (marker) marker->Reset(false);
  if (skillEffect) skillEffect->Reset(false);
}

// ---- the state report ----

void BattleViewer3D::writeViewState(Common::JsonWriter& json) const {
  json.key("stage");
  json.beginObject();
  json.key("map");
  if (const Map* stage = stageMap())
    json.string(stage->guId.ToString());
  else
    json.null();
  json.key("loading");
  json.boolean(loading_);
  json.key("center");
  json.beginArray();
  json.number(CenterOfField.X);
  json.number(CenterOfField.Y);
  json.endArray();
  json.key("defaultHeight");
  json.number(camera->defaultHeight);
  json.endObject();
  json.key("camera");
  camera->writeState(json);
  writeActors(json);
  json.key("markers");
  json.beginArray();
  for (const auto& marker : turnChr) {
    json.beginObject();
    json.key("cell");
    json.beginArray();
    // The casts cut fractions off, giving whole cells; a missing marker reports cell (0, 0) and
    // hidden.
    json.integer(marker ? static_cast<int>(marker->x) : 0);
    json.integer(marker ? static_cast<int>(marker->z) : 0);
    json.endArray();
    json.key("hidden");
    // A single hide bit from whatever source counts as hidden, not just the BY_BATTLE bit set
    // here.
    json.boolean(!marker || marker->hide != Field::MapCharacter::NONE);
    json.endObject();
  }
  json.endArray();
  json.key("glow");
  json.beginObject();
  json.key("cell");
  json.beginArray();
  json.integer(skillEffect ? static_cast<int>(skillEffect->x) : 0);
  json.integer(skillEffect ? static_cast<int>(skillEffect->z) : 0);
  json.endArray();
  json.key("hidden");
  json.boolean(!skillEffect || skillEffect->hide != Field::MapCharacter::NONE);
  json.endObject();
  json.key("extras");
  json.beginArray();
  for (const auto& chr : extras) {
    json.beginObject();
    json.key("guid");
    const Common::Rom::Event* rom = chr ? chr->rom : nullptr;
    if (rom)
      json.string(rom->guId.ToString());
    else
      json.null();
    json.key("cell");
    json.beginArray();
    json.integer(chr ? static_cast<int>(chr->x) : 0);
    json.integer(chr ? static_cast<int>(chr->z) : 0);
    json.endArray();
    json.key("page");
    // A missing character reports page -1.
    json.integer(chr ? chr->currentPage : -1);
    json.endObject();
  }
  json.endArray();
  json.key("shake");
  json.beginArray();
  json.number(shakeValue.x);
  json.number(shakeValue.y);
  json.endArray();
}

}  // namespace Orvel::BattleView
