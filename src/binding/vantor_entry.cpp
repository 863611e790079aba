/*
 * Connects the game to the host: Entry answers queries about window, time, language and run
 * options, and EntryComponent drives the application's hooks. EntryComponent::start chooses the
 * resource source, hands it to the texture, model and audio stores, fills the command line and
 * only then calls the hooks' Start. Entry reads the source and the command line from static
 * members, so initializeFileSystem relies on start having set the source and otherwise uses an
 * empty one. Queries that need the current runtime return a neutral value when there is none.
 */
#include "binding/vantor_entry.h"

#include <cstdlib>
#include <cstring>

#include "binding/entry_component.h"
#include "binding/static_model_batcher.h"
#include "binding/texture.h"
#include "data/console_log.h"
#include "data/util_files.h"
#include "host/audio_clip_library.h"
#include "host/log.h"
#include "host/model_store.h"
#include "host/runtime.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/screen.h"
#include "host/texture_store.h"

namespace Vantor {

int Entry::getMainWindowWidth() { return host::screenWidth(); }
int Entry::getMainWindowHeight() { return host::screenHeight(); }

float Entry::getMainWindowAspect() {
  int h = getMainWindowHeight();
  // A window of no height gives 0 instead of a division by zero.
  return h > 0 ? static_cast<float>(getMainWindowWidth()) / static_cast<float>(h) : 0.0f;
}

void Entry::gfxMemoryCleanup() {
  VantorGfx::StaticModelBatcher::instances.clear();
  // Textures go with their last reference already; models stay imported until asked.
  host::unloadUnusedAssets();
}

float Entry::getHostFrameTime() {
  host::Runtime* rt = host::Runtime::current();
  return rt ? rt->frameTime() : 0.0f;
}

float Entry::getFrameElapsed() { return getHostFrameTime() * 60.0f / 1000.0f; }

bool Entry::initializeFileSystem() {
  // Static, so the empty source outlives this call in case the file system keeps a reference to
  // it.
  static const host::MemoryResources kEmpty;
  return Orvel::Common::Util::file.initialize(sGameResources ? *sGameResources : kEmpty);
}

void Entry::setResolution(int width, int height) { host::setRenderResolution(width, height); }

void Entry::hostLog(const std::string& line) { host::log(line); }

std::string Entry::getSystemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first variable that is set and not empty decides alone: LC_ALL=en_US with LANG=ja_JP
    // gives "English".
    const char* v = std::getenv(name);
    if (v && *v) return std::strncmp(v, "ja", 2) == 0 ? "Japanese" : "English";
  }
  return "English";
}

bool Entry::hasFixedFrameTime() {
  const host::Runtime* rt = host::Runtime::current();
  return rt && rt->options() && rt->options()->fixedDt.has_value();
}

std::optional<std::uint64_t> Entry::getRandomSeed() {
  const host::Runtime* rt = host::Runtime::current();
  return rt && rt->options() ? rt->options()->seed : std::nullopt;
}

void Entry::startCoroutine(Coroutine routine) {
  // With no current runtime the routine is dropped without being run.
  if (host::Runtime* rt = host::Runtime::current()) rt->scheduler().start(std::move(routine));
}

std::unique_ptr<VantorGfx::Texture> Entry::captureMainCamera() {
  host::SceneManager& scenes = host::SceneManager::instance();
  // Checked before anything is rendered, so a scene without the camera costs no capture.
  if (!scenes.find("Main Camera")) return nullptr;
  host::Runtime* rt = host::Runtime::current();
  if (!rt || !rt->isOpen()) return nullptr;
  // The frame's own drawing comes after the game's update, on the buffer the capture clears.
  int w = 0, h = 0;
  std::vector<uint8_t> rgba = host::captureCameras(*rt, scenes, w, h);
  if (w <= 0 || h <= 0) return nullptr;

  auto tex = std::make_unique<VantorGfx::Texture>();
  // create takes a reference, so whoever receives the picture must call Release to let the host
  // texture go.
  tex->create(w, h);
  std::vector<host::Rgba8> block(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Read back top row first; the texture's rows go bottom up. The picture is opaque (RGB).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Four bytes per pixel, rows flipped: with w = 4 and h = 3, target pixel x = 1, y = 0 reads
      // from byte (2 * 4 + 1) * 4 = 36.
      const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
      block[static_cast<size_t>(y) * w + x] = {p[0], p[1], p[2], 255};
    }
  tex->mObj->setPixels(0, 0, w, h, block.data(), block.size());
  tex->mObj->apply();
  return tex;
}

std::unique_ptr<VantorGfx::Texture> Entry::createBlackTexture() {
  auto tex = std::make_unique<VantorGfx::Texture>();
  tex->create(1, 1);
  tex->mObj->setPixel(0, 0, {0, 0, 0, 255});
  tex->mObj->apply();
  return tex;
}

// ---------------------------------------------------------------- EntryComponent

EntryComponent::EntryComponent(std::string gameDir, std::vector<std::string> gameArgs,
                               std::unique_ptr<EntryHooks> hooks)
    : gameDir_(std::move(gameDir)), gameArgs_(std::move(gameArgs)), hooks_(std::move(hooks)) {}

EntryComponent::~EntryComponent() {
  // The stores are cleared only while the registered source is still this component's own, so one
  // registered since by another component stays in place. It has to happen here, because packaged_
  // is destroyed right after this body and the stores would keep a dangling pointer.
  if (Entry::sGameResources == (packaged_ ? static_cast<const host::ResourceSource*>(packaged_.get()) : &empty_)) {
    host::TextureStore::instance().setResources(nullptr);
    host::ModelStore::instance().setResources(nullptr);
    host::AudioClipLibrary::shared().setResources(nullptr);
    Entry::sGameResources = nullptr;
  }
}

void EntryComponent::start() {
  // Without a game folder the stores get the empty source rather than null.
  const host::ResourceSource* resources = &empty_;
  if (!gameDir_.empty()) {
    packaged_ = std::make_unique<host::PackagedResources>(gameDir_);
    for (const std::string& line : packaged_->skippedFolders()) Orvel::Common::ConsoleLog::writeLine(line);
    resources = packaged_.get();
  }
  Entry::sGameResources = resources;
  host::TextureStore::instance().setResources(resources);
  host::ModelStore::instance().setResources(resources);
  host::AudioClipLibrary::shared().setResources(resources);
  // Cleared first, so a second start doesn't append to the old words. Arguments "a" and "b" give
  // "orvel-player", "a", "b".
  Entry::sCommandLineArgs.clear();
  Entry::sCommandLineArgs.push_back("orvel-player");
  Entry::sCommandLineArgs.insert(Entry::sCommandLineArgs.end(), gameArgs_.begin(), gameArgs_.end());
  if (host::Runtime* rt = host::Runtime::current()) host::installScene3D(*rt);
  // Last, because Start may already load resources, read the command line or use the scene set up
  // above.
  hooks_->Start();
}

// hooks_ is called without a null check here and in the other forwards, so the constructor must be
// given a real object.
void EntryComponent::update(float dt) { hooks_->Update(dt); }
void EntryComponent::onGui() { hooks_->OnGUI(); }
void EntryComponent::quit() { hooks_->OnApplicationQuit(); }

}  // namespace Vantor
