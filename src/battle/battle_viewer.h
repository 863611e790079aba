#pragma once
// The contract between the battle logic and whatever shows the battle. The driver owns one
// viewer for its whole life and calls its eight virtual operations; the state machine, the
// command menu, the rules and the battle event host also call the non-virtual operations
// and touch the public fields below. The 2D view (battleview) derives from it, and the 3D
// view from that. This base shows nothing: its virtual operations keep the state the
// battle's waits poll and draw nothing.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_damage_text_info.h"
#include "battle/battle_enemy_data.h"
#include "battle/battle_player_data.h"
#include "battle/battle_types.h"
#include "battle/character_face_image_drawer.h"
#include "battle/choice_window_drawer.h"
#include "battle/command_target_selecter.h"
#include "binding/coroutine.h"
#include "data/guid.h"
#include "services/blinker.h"
#include "services/effect_drawer.h"
#include "services/text_drawer.h"
#include "services/tween.h"
#include "services/vr_camera_data.h"
#include "services/window_drawer.h"
#include "xna/rectangle.h"
#include "xna/vector2.h"

namespace Orvel::Common {
class Catalog;
class JsonWriter;
namespace Rom {
class GameSettings;
}
}  // namespace Orvel::Common

namespace Orvel::Engine {
class GameMain;
}

namespace Orvel::Field {
class MapBillboard;
class MapCharacter;
}  // namespace Orvel::Field

namespace VantorGfx {
class ModelInstance;
}

namespace Orvel::Battle {

class BattleSequenceManager;

class BattleViewer {
 public:
  using PlayerList = std::vector<BattlePlayerData*>;
  using EnemyList = std::vector<BattleEnemyData*>;
  using EffectDrawerPtr = std::unique_ptr<Engine::EffectDrawer>;

  // The 17 icon templates, in the order the icon lists are built: buffs, debuffs, ailments.
  enum Template {
    PowerUp,
    VitalityUp,
    MagicUp,
    SpeedUp,
    DexterityUp,
    EvationUp,
    PowerDown,
    VitalityDown,
    MagicDown,
    SpeedDown,
    DexterityDown,
    EvationDown,
    SleepStatus,
    PoisonStatus,
    ConfusionStatus,
    FascinationStatus,
    ParalysisStatus,
    TemplateCount,
  };
  // The effect record name that loads each template.
  static const std::array<const char*, TemplateCount> kTemplateNames;

  static constexpr int FADE_LIMIT_COUNT = 0;
  static inline const xna::Vector2 StatusWindowSize{192, 72};

  explicit BattleViewer(Engine::GameMain* owner);
  virtual ~BattleViewer();
  BattleViewer(const BattleViewer&) = delete;
  BattleViewer& operator=(const BattleViewer&) = delete;

  // ---- virtual operations, in slot order ----
  virtual void LoadResourceData(Common::Catalog* catalog, const Common::Rom::GameSettings* gameSettings);
  virtual void BattleStart(const PlayerList& playerData, const EnemyList& enemyMonsterData);
  virtual void Update(const PlayerList& playerData, const EnemyList& enemyMonsterData);
  virtual void Draw(const PlayerList& playerData, const EnemyList& enemyMonsterData);
  virtual void DrawWindows(const PlayerList& playerData);
  // A step that ends at its first advance (the 3D view loads its stage here).
  virtual Vantor::Coroutine SetBackGround(const Common::Guid& battleBg);
  virtual void SetupVrCameraData(bool bUpdateInfo);
  // None on the 2D screen, though the object exists.
  virtual Engine::VrCameraData* GetVrCameraData();

  // What a combatant is drawn as on the 3D stage: a model or a flat billboard. Neither here
  // and in 2D: only the 3D stage has actors.
  struct StageActor {
    VantorGfx::ModelInstance* model = nullptr;
    const Field::MapBillboard* billboard = nullptr;
    // The body on the stage (the model or billboard above belong to it).
    Field::MapCharacter* mapChr = nullptr;
  };
  virtual StageActor searchFromActors(const BattleCharacterBase*) { return {}; }

  // ---- the 3D stage (the 3D view overrides these; the 2D screen has no stage) ----
  // The stage for the field's current map, or for a battle background: steps advanced once
  // a frame. Here they end at their first advance.
  virtual Vantor::Coroutine prepare();
  virtual Vantor::Coroutine prepare(const Common::Guid& battleBg);
  // Whether the stage loaded is not the map of battleBg (always false without a stage form).
  virtual bool isWrongFromCurrentBg(const Common::Guid&) const { return false; }
  // The stage's centre for the battle about to start (the battle setting's centre).
  virtual void SetBackGroundCenter(int, int) {}
  // Clears the stage; ends the view's use of the stage's markers (after reset).
  virtual void reset() {}
  virtual void finalize() {}
  // Whether the battle may go on: no "WAIT" camera move at the head of the 3D camera's
  // queue, and no actor in the lead-in of its attack. Always on the 2D screen.
  virtual bool isReady3DCamera() const { return true; }
  virtual bool isReadyActor() const { return true; }
  // The state report: the view's form, and the members a form adds to the "view" object.
  virtual const char* formName() const { return "2D"; }
  virtual void writeViewState(Common::JsonWriter&) const {}

  // ---- non-virtual operations ----
  void setOwner(BattleSequenceManager* driver) { owner = driver; }
  bool IsEffectEndPlay() const;
  bool IsFadeEnd() const { return fadeoutEnemyList.empty() && fadeinEnemyList.empty(); }
  bool IsPlayDamageTextAnimation() const { return !damageTextList.empty(); }
  void AddFadeOutCharacter(BattleCharacterBase* c) { fadeoutEnemyList.push_back(c); }
  void AddFadeInCharacter(BattleCharacterBase* c) { fadeinEnemyList.push_back(c); }
  void SetBattlePlayerEffect(const Common::Guid& effect, BattleCharacterBase* target);
  void SetBattleMonsterEffect(const Common::Guid& effect, BattleCharacterBase* target);
  // Rewinds the player when it holds that effect already, else loads it (a GUID of no record
  // leaves it empty, which counts as ended).
  void SetBattleEffect(Engine::EffectDrawer& effectDrawer, const Common::Guid& effect, BattleCharacterBase* target);
  void SetPlayerStatusEffect(BattlePlayerData* player);
  void SetMonsterStatusEffect(BattleEnemyData* monster);
  // A new player of the record, rewound and advanced once.
  EffectDrawerPtr CreateEffectDrawer(const Common::Rom::Effect* rom);
  std::vector<EffectDrawerPtr> GetPositiveEnhanceEffects(const BattleCharacterBase& c);
  std::vector<EffectDrawerPtr> GetNegativeEnhanceEffects(const BattleCharacterBase& c);
  std::vector<EffectDrawerPtr> GetStatusEffect(const BattleCharacterBase& c);
  void refreshLayout(const PlayerList& playerData, const EnemyList& enemyMonsterData);
  void ReleaseResourceData();
  void OpenWindow(WindowType windowType);
  void CloseWindow() { displayWindow = WindowType::None; }
  // A null, empty or blank text is ignored.
  void SetDisplayMessage(const std::string& text, WindowType windowType);
  void RegisterChoiceWindowItems(WindowType) {}
  void AddDamageTextInfo(BattleDamageTextInfo info);
  void SetupDamageTextAnimation();
  void SetDamageTextInfo(std::vector<BattleDamageTextInfo> list) { damageTextList = std::move(list); }
  // One frame of the popups' timers (the first step of the window drawing): only the first
  // set-up popup of each combatant runs and is drawn (drawDamageText, after its timers
  // grew); a popup whose characters all reached 40 leaves.
  void stepDamageTexts();
  // Which popups run this frame: set up, and the first such of their combatant.
  std::vector<bool> shownDamageTexts() const;

  // The 2D slots: the screen point of a monster's arrangement, its scale by the number of
  // monsters, and its destination rectangle.
  static xna::Vector2 GetMonsterDrawPosition(const BattleEnemyData& monster);
  static float GetMonsterDrawScale(const BattleEnemyData& monster, int enemyCount);
  static xna::Rectangle GetMonsterDrawRect(const BattleEnemyData& monster, float scale);

  // ---- fields, in declaration order ----
  Engine::GameMain* game = nullptr;
  WindowType displayWindow = WindowType::None;
  std::unique_ptr<Engine::WindowDrawer> windowDrawer;
  std::unique_ptr<Engine::TextDrawer> textDrawer;
  xna::Vector2 CommandWindowBasePosition;
  bool BallonImageReverse = false;
  Common::Catalog* catalog = nullptr;
  EffectDrawerPtr playerEffectDrawer;
  EffectDrawerPtr monsterEffectDrawer;
  std::array<EffectDrawerPtr, TemplateCount> templates;
  BattleEnemyData* prevSelectedMonster = nullptr;
  Engine::TweenVector2 tweenBattleCommandWindowScale;
  Engine::Blinker choiceWindowCursolColor;
  std::string displayMessageText;
  int damageNumberImageId = -1;
  std::vector<BattleDamageTextInfo> damageTextList;
  std::vector<BattleCharacterBase*> effectDrawTargetPlayerList;
  std::vector<BattleCharacterBase*> effectDrawTargetMonsterList;
  std::vector<BattleCharacterBase*> fadeoutEnemyList;
  std::vector<BattleCharacterBase*> fadeinEnemyList;
  int serifImageId = -1;
  Engine::Blinker blinker;
  Engine::TweenFloat openingMonsterScaleTweener;
  Engine::TweenColor openingColorTweener;
  BattleSequenceManager* owner = nullptr;
  std::unique_ptr<Engine::VrCameraData> m_VrCameraData;
  // The hero's command window (5 rows of 1 column; the driver sets the rows it fills), the
  // skill and item lists (6 x 2): bare until a view's resource loading sets them up.
  ChoiceWindowDrawer battleCommandChoiceWindowDrawer{5, 1};
  ChoiceWindowDrawer skillSelectWindowDrawer{6, 2};
  ChoiceWindowDrawer itemSelectWindowDrawer{6, 2};
  // Made anew, with nothing selected, each time the resources are loaded for a battle.
  CommandTargetSelecter commandTargetSelector;

 protected:
  // The drawing of one running popup; the views place it, this base draws nothing.
  virtual void drawDamageText(const BattleDamageTextInfo&) {}
  // The view's own images and drawers, given back first by ReleaseResourceData.
  virtual void releaseViewResources() {}
  // Steps 3 to 5 of the 2D update: the two battle effects, then the image fades (with their
  // "imageAlpha- : " and "imageAlpha+ : " trace lines).
  void stepEffectsAndFades();
  // Each layout fault is logged once a battle; a view clears these as a battle starts.
  struct {
    bool heroes = false;
    bool monsters = false;
  } layoutFaultsLogged_;
};

}  // namespace Orvel::Battle
