#pragma once
// The field scene: what GameMain runs while its scene is MAP, and the host through which
// event scripts act on the game. It owns the live map, the play logic (MapEngine), the hero
// and every other map character, the registry of script runners, the screen sprites, the
// field windows with the main menu, and the battle driver. Each frame it steps, in a fixed
// order, the fade, a reserved map or scene change, the script runners, the characters, the
// player, the windows, the sprites, the menu key, the battle, the camera and the game-over
// sequence; it draws a 3D pass and a 2D overlay pass.
//
// The windows, the sprite layer, the runners and the battle driver lie above the field; the
// scene declares what it calls on them (field_windows.h, sprite_manager.h, script_runner.h,
// battle_sequence_manager.h) and makes them through its Makers. A maker left empty gives a
// headless stand-in: windows that are never visible, no sprites, runners that never run, a
// battle that ends at once.
//
// Two forms: the owner form, which GameMain makes on every reset, and the bare form (no map
// engine, no live map, no battle driver, no placeholder runner), the base of the battle-time
// event host. Either form takes every operation; what needs a missing part does nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/game_main.h"
#include "app/scenes.h"
#include "app/state_source.h"
#include "binding/coroutine.h"
#include "binding/matrix4.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "data/guid.h"
#include "data/map.h"
#include "field/battle_sequence_manager.h"
#include "field/field_windows.h"
#include "field/script_runner.h"
#include "field/sprite_manager.h"
#include "field/tick_source.h"
#include "services/vr_camera_data.h"
#include "xna/color.h"

namespace Orvel::Common {
class Catalog;
class GameOverSettings;
namespace Rom {
class Bgm;
class Bgs;
class Character;
class Hero;
}  // namespace Rom
}  // namespace Orvel::Common

namespace Orvel::Engine {
class EffectDrawer;
class MapData;
class WindowDrawer;
}  // namespace Orvel::Engine

namespace VantorGfx {
class Render;
}

namespace Orvel::Field {

class MapCharacter;
class MapEngine;

class MapScene : public Engine::MapScene, public Engine::StateSource {
 public:
  using Scenes = Engine::GameMain::Scenes;
  using CameraControlMode = Common::Rom::Map::CameraControlMode;
  using RunnerPtr = std::shared_ptr<ScriptRunner>;
  using CharacterPtr = std::shared_ptr<MapCharacter>;

  enum class FadeStatus { FadeIn = 0, FadeOut = 1, None = 2 };
  enum class EffectPosType { Head = 0, Body = 1, Ground = 2 };

  static constexpr int PLAYER_LOCK_BY_EVENT = 65536;
  static constexpr int FADE_TIME = 60;
  static constexpr int MAX_MESSAGE_LINE = 3;
  static constexpr int WINDOW_SHOW_FRAME = 12;
  static constexpr int WINDOW_CLOSE_FRAME = 12;
  static constexpr float INPUT_WINDOW_OFFSET_Y = 50.0f;
  static constexpr float INPUT_WINDOW_DEFAULT_HEIGHT = 50.0f;
  static constexpr float GHOST_HERO_VISIBLE_DISTANCE = 0.5f;
  static constexpr int EFFECT_2D_GROUND_OFFSET = 48;
  static constexpr float DISABLE_FOV_4_EFFECTS = 90.0f;
  // A map change gives the frame back after this much work (ticks of 100 ns: 16 ms).
  static constexpr std::int64_t MAP_CHANGE_BUDGET_TICKS = 160000;

  struct EffectDrawEntry {
    Engine::EffectDrawer* efDrawer = nullptr;
    int x = 0;
    int y = 0;
  };
  // An effect the last Draw drew: its record and the screen point (the state report's
  // "effects").
  struct DrawnEffect {
    Common::Guid effect;
    int x = 0;
    int y = 0;
  };

  // The runner registry: script GUID to runner, and the run order (front first).
  class ScriptRunnerDictionary {
   public:
    // Registers runner under guid at the end of the run order. A GUID already registered
    // is refused (false, one log line): the first runner stays.
    bool Add(const Common::Guid& guid, RunnerPtr runner);
    // Removes the runner and its first place in the run order; an absent GUID does nothing.
    void Remove(const Common::Guid& guid);
    void bringToFront(const RunnerPtr& runner);
    void Clear();
    bool ContainsKey(const Common::Guid& guid) const { return dic.contains(guid); }
    // The registered runner, or null.
    RunnerPtr Item(const Common::Guid& guid) const;
    const std::vector<RunnerPtr>& getList() const { return list; }

   private:
    std::unordered_map<Common::Guid, RunnerPtr> dic;
    std::vector<RunnerPtr> list;
  };

  // How the scene makes what lies above the field. Empty makers give stand-ins.
  struct Makers {
    std::function<RunnerPtr(MapScene&, CharacterPtr, const Common::Rom::Script*)> runner;
    std::function<std::unique_ptr<MenuController>(MapScene&)> menu;
    std::function<std::unique_ptr<MessageWindow>(MapScene&)> message;
    std::function<std::unique_ptr<ChoicesWindow>(MapScene&)> choices;
    std::function<std::unique_ptr<MoneyWindow>(MapScene&)> money;
    std::function<std::unique_ptr<ShopWindow>(MapScene&)> shop;
    std::function<std::unique_ptr<InputStringWindow>(MapScene&)> inputString;
    std::function<std::unique_ptr<ItemTrashController>(MapScene&)> trash;
    std::function<std::unique_ptr<ToastWindow>(MapScene&)> toast;
    std::function<std::unique_ptr<SpriteManager>(MapScene&)> sprites;
    std::function<std::unique_ptr<BattleSequenceManager>(MapScene&, Engine::GameMain*, Common::Catalog*)> battle;
    // Where a map change's step routine runs; empty: the host's runner, advanced once a frame.
    std::function<void(Vantor::Coroutine)> startRoutine;
    // Where the budgets read the time; null: the wall clock.
    std::shared_ptr<TickSource> ticks;
    // The seed of the scene's random numbers; none: a random one.
    std::optional<std::uint64_t> seed;
  };

  // The owner form: GameMain's field.
  explicit MapScene(Engine::GameMain& owner, Makers makers = {});
  // The bare form, owned by GameMain's static instance (which may be none).
  explicit MapScene(Makers makers = {});
  ~MapScene() override;
  MapScene(const MapScene&) = delete;
  MapScene& operator=(const MapScene&) = delete;

  // Code above the field reaches the scene behind GameMain::mapScene through this; null
  // when GameMain has no field scene or another kind.
  static MapScene* from(Engine::MapScene* scene);
  static MapScene* fromGame(Engine::GameMain* game);

  // ---- the frame's view ----
  void Update() override;
  void Draw() override;
  void Reset() override;
  void DestroyMap() override;
  void ChangeMap(const ChangeMapParams& params) override;
  void ChangeMapTiny(const ChangeMapParams& params) override;
  const Common::Rom::Map* map() const override { return map_; }
  std::optional<HeroPosition> hero() const override;
  std::vector<Common::GameData::Event> saveEventState() const override;
  std::unique_ptr<Common::CameraSettings> saveCameraSettings() const override;
  std::vector<Common::GameData::Sprite> saveSpriteState() const override;
  bool isPlayerLockedByEvent() const override { return playerLocked_ > 65535; }
  Engine::MenuController* menuWindow() override { return menuWindow_.get(); }
  void setCursorVisibility(bool visible) override;
  bool mapFixCamera() const override { return mapFixCamera_; }
  bool mapFixCameraMode() const override { return mapFixCameraMode_; }
  bool hasMapEngine() const override { return mapEngine != nullptr; }
  bool isMessageWindowVisible() const override { return messageWindow && messageWindow->isVisible(); }
  bool isChoicesWindowVisible() const override { return choicesWindow && choicesWindow->isVisible(); }
  bool isBattle() const override { return isBattle_; }
  int playerLocked() const override { return playerLocked_; }
  bool isCursorVisible() const override;

  // ---- the state report: "field" while the game is on the map ----
  void writeState(Common::JsonWriter& json) const override;
  // The "field" member itself, whatever the scene shown (the window bench's field is not
  // GameMain's).
  void writeFieldState(Common::JsonWriter& json) const;

  // ---- construction ----
  void initializeMenu(bool withBattle);

  // ---- the windows ----
  // One window the scene owns, under its field name ("messageWindow").
  struct NamedWindow {
    const char* name;
    const FieldWindow* window;
  };
  // Every window, in drawing order (stand-ins included).
  std::vector<NamedWindow> windowList() const;
  // The frame's window step: the notice, then (while no notice shows) the menu, the shop,
  // the choices, the message window (kept open under active choices), the money window,
  // the name input and the throw-away flow.
  void UpdateWindows();
  // The windows in drawing order, the message window first.
  void DrawWindows();

  // ---- the map draw callback: every character into scn (billboards skip the shadow pass) ----
  void Draw(VantorGfx::Render* scn, bool isShadowScene);

  // ---- script stepping ----
  bool ProcScript(bool procSingle);
  void ProcParallelScript();

  // ---- runner queries and control ----
  RunnerPtr GetScriptRunner(const MapCharacter* chr) const;
  void PauseAllScript(const MapCharacter* mapChr, const ScriptRunner* self, bool callByAuto);
  void ResumeAllScript(const MapCharacter* mapChr, bool callByAuto);
  void ExclusionAllEvents(RunnerPtr scriptRunner, bool inverse);
  void ExclusionAllEvents();

  // ---- the player-control lock word ----
  void LockControl(int id, const std::string& name);
  void UnlockControl(int id, const std::string& name);

  // ---- small accessors ----
  const CharacterPtr& GetHero() const { return hero_; }
  VantorMath::Vector3 GetHeroPos() const;
  bool GetSpritePos(int spriteid, int& x, int& y) const;
  void SetEffectTargetColor(int index, xna::Color color);
  void PushEffectDrawEntry(Engine::EffectDrawer* efDrawer, int x, int y);
  xna::Color GetNowScreenColor() const { return screenColor; }
  void SetScreenColor(xna::Color color) { screenColor = color; }
  void setEncountFlag(bool p);
  void setMenuAvailable(bool p);
  void setSaveAvailable(bool p);
  CameraControlMode CurrentCameraMode() const { return cameraControlMode; }
  VantorMath::Matrix4 CurrentPP() const { return pp; }

  // ---- the script-host operations, in slot order ----
  virtual void ShakeValue(VantorMath::Vector2 value) { mShakeVal = value; }
  virtual void GetCharacterScreenPos(const MapCharacter* chr, int& x, int& y, EffectPosType pos);
  virtual MapCharacter* GetHeroForBattle(const Common::Rom::Hero* rom);
  // The first runner in run order whose character shows the event with that GUID, or null.
  virtual RunnerPtr GetScriptRunner(const Common::Guid& guid);
  virtual void DoGameOver();
  virtual void ReservationChangeScene(Scenes scene) { reservedScene = scene; }
  virtual void applyCameraToBattle() {}
  virtual void SetEffectColor(MapCharacter* selfChr, xna::Color color);
  virtual void setHeroName(const Common::Guid& hero, const std::string& nextHeroName);

  // ---- the window hub: each forwards to the window the scene owns ----
  int PushMessage(const std::string& str, int winAlign, MessageWindow::WindowType winType);
  bool IsQueuedMessage(int id) const { return messageWindow->IsQueuedMessage(id); }
  void CloseMessageWindow() { messageWindow->Close(); }
  void ShowChoices(const std::vector<std::string>& strs) { choicesWindow->Show(strs); }
  void CloseChoices() { choicesWindow->Close(); }
  int GetChoicesResult() const { return choicesWindow->result(); }
  void ShowShop(const std::vector<const Common::Rom::Item*>& items, const std::vector<int>& prices) {
    shopWindow->Show(items, prices);
  }
  // The shop is visible, or (when not) the choice list is active.
  bool IsShopVisible() const { return shopWindow->isVisible() || choicesWindow->IsActive(); }
  bool GetShopResult() const { return shopWindow->GetTraded(); }
  void ShowMoneyWindow(bool flag);
  // With show: the name input moves to x 480, y 70 + 100 x height and shows; else it hides.
  void ShowInputWindow(bool show, int height);
  void SetInputData(const std::vector<std::string>& loadStrings, int stringLength, const std::string& defaultInputs);
  bool haveFinshedInputing() const { return inputStringWindow->haveFinisedInputing(); }
  std::string GetInputString() const { return inputStringWindow->GetInputString(); }
  void ShowToast(const std::string& p) { toastWindow->show(p); }
  bool isToastVisible() const { return toastWindow->isVisible(); }
  // Just throwing away when guid is empty, else making room for num of that item.
  void ShowTrashWindow(const Common::Guid& guid, int num);
  bool IsTrashVisible() const { return trashWindow->isVisible(); }
  void ShowBattleStartMessage();
  void ShowBattleEscapeMessage() {}

  // Runs a step routine on the scene's runner (the makers' or the host's); its first step
  // has run already.
  void startRoutine(Vantor::Coroutine routine);
  // False once the scene is gone; routines that outlive a frame test it after each wait.
  std::shared_ptr<bool> aliveFlag() const { return alive_; }

  // ---- map change ----
  // Starts the map change on the host's step-routine runner; its first step runs at once.
  Vantor::Coroutine changeMapImpl(ChangeMapParams p);
  void updateMapGeometry();
  void ReservationChangeMap(const Common::Guid& guid, int x, int y);
  bool isMapChangeReserved() const { return !reservedMap.isEmpty(); }
  void playMapBgm();
  void loadCameraSettings(const Common::CameraSettings& camera);
  // Puts saved events back on the characters of this map; entries of events it no longer
  // has are skipped.
  void loadEventState(const std::vector<Common::GameData::Event>& eventStates);
  // What a map change took: the frames it spanned, the advances of the map and character
  // loaders, and the longest frame's work on the scene's clock (ticks of 100 ns).
  struct MapChangeStats {
    int frames = 0;
    int mapAdvances = 0;
    int characterAdvances = 0;
    std::int64_t longestFrameTicks = 0;
  };
  MapChangeStats lastMapChange;

  // ---- events run from outside: the one-line "ExecEvent" scripts ----
  // A new script that calls the event and waits for it; null for an empty GUID or when no
  // registered runner shows that event.
  std::unique_ptr<Common::Rom::Script> CreateScript(const Common::Guid& eventGuid);
  // Runs a common event at once on the hero (stepped once; with immediate the called
  // event's runner too); null when there is nothing to run.
  RunnerPtr ExecCommon(const Common::Guid& guid, bool immediate);
  // Runs the start settings' game-over event; EndExecEvent at once when there is none.
  void ExecGameoverEvent();
  // The hero rebuilt after a party change, where and as the old one stood.
  void RefreshHeroMapChr();
  // Shows the resource with that GUID on chr (none when it names no resource).
  void ChangeGraphic(MapCharacter* mapChr, const Common::Guid& guid);

  // ---- camera ----
  const Common::Rom::ThirdPersonCameraSettings& getTpCamera() const;
  const Common::Rom::FirstPersonCameraSettings& getFpCamera() const;
  void resetCamera(bool callByChangeCamera);
  void resetViewCamera();
  void changeCameraMode(CameraControlMode targetMode);
  void SetupVrCameraData(bool bUpdateInfo);
  Engine::VrCameraData* GetVrCameraData() override;
  void SyncCamera();
  void createCameraMatrix(VantorMath::Matrix4& p, VantorMath::Matrix4& v);
  void SetLookAtTarget(bool flag, VantorMath::Vector3 pos);
  VantorMath::Vector3 GetLookAtTarget() const;
  CameraControlMode GetCameraControlMode() const;
  static float CharacterDirectionToDegree(const MapCharacter* character);
  static int DegreeToCharacterDirection(float yAngle);
  // Starts a key-driven yaw turn of degree toward the hero's facing plus degree, or raises
  // the target of the one running; 0 does nothing.
  void ScrollCameraY(int degree);
  // Starts an event-driven yaw turn of degree from the hero's facing; 0 does nothing.
  void EventScrollCameraY(int degree);
  bool IsCameraScroll() const { return isCameraScrollByInput || isCameraScrollByEvent; }
  // The start settings' key locks (saved with the game).
  void setCamControlLock(bool useYRotate, bool useXRotate, bool useZoom);
  void setCamLockState(bool doLock, bool doModeLock);
  // The screen point (virtual-screen pixels) of a character's head, body or foot seen
  // through pp and vv; (10000, 10000) when it is not in front of the eye or lies past the far
  // plane, and 48 lower for the foot either way.
  static void GetCharacterScreenPos(const MapCharacter* chr, int& x, int& y, const VantorMath::Matrix4& pp,
                                    const VantorMath::Matrix4& vv, EffectPosType pos);
  // Step 13 of the frame: the camera keys.
  void updateCameraKeys();
  // Step 14 of the frame: the yaw turns, and the yaw wrapped into [0, 360).
  void updateCameraScroll();

  // ---- fades, battle mode, game over and revival (map_scene_battle.cpp) ----
  void StartFadeOut();
  void StartFadeIn();
  // One fade step; the end callback runs once and is cleared (it may start the next fade).
  void RunFade();
  // Locks control; the runner that started the battle (none: the placeholder) takes the
  // exclusive slot.
  void StartBattleMode(RunnerPtr sender);
  // Leaves battle mode and applies the driver's result; loseSwitch is not used.
  void EndBattleMode(int loseSwitch);
  void BattleWin();
  const Common::Rom::Bgm* getMapBattleBgm() const;
  const Common::Rom::Bgs* getMapBattleBgs() const;
  void ProcGameOver();
  void DrawGameOver();
  void procGameOverRivival(const Common::GameOverSettings& gameOverSettings);
  void procGameOverAdvancedRivival(const Common::GameOverSettings& gameOverSettings);
  void changePartyHpAndMp(const Common::GameOverSettings& gameOverSettings);
  void MoveMap();
  // A uniform integer in [min, max) (bounds in either order; equal bounds give that value).
  int GetRandom(int max, int min);
  // A uniform number between the two bounds, the larger excluded.
  float GetRandom(float max, float min);
  // The "battle", "restStep", "fade", "screenColor", "gameOver" and "followers" members of
  // the field's state report.
  void writeBattleState(Common::JsonWriter& json) const;

  // ---- fields, in declared order ----
  std::unique_ptr<MenuController> menuWindow_;
  std::unique_ptr<MessageWindow> messageWindow;
  std::unique_ptr<ChoicesWindow> choicesWindow;
  std::unique_ptr<MoneyWindow> moneyWindow;
  std::unique_ptr<ShopWindow> shopWindow;
  std::unique_ptr<InputStringWindow> inputStringWindow;
  std::unique_ptr<ItemTrashController> trashWindow;
  std::unique_ptr<ToastWindow> toastWindow;
  std::unique_ptr<SpriteManager> spManager;
  std::vector<CharacterPtr> mapCharList;
  RunnerPtr dialoguePushedRunner;
  RunnerPtr excludedScript;
  RunnerPtr cameraControlledScript;
  ScriptRunnerDictionary runnerDic;
  xna::Color screenColor{0, 0, 0, 0};
  xna::Color gameoverColor{0, 0, 0, 0};
  RunnerPtr exclusiveRunner;
  bool exclusiveInverse = false;
  RunnerPtr dummyRunner;
  // Queued by the effect routines each frame; drawn (and emptied) by Draw, and emptied again
  // as the next frame starts, so no entry outlives the frame that queued it.
  std::deque<EffectDrawEntry> effectDrawEntries;
  std::vector<DrawnEffect> drawnEffects;
  Common::Rom::Map* map_ = nullptr;
  const Common::Rom::Map::BattleSetting* battleSetting = nullptr;
  std::unique_ptr<Engine::MapData> mapDrawer;
  CharacterPtr hero_;
  Engine::GameMain* owner = nullptr;
  std::mt19937_64 rnd;
  int playerLocked_ = 0;
  std::unique_ptr<MapEngine> mapEngine;
  bool isBattle_ = false;
  std::unique_ptr<BattleSequenceManager> battleSequenceManager;
  Common::Guid reservedMap;
  int reservedX = 0;
  int reservedY = 0;
  bool isGameOver = false;
  int gameOverImgId = -1;
  // Camera.
  CameraControlMode cameraControlMode = CameraControlMode::NORMAL;
  float yangle = 0;
  float xangle = -60;
  float fovy = 5;
  float dist = 70;
  float eyeHeight = 0.9f;
  VantorMath::Vector3 lookAtTarget;
  bool useLookAtTargetPos = false;
  bool mapFixCamera_ = false;
  bool mapFixCameraMode_ = false;
  bool mUsePerspective = true;
  float mOrthoHeight = 15;
  float startAngleY = 0;
  float currentScrollAngleY = 0;
  float targetScrollAngleY = 0;
  float scrollAngleY = 0;
  float orthozoom = 1;
  bool isCameraScrollByInput = false;
  bool isCameraScrollByEvent = false;
  int isCameraMoveByCameraFunc = 0;
  VantorMath::Matrix4 pp = VantorMath::Matrix4::identity();
  VantorMath::Matrix4 vv = VantorMath::Matrix4::identity();
  VantorMath::Vector2 mShakeVal;
  std::unique_ptr<Engine::VrCameraData> m_VrCameraData;
  bool IsMapChangedFrame = false;
  Scenes reservedScene = Scenes::NONE;
  bool isLoading = false;
  bool isBattleLoading = false;
  float fadeFrame = 0;
  FadeStatus fadeStatus = FadeStatus::None;
  RunnerPtr currentScriptRunner;
  std::function<void()> EndFadeIn;
  std::function<void()> EndFadeOut;
  std::function<void()> EndExecEvent;

  // The window frames and icons initializeMenu loaded (released with the scene).
  FieldWindowResources windowResources;
  std::unique_ptr<Common::Rom::Character> pageWaitIcon;

  // The clock of the budgets; the runners advance it by the lines they run.
  TickSource& ticks() const { return *ticks_; }
  // Gives back the window frames and icons initializeMenu loaded (once; the scene's end does
  // it too).
  void releaseImages();
  // The makers the scene was made with (the battle event host takes the field's).
  const Makers& makers() const { return makers_; }
  // A runner of script for chr from the runner maker (a stand-in without one).
  RunnerPtr makeRunner(CharacterPtr chr, const Common::Rom::Script* script);

 private:
  // The event pages make their runners through makeRunner.
  friend class MapEngine;
  void construct(bool ownerForm);
  // The "camera" member of the field's state report.
  void writeCameraState(Common::JsonWriter& json) const;
  void makeWindows();
  // The parts of a map change that wait for their issues.
  Vantor::Coroutine loadMapData(Common::Rom::Map* map);
  void removeMapCharacters();
  bool eligible(const RunnerPtr& runner) const;
  // Step 12 of a map change: the saved music and background sound, else the map's rule.
  void applyMapChangeMusic(const ChangeMapParams& p);
  // A runner on the hero for a generated script, which it owns, registered under its GUID.
  RunnerPtr makeExecRunner(std::unique_ptr<Common::Rom::Script> script);

  Makers makers_;
  std::shared_ptr<TickSource> ticks_;
  // Shared with the running map change, which ends when the scene is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool registered_ = false;
};

}  // namespace Orvel::Field
