#pragma once
// The application's entry: started by the host once, it sets up the resource folders, the
// packaged file system, the content packs and the catalog, then makes GameMain and drives
// it, one update per host frame after the first two, and flushes the 2D queue in each
// repaint pass. It also holds the transition frame that the field shows under its drawing
// while a battle or a map change begins.
#include <memory>
#include <vector>

#include "app/game_main.h"
#include "binding/app_link.h"
#include "binding/coroutine.h"
#include "binding/texture.h"
#include "binding/vantor_entry.h"
#include "data/catalog.h"

namespace Orvel::Engine {

// It is also the application link of the binding (installed by Start).
class AppEntry : public Vantor::EntryHooks, public Vantor::AppLink {
 public:
  // stateSources: what the layers above the frame add to the state report (not owned; they
  // outlive the entry).
  explicit AppEntry(GameMain::SceneMakers makers = {}, std::vector<const StateSource*> stateSources = {});
  ~AppEntry() override;
  AppEntry(const AppEntry&) = delete;
  AppEntry& operator=(const AppEntry&) = delete;

  void Start() override;
  void Update(float hostFrameTime) override;
  void OnGUI() override;
  void OnApplicationQuit() override;
  std::string StateJson(int frame) override;

  // The application link.
  void resolutionUp() override;
  void drawCapturedFrame() override { drawCapturedFB(); }
  bool isImportMapScene() const override { return IsImportMapScene(); }
  bool isReimportMapScene() const override { return IsReimportMapScene(); }

  static void InitializeDir();
  static void capture();
  static void reserveClearFB();
  static void blackout();
  static bool isFBCaptured() { return sFrameBuffer != nullptr; }
  static void drawCapturedFB();
  static void startCoroutine(Vantor::Coroutine routine) { Vantor::Entry::startCoroutine(std::move(routine)); }
  static bool IsImportMapScene() { return false; }
  static bool IsReimportMapScene() { return false; }
  static bool IsDivideMapScene();

  static GameMain* game() { return sGame; }
  static AppEntry* self() { return sSelf; }

  float boundsExtentScale = 1.5f;
  static inline GameMain* sGame = nullptr;
  static inline AppEntry* sSelf = nullptr;
  static inline std::unique_ptr<VantorGfx::Texture> sFrameBuffer;
  // Forgets the running entry and its game, and releases the held transition frame.
  static void reset() {
    sGame = nullptr;
    sSelf = nullptr;
    if (sFrameBuffer) sFrameBuffer->Release();
    sFrameBuffer.reset();
  }
  int mUpdateSkipCount = 2;

 private:
  static Vantor::Coroutine clearFB(bool immediate);

  GameMain::SceneMakers makers_;
  std::vector<const StateSource*> stateSources_;
  std::unique_ptr<Common::Catalog> catalog_;
  std::unique_ptr<GameMain> game_;
};

}  // namespace Orvel::Engine
