#pragma once
// The game-wide owner: the scene state machine, the per-frame task list, the shared
// frame-time clamp and 60-fps factor, the system sound effects and the loading text.
// One update per host frame, which ends with the frame's drawing; a scene change runs one
// more, nested update with frame time 0 so that the new scene updates and draws at once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/debug_dialog.h"
#include "app/scenes.h"
#include "app/state_source.h"
#include "app/task.h"
#include "app/variable_code.h"
#include "binding/controller.h"
#include "binding/font.h"
#include "binding/game_main_state.h"
#include "binding/render.h"
#include "data/debug_settings.h"
#include "services/pad_graphics.h"
#include "xna/vector2.h"

namespace Orvel::Common {
class Catalog;
class GameDataManager;
class JsonWriter;
namespace Rom {
class GameSettings;
class Se;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Engine {

// The "audio" member of the state report: "bgm" and "bgs", each {"guid", "volume",
// "tempo"} as a save keeps it, or null when the channel is silent, and "tasks", the names
// of the pending named tasks (a jingle's "Fanfare" restorer) in list order.
void writeAudioState(Common::JsonWriter& json, const std::vector<std::string>& tasks);

class GameMain : public VantorBase::Task {
 public:
  // One enumeration with the one the controller reads through GameMainState.
  using Scenes = VantorIO::GameMainState::Scenes;

  struct LoadedSe {
    int decide = -1;
    int cancel = -1;
    int select = -1;
    int buy = -1;
    int item = -1;
    int levelup = -1;
    int escape = -1;
    int defeat = -1;
    int skill = -1;
    int textInput = -1;
    int textDelete = -1;
  };

  // Hands the 2D queue to a render; the queue itself reaches the screen in the repaint pass.
  class SpriteDrawer : public VantorGfx::Drawable {
   public:
    void draw(VantorGfx::Render* render) override;
  };

  // How the scenes are made; a missing maker leaves its scene absent.
  struct SceneMakers {
    std::function<std::unique_ptr<LogoScene>(GameMain&)> logo;
    std::function<std::unique_ptr<TitleScene>(GameMain&, Common::Catalog&)> title;
    std::function<std::unique_ptr<MapScene>(GameMain&)> map;
    std::function<std::unique_ptr<BattleTestScene>(GameMain&)> battleTest;
  };

  using TaskFn = std::function<bool()>;

  static constexpr float GAME_SPEED = 1.0f;
  static constexpr double JUMP_HEIGHT = 16.0;
  static constexpr double SPEED = 16.0;
  static constexpr float MAX_ELAPSED = 1.0f / 15.0f;

  explicit GameMain(SceneMakers makers = {});
  ~GameMain() override;
  GameMain(const GameMain&) = delete;
  GameMain& operator=(const GameMain&) = delete;

  void initialize() override;
  void update(float elapsed) override;
  void finalize() override;
  void draw();
  void ChangeScene(Scenes scene);

  void pushTask(TaskFn task) { pushTask("", std::move(task)); }
  void pushTask(const std::string& name, TaskFn task);
  void clearTask(const std::string& name);
  size_t taskCount() const { return taskList.size(); }
  // The names of the named tasks, in list order (unnamed ones are left out).
  std::vector<std::string> taskNames() const;
  // Each task once, in list order, dropping those that answer false; the frame runs them
  // after the scene update.
  void runTasks();

  static void setElapsedTime(float elapsed) { sLastElapsed = limitElapsed(elapsed); }
  static float limitElapsed(float elapsed) { return elapsed < MAX_ELAPSED ? elapsed : MAX_ELAPSED; }
  static float getElapsedTime() { return sLastElapsed; }
  static float getRelativeParam60FPS() { return sLastElapsed * 60.0f; }

  Scenes getScenes() const { return nowScene; }
  // What the named-key controllers and the pad read of the game.
  const VantorIO::GameMainState& state() const { return state_; }
  bool IsTestPlayMode() const { return mIsTestPlayMode; }
  void IsTestPlayMode(bool v) { mIsTestPlayMode = v; }
  static GameMain* instance() { return sInstance; }
  bool IsBattle2D() const;
  static float getScreenAspect();
  // The drawing set of the field's main menu, which the title's windows borrow. Until the
  // field has a menu that built one, a set of the project's own frames, made once and kept
  // for the whole run (its images with it).
  std::shared_ptr<CommonWindow::ParamSet> getMenuParamSet();
  bool isDebugWindowVisible() const { return debugDialog && debugDialog->Visible; }
  bool isDebugWindowFocused() const { return false; }
  static bool IsPushedAndroidBackButton() { return sPushedAndroidBackButton; }
  void setFullScreenMode(bool v);
  // In MAP the field scene's VR camera data, else none.
  VrCameraData* GetCurrentVrCameraData();
  static void DrawVr(Scenes scene);
  void DrawLoadingText();
  void Exit() { VantorBase::Task::removeTask(*this); }
  void refreshResourcePath();
  void loadSe(int& id, const Common::Guid& guid);

  // Copies the field's resume state (map, hero, events, camera, screen sprites, locks,
  // music) into the play data's start settings and writes slot index. False, with one log
  // line, when there is no field with a map and a hero to save, or the store refused it.
  bool DoSave(int index);
  // Replaces the play data by slot index (an empty slot gives a new game's), applies its
  // volumes and restarts the field from it. A damaged slot leaves the play data, the
  // volumes and the field as they were and answers false (the reader logs one line).
  bool DoLoad(int index);
  // Puts back the camera mode of every writable map and rebuilds the field scene from the
  // play data (a new game's with dataReset); with loadMap the field then starts the map
  // change to the start settings. The title and battle-test scenes are made once.
  void DoReset(bool dataReset, bool loadMap);
  // The state report of the player's --state: one JSON object with "scene", "frame",
  // "play" (the play data as the slot dump shows it; null before there is any), "audio"
  // (the music and background sound as a save would keep them) and the members of every
  // state source.
  std::string stateJson(int frame) const;
  // Sources add their members after the frame's own; a source removes itself before it
  // goes (adding one twice or removing one not added does nothing).
  void addStateSource(const StateSource* source);
  void removeStateSource(const StateSource* source);

  // Calls f with the object of the given scene; false (f not called) for NONE or a scene
  // whose maker was missing.
  template <class F>
  bool withScene(Scenes scene, F&& f);

  // The text with its variable codes expanded from the play data of the running game
  // (see VariableCode); without a game numbers read 0 and texts are empty.
  static std::string replaceForFormat(std::string_view text);
  // The replacement of one code.
  static std::string variableEvaluator(const VariableCode& match);
  // Nothing uses these two: the numeric variable, and the hero name by catalog index, named
  // by the text between the last "[" and the last "]" of the whole match.
  static std::string multiEvaluator(const VariableCode& match);
  static std::string heroEvaluator(const VariableCode& match);

  Common::Catalog* catalog = nullptr;
  std::unique_ptr<Common::GameDataManager> data;
  LoadedSe se;
  std::unique_ptr<TitleScene> titleScene;
  std::unique_ptr<MapScene> mapScene;
  std::unique_ptr<BattleTestScene> battleTestScene;
  std::unique_ptr<Common::DebugSettings> debugSettings;
  std::unique_ptr<DebugDialog> debugDialog;  // never made here: nothing reports "F5"
  static inline const xna::Vector2 halfOffset{0.5f, 0.5f};
  bool isDrawInitializeLoadingText = false;
  Scenes nowScene = Scenes::NONE;
  std::unique_ptr<VantorIO::Controller> controller;
  std::unique_ptr<VantorGfx::Font> loadingFont;
  std::unique_ptr<LogoScene> logoScene;
  static inline float sLastElapsed = 0.016f;
  SpriteDrawer spdrawer;
  int askExitFrame = -1;
  static inline bool sPushedAndroidBackButton = false;
  // Puts the frame's statics back as the program starts.
  static void reset() {
    sLastElapsed = 0.016f;
    sPushedAndroidBackButton = false;
    sInstance = nullptr;
  }
  float posY = 0;
  int cnt = 0;

 private:
  // The game as the named-key controller and its pad read it.
  class State : public VantorIO::GameMainState {
   public:
    explicit State(const GameMain& owner) : owner_(owner) {}
    Scenes nowScene() const override { return owner_.nowScene; }
    bool hasMapScene() const override { return owner_.mapScene != nullptr; }
    bool mapFixCamera() const override { return owner_.mapScene && owner_.mapScene->mapFixCamera(); }
    bool mapFixCameraMode() const override { return owner_.mapScene && owner_.mapScene->mapFixCameraMode(); }
    bool hasMapEngine() const override { return owner_.mapScene && owner_.mapScene->hasMapEngine(); }
    bool isMessageWindowVisible() const override {
      return owner_.mapScene && owner_.mapScene->isMessageWindowVisible();
    }
    bool isChoicesWindowVisible() const override {
      return owner_.mapScene && owner_.mapScene->isChoicesWindowVisible();
    }
    bool isBattle() const override { return owner_.mapScene && owner_.mapScene->isBattle(); }
    int playerLocked() const override { return owner_.mapScene ? owner_.mapScene->playerLocked() : 0; }
    bool isCursorVisible() const override { return owner_.mapScene && owner_.mapScene->isCursorVisible(); }
    bool isMenuOpen() const override;
    bool visibleVirtualPad() const override;
    bool isGridModeSnap() const override;

   private:
    const GameMain& owner_;
  };

  struct TaskEntry {
    std::string name;
    std::shared_ptr<TaskFn> task;
  };

  void startStep();
  void readCommandLine();
  void applyBattleTest(const struct BattleTestArguments& args);
  Common::Rom::GameSettings* settings() const;

  std::shared_ptr<CommonWindow::ParamSet> makeMenuParamSet();

  SceneMakers makers_;
  std::vector<const StateSource*> stateSources_;
  // The set getMenuParamSet lends while the field has no menu, and the images it loaded.
  std::shared_ptr<CommonWindow::ParamSet> menuParamSet_;
  std::vector<int> menuParamImages_;
  State state_{*this};
  // The pad atlas drawn through the 2D facade; installed by initialize.
  PadGraphics padGraphics_;
  std::vector<TaskEntry> taskList;
  bool mIsTestPlayMode = false;
  std::optional<Scenes> reportedAbsent_;  // the missing scene last said to be missing
  static inline GameMain* sInstance = nullptr;
};

const char* sceneName(GameMain::Scenes scene);

}  // namespace Orvel::Engine
