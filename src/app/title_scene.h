#pragma once
// The title screen: it fades in from black, runs the menu that TitleDrawer draws (New game,
// Continue, Option), the save-slot list with its detail and the configuration list, and
// starts play through GameMain's reset or load, the loading text drawn before either.
#include <functional>
#include <memory>

#include "app/common_window.h"
#include "app/game_main.h"
#include "app/scenes.h"
#include "app/title_drawer.h"

namespace Orvel::Common {
class Catalog;
}

namespace Orvel::Title {

class TitleScene : public Engine::TitleScene {
 public:
  enum class State {
    FADEIN = 0,
    TITLE = 1,
    CONTINUE = 2,
    FADEOUT_FOR_CONTINUE = 3,
    FADEOUT_FOR_NEWGAME = 4,
    CONFIG = 5
  };

  // How the scene makes its three windows; a missing maker gives the stand-in.
  struct WindowMakers {
    std::function<std::unique_ptr<Engine::SaveFileList>(Engine::GameMain&)> list;
    std::function<std::unique_ptr<Engine::SaveDataDetail>(Engine::GameMain&)> detail;
    std::function<std::unique_ptr<Engine::ConfigWindow>(Engine::GameMain&)> config;
  };

  // The windows' centres and largest sizes.
  struct WindowRect {
    int x, y, maxWidth, maxHeight;
  };
  static constexpr WindowRect LIST_RECT{164, 260, 312, 486};
  static constexpr WindowRect DETAIL_RECT{640, 260, 624, 486};
  static constexpr WindowRect CONFIG_RECT{484, 260, 936, 486};

  TitleScene(Engine::GameMain& owner, Common::Catalog& catalog, const WindowMakers& windows = {});

  void initialize() override;
  void InitializeSelectMenu(Engine::SaveFileList& saveList);
  void finalize();
  void Update() override;
  void UpdateInput();
  void Draw() override;
  void showLoadMenu();
  void showConfig();

  Engine::GameMain& owner;
  const TitleDrawer::TitleScreen* title = nullptr;
  TitleDrawer titleDrawer;
  std::unique_ptr<Engine::SaveFileList> list;
  std::unique_ptr<Engine::SaveDataDetail> detail;
  std::unique_ptr<Engine::ConfigWindow> config;
  float screenAlpha = 0;  // opacity of the black cover over everything, 0 to 255
  int selectedSaveIndex = 0;
  bool isVisibleLoadingText = false;
  State state = State::FADEIN;

 protected:
  // One of the owner's system sounds, at pan 0, volume 1 and tempo 1.
  virtual void playSe(int id);

 private:
  void initializeWindows();
  // The fade to black before a load or a new game; start runs once the loading text has
  // been drawn under a full cover, and answers whether play began.
  void fadeOutThen(const std::function<bool()>& start);

  // The settings used when the project has none.
  std::unique_ptr<TitleDrawer::TitleScreen> ownTitle_;
};

// The scene makers of the frame's own scenes: the logo and the title, with these windows.
Engine::GameMain::SceneMakers frameSceneMakers(TitleScene::WindowMakers windows = {});

}  // namespace Orvel::Title
