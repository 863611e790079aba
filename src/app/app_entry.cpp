/*
 * Brings the player up, feeds it frames and takes it down. Start sets up the renderer, the link,
 * the file system and the catalog before it makes GameMain, which reads the catalog while it
 * initializes. Update hands the host's frame time to the resolution scaler and then to the game.
 * The running entry and game are published through static pointers, and one captured picture is
 * held statically for capture, clearFB, blackout and drawCapturedFB to share.
 */
#include "app/app_entry.h"

#include "app/resolution_scaler.h"
#include "binding/model_data.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "binding/sprite_batch.h"
#include "data/file_util.h"
#include "data/game_settings.h"
#include "data/system_data.h"

namespace Orvel::Engine {

using Common::Catalog;

AppEntry::AppEntry(GameMain::SceneMakers makers, std::vector<const StateSource*> stateSources)
    : makers_(std::move(makers)), stateSources_(std::move(stateSources)) {}

AppEntry::~AppEntry() {
  if (sGame == game_.get()) sGame = nullptr;
  if (sSelf == this) sSelf = nullptr;
  Vantor::AppLink::uninstall(this);
  // Destroyed while the catalog still stands, because GameMain keeps a plain pointer to it and
  // tears its scenes down in its destructor.
  game_.reset();
  if (Catalog::sInstance == catalog_.get()) Catalog::sInstance = nullptr;
}

void AppEntry::InitializeDir() {
  const std::string root = "assets/resources";
  Catalog::sCommonResourceDir = root + "/samples/common/";
  Catalog::sResourceDir = root + "/";
  Catalog::sDlcDir = root + "/samples/";
}

bool AppEntry::IsDivideMapScene() { return Common::Rom::GameSettings::IsDivideMapScene; }

void AppEntry::resolutionUp() { ResolutionScaler::Up(); }

void AppEntry::Start() {
  // While a game is published, by this entry or another, a further Start changes nothing.
  if (sGame) return;
  VantorGfx::ModelInstance::sBoundsExtentScale = boundsExtentScale;
  VantorGfx::Render::InitializeRender();
  SceneUtil::Initialize();
  Vantor::AppLink::install(this);
  sSelf = this;
  // The host log stays as the player's --log switch set it.
  ResolutionScaler::Start();
  Common::FileUtil::language = Vantor::Entry::getSystemLanguage();
  InitializeDir();

  Vantor::Entry::initializeFileSystem();
  Catalog::createDlcList(false);
  catalog_ = std::make_unique<Catalog>();
  catalog_->load(false, std::nullopt);
  // Published before the game is initialized, since GameMain::initialize takes its catalog from
  // here.
  Catalog::sInstance = catalog_.get();

  Common::Rom::GameSettings* gs = catalog_->getGameSettings();
  Common::GameData::SystemData::sDefaultBgmVolume = gs->defaultBgmVolume;
  Common::GameData::SystemData::sDefaultSeVolume = gs->defaultSeVolume;

  game_ = std::make_unique<GameMain>(makers_);
  sGame = game_.get();
  for (const StateSource* source : stateSources_) game_->addStateSource(source);
  sGame->initialize();
}

void AppEntry::Update(float hostFrameTime) {
  // From its initial 2, the count turns the first two host frames away; the third is the first to
  // reach the game.
  if (mUpdateSkipCount > 0) {
    --mUpdateSkipCount;
    return;
  }
  if (!sGame) return;
  ResolutionScaler::Update(hostFrameTime);
  sGame->update(hostFrameTime);
  // A nested update of a scene change left 0 behind; the frame's own time comes back.
  GameMain::setElapsedTime(hostFrameTime);
}

void AppEntry::OnGUI() { VantorGfx::SpriteBatch::DrawAll(); }

void AppEntry::OnApplicationQuit() {
  // The game and sGame stay until the destructor runs.
  if (sSelf == this) sSelf = nullptr;
}

std::string AppEntry::StateJson(int frame) {
  return game_ ? game_->stateJson(frame) : Vantor::EntryHooks::StateJson(frame);
}

void AppEntry::capture() {
  std::unique_ptr<VantorGfx::Texture> picture = Vantor::Entry::captureMainCamera();
  // A failed capture leaves the earlier picture in place.
  if (!picture) return;
  // The picture held before is replaced, and its texture freed.
  if (sFrameBuffer) sFrameBuffer->Release();
  sFrameBuffer = std::move(picture);
}

Vantor::Coroutine AppEntry::clearFB(bool immediate) {
  // The wait keeps the picture drawable for the rest of this frame. Whatever picture is held when
  // the wait ends is released, even one captured after the request.
  if (!immediate) co_await Vantor::WaitForEndOfFrame{};
  if (sFrameBuffer) {
    sFrameBuffer->Release();
    sFrameBuffer.reset();
  }
}

void AppEntry::reserveClearFB() { startCoroutine(clearFB(false)); }

void AppEntry::blackout() {
  // An immediate clear runs to its end before it is handed over.
  startCoroutine(clearFB(true));
  sFrameBuffer = Vantor::Entry::createBlackTexture();
}

void AppEntry::drawCapturedFB() {
  if (!sFrameBuffer) return;
  VantorGfx::SpriteBatch::drawScreenTexture(*sFrameBuffer, 0, 0,
                                            static_cast<float>(Vantor::Entry::getMainWindowWidth()),
                                            static_cast<float>(Vantor::Entry::getMainWindowHeight()));
}

}  // namespace Orvel::Engine
