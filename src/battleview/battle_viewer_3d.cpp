#include "battleview/battle_viewer_3d.h"

#include <utility>

#include "app/game_main.h"
#include "binding/scene_util.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/event.h"
#include "data/json_writer.h"
#include "data/window.h"
#include "field/map_character.h"
#include "field/map_scene.h"
#include "map/map_data.h"
#include "services/graphics.h"

namespace Orvel::BattleView {

using Battle::BattleCharacterPosition;
using Common::Guid;
using Common::Rom::Map;

int BattleViewer3D::STATUS_Y() { return Engine::Graphics::ScreenHeight() - 100; }

void BattleViewer3D::BattleField::draw(VantorGfx::Render*) {}

BattleViewer3D::BattleViewer3D(Engine::GameMain* owner) : BattleViewer(owner) {
  // 1. The slots start empty; the glow is a plain character until its graphic is found.
  skillEffect = std::make_unique<Field::MapCharacter>();
  // A battle-test battle may come before any map change: the actors come from the game's
  // catalog until a loading step sets the field's.
  catalog = owner ? owner->catalog : nullptr;
  // 2.
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, false);
  // 3. The stage. The field's map stays the current live map: the stage is the battle's.
  if (catalog) {
    Engine::MapData* previous = Engine::MapData::sInstance;
    drawer = std::make_unique<Engine::MapData>(*catalog);
    drawer->isExpandViewRange = false;
    drawer->drawMapObject = Engine::MapData::PICKUP_DRAW_MAPOBJECT::kNONE;
    Engine::MapData::sInstance = previous;
  }
  // 4. and 5.
  for (auto& marker : turnChr) marker = makeMarker(TURN_MARKER_NAME);
  skillEffect = makeMarker(SKILL_GLOW_NAME);
  // 6.
  battleField = std::make_unique<BattleField>(this);
  // 7.
  SetupVrCameraData(false);
  initCameraParams();
}

BattleViewer3D::~BattleViewer3D() {
  reset();
  finalize();
  // The stage record outlives the live map that shows it.
  drawer.reset();
}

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

const Map* BattleViewer3D::stageMap() const { return drawer ? drawer->mapRom : nullptr; }

bool BattleViewer3D::isWrongFromCurrentBg(const Guid& battleBg) const {
  // No stage loaded counts as another background, so a battle gets its stage.
  const Map* stage = stageMap();
  return !stage || stage->guId != battleBg;
}

// ---- loading ----

Vantor::Coroutine BattleViewer3D::prepare() {
  Field::MapScene* scene = fieldScene();
  if (scene && scene->owner && scene->owner->catalog) catalog = scene->owner->catalog;
  Guid battleBg;
  if (catalog && scene && scene->battleSetting)
    battleBg = Map::getBattleBg(*catalog, const_cast<Map::BattleSetting&>(*scene->battleSetting));
  return prepare(battleBg);
}

Vantor::Coroutine BattleViewer3D::prepare(const Guid& battleBgArg) {
  // Copied before the first suspension: the caller's GUID may not outlive this advance.
  const Guid battleBg = battleBgArg;
  loading_ = true;
  stageLoadSteps_ = 1;
  // 1.
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, true);
  Field::MapScene* scene = fieldScene();
  if (scene && scene->owner && scene->owner->catalog) catalog = scene->owner->catalog;
  reset();
  const Map::BattleSetting* setting = scene ? scene->battleSetting : nullptr;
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
  while (!background.done()) {
    co_await Vantor::NextFrame{};
    ++stageLoadSteps_;
    background.step();
  }
  // 3. The party's actors come with the actors themselves.
  loading_ = false;
}

Vantor::Coroutine BattleViewer3D::SetBackGround(const Guid& battleBgArg) {
  const Guid battleBg = battleBgArg;
  // 1.
  SceneUtil::changeScene(SceneUtil::SceneType::BATTLE, false);
  Map* battleMap = catalog ? catalog->getItemFromGuid<Map>(battleBg) : nullptr;
  if (!battleMap && catalog) battleMap = catalog->getItemFromGuid<Map>(Map::DEFAULT_3D_BATTLEBG);
  if (!battleMap || !drawer) co_return;
  // 2.
  if (drawer->mapRom && drawer->mapRom->guId == battleMap->guId) co_return;
  if (drawer->mapRom) {
    drawer->Reset();
    drawer->mapRom = nullptr;
    drawer->currentrom = nullptr;
  }
  // 3. A copy, lit and skied like the field's map; the battle map itself stays as it is.
  stageRom_ = std::make_unique<Map>();
  stageRom_->copyFrom(battleMap);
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
  while (!loader.done()) {
    co_await Vantor::NextFrame{};
    loader.step();
  }
  // 3.
  drawer->setShadowCenter(VantorMath::Vector3(CenterOfField.X, 1, CenterOfField.Y));
  clearExtras();
  // 4. The placed events stand about; the battle event host chooses their pages.
  if (map->isReadOnly() || !catalog) co_return;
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
  // 3. The camera's base height comes with the camera.
  // 4.
  initCameraParams();
}

void BattleViewer3D::limitCenterOfField(const Map* map) {
  if (!map) return;
  const auto& size = BattleCharacterPosition::DEFAULT_BATTLE_FIELD_SIZE;
  CenterOfField.X = static_cast<float>(
      calcLimit(static_cast<int>(CenterOfField.X), static_cast<int>(size.X), map->Width()));
  CenterOfField.Y = static_cast<float>(
      calcLimit(static_cast<int>(CenterOfField.Y), static_cast<int>(size.Y), map->Height()));
}

int BattleViewer3D::calcLimit(int pos, int area, int max) {
  if (pos + area / 2 <= max) return pos;
  if (area < max) return max - area / 2 - 1;
  return max / 2;
}

BattleViewer3D::CameraSettings BattleViewer3D::createCameraSetting(const CameraSettings& s) {
  CameraSettings result;
  result.copyFrom(&s);
  result.x += CenterOfField.X + 0.5f;
  result.y += CenterOfField.Y + 0.5f;
  return result;
}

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
  BattleViewer::LoadResourceData(catalogArg, gameSettings);
  // New frames at every battle start; the last battle's images went with its release.
  const auto frame = [&](const Guid& guid, int& image) {
    const auto* window = catalogArg ? catalogArg->getItemFromGuid<Common::Rom::Window>(guid) : nullptr;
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

void BattleViewer3D::releaseViewResources() {
  BattleViewer::releaseViewResources();
  for (int* image : {&commandWindowImage_, &statusWindowImage_}) {
    if (*image >= 0) Engine::Graphics::UnloadImage(*image);
    *image = -1;
  }
}

void BattleViewer3D::BattleStart(const PlayerList& playerData, const EnemyList& enemyMonsterData) {
  // 1. The camera moves come with the camera.
  // 2.
  BattleViewer::BattleStart(playerData, enemyMonsterData);
  // 5. The headset's offsets (inert while no headset is ready).
  const Map* stage = stageMap();
  if (stage && m_VrCameraData) {
    const float w = static_cast<float>(stage->Width());
    const float h = static_cast<float>(stage->Height());
    m_VrCameraData->SetOutOffsetPos(
        w * 0.5f, stageHeightAt(static_cast<float>(stage->Width() / 2), static_cast<float>(stage->Height() / 2)),
        h * 0.5f);
    m_VrCameraData->UpdateInfo(Engine::VrCameraData::CameraControlMode::NORMAL);
  }
}

void BattleViewer3D::clearExtras() {
  for (auto& chr : extras)
    if (chr) chr->Reset(false);
  extras.clear();
}

void BattleViewer3D::reset() {
  if (drawer) {
    drawer->Reset();
    drawer->mapRom = nullptr;
    drawer->currentrom = nullptr;
  }
  stageRom_.reset();
  clearExtras();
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
  json.endObject();
  json.key("markers");
  json.beginArray();
  for (const auto& marker : turnChr) {
    json.beginObject();
    json.key("cell");
    json.beginArray();
    json.integer(marker ? static_cast<int>(marker->x) : 0);
    json.integer(marker ? static_cast<int>(marker->z) : 0);
    json.endArray();
    json.key("hidden");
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
