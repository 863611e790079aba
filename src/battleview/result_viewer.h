#pragma once
// The victory result screen of both battle forms. It reveals the experience, the money and
// the drops one block at a time, puts the drops into the bag page by page (handing an item
// that does not fit to the field's throw-away flow and waiting for it), counts each hero's
// experience up with a pause at every level-up that names the skills learnt, and then waits
// in End until the driver closes it.
//
// It changes neither the heroes nor the money: the field gives the experience and money
// after the battle (the party's consistency, then AddExp for each member not down), so the
// count-up follows the same rules: a hero counts up while it is a party member with hit
// points in its play state below the top level, and the skills it announces are those a
// copy of its play state gains by the same AddExp.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/result_viewer.h"
#include "battleview/character_face_image_drawer.h"
#include "battleview/result_status_window_drawer.h"
#include "data/guid.h"
#include "data/window.h"
#include "services/blinker.h"
#include "services/gauge_drawer.h"
#include "services/text_drawer.h"
#include "services/tween.h"
#include "services/window_drawer.h"
#include "xna/vector2.h"

namespace Orvel::Common::Rom {
class GameSettings;
class Skill;
}  // namespace Orvel::Common::Rom
namespace Orvel::Common::GameData {
class Hero;
}
namespace Orvel::Engine {
class GameMain;
}

namespace Orvel::BattleView {

class ResultViewer;
const char* resultStateNameOf(int state);

class ResultViewer : public Battle::ResultViewer {
 public:
  enum class ResultState {
    StartWait = 0,
    WindowOpen = 1,
    Exp = 2,
    Money = 3,
    Item = 4,
    InventoryMax = 5,
    ItemNextPage = 6,
    AddExp = 7,
    LevelUpWindowOpen = 8,
    LevelUp = 9,
    LearnSkill = 10,
    LevelUpWindowClose = 11,
    End = 12,
  };
  // Which blocks of the result window show.
  enum ResultWindowInfo : int { Title = 1, Exp = 2, Money = 4, Item = 8, NextButton = 16, CloseButton = 32 };

  struct CharacterLevelUpData {
    Battle::BattlePlayerData* player = nullptr;
    ResultStatusWindowDrawer::StatusData resultStatus;
    int startLevel = 0;
    int upLevel = 0;
    int totalExp = 0;
    std::vector<std::string> learnSkills;  // learnt at the last level reached
    std::set<Common::Guid> displayedSkills;
    bool onLevelUpEffect = false;
    bool onLevelUpText = false;
    // The skills the field's AddExp gives this hero, in the order gained, each with the
    // level that brings it.
    std::vector<std::pair<int, const Common::Rom::Skill*>> gainedSkills;

    int CurrentLevel() const { return startLevel + upLevel; }
    int CurrentLevelNeedTotalExp() const;
    int NextLevelNeedExp() const;
    int CurrentExp() const { return totalExp - CurrentLevelNeedTotalExp(); }
    bool IsLevelMax() const;
    int growthRate() const;
  };

  static inline const xna::Vector2 ResultWindowSize{560, 440};

  explicit ResultViewer(Engine::GameMain* owner);
  ~ResultViewer() override;
  ResultViewer(const ResultViewer&) = delete;
  ResultViewer& operator=(const ResultViewer&) = delete;

  void LoadResourceData(Common::Catalog* catalog) override;
  // party stands for its tally of items ever obtained and for its members.
  void SetResultData(const std::vector<Battle::BattlePlayerData*>& partyPlayer, int exp, int money,
                     const std::vector<const Common::Rom::Item*>& items, Common::GameData::Party* party) override;
  void Start() override;
  void Update() override;
  void Draw() override;
  bool IsEnd() const override { return resultState == ResultState::End; }
  void ReleaseResourceData() override;
  void writeState(Common::JsonWriter& json) const override;
  std::string stateName() const override {
    return resultState == ResultState::StartWait ? std::string() : resultStateNameOf(static_cast<int>(resultState));
  }

  void ChangeResultState(ResultState nextResultState);
  // Whether the hero's count-up runs: a party member with hit points in its play state,
  // below the top level (what the field's reward gives experience to).
  bool IsAddExp(const CharacterLevelUpData& record) const;
  // Sets clickedCloseButton when the point lies strictly inside pos .. pos + size.
  void clickCloseButton(xna::Vector2 touchPos, xna::Vector2 pos, xna::Vector2 size);
  // The button's place and size in the 2D form, the window at its full size at pos.
  static void ButtonRect(xna::Vector2 windowPosition, xna::Vector2& pos, xna::Vector2& size);
  // The scale of an item's text: at most 1, so that it fits 428 pixels (1 when it measures 0).
  static float ItemTextScale(float measuredWidth);
  bool is2D() const;

  void DrawFor2D();
  void DrawFor3D();

  // ---- fields, in declaration order ----
  Engine::GameMain* owner = nullptr;
  Common::Catalog* catalog = nullptr;
  ResultState resultState = ResultState::StartWait;
  std::optional<int> resultWindowInfo;
  std::unique_ptr<Engine::WindowDrawer> resultWindowDrawer;
  std::unique_ptr<Engine::WindowDrawer> resultButtonDrawer;
  std::unique_ptr<Engine::WindowDrawer> resultCursolDrawer;
  std::unique_ptr<ResultStatusWindowDrawer> resultStatusWindowDrawer;
  CharacterFaceImageDrawer characterFaceImageDrawer;
  std::unique_ptr<Engine::TextDrawer> textDrawer;
  float resultFrameCount = 0;
  const Common::Rom::GameSettings* gameSettings = nullptr;
  int systemIconImageId = -1;
  int result3dImageId = -1;
  std::map<const Common::Rom::Item*, int> itemIconTable;
  std::unique_ptr<Engine::WindowDrawer> levelupWindowDrawer;
  std::unique_ptr<Engine::WindowDrawer> learnSkillWindowDrawer;
  // exp and money: the base's fields.
  std::vector<std::pair<const Common::Rom::Item*, int>> dropItemCountTable;
  std::map<const Common::Rom::Item*, bool> dropItemFirstGetTable;
  std::vector<CharacterLevelUpData> characterLevelUpData;
  int countupExp = 0;
  int itemPageCount = 1;
  int processedDropItemIndex = 0;
  float alphaForProcessDropItem = 1;
  Engine::TweenVector2 resultWindowSizeTweener;
  Engine::TweenFloat levelupWindowSizeTweener;
  std::vector<xna::Vector2> resultStatusDrawPosition;
  std::vector<xna::Vector2> resultStatusWindowSize;
  float itemNewIconAnimationFrameCount = 0;
  bool isItemNewIconVisible = false;
  Engine::Blinker cursolColor;
  int ItemPageDisplayCount = 6;
  // Per entry of dropItemCountTable: whether it went into the bag (by the screen or, for an
  // item handed to the throw-away flow, by the flow).
  std::vector<bool> dropItemAdded;

 private:
  void updateItems();
  void updateAddExp();
  void blinkNewIcon();
  bool decidePressed(bool onButton);
  // The skills the field's AddExp gives the hero, each with the level that brings it.
  std::vector<std::pair<int, const Common::Rom::Skill*>> skillsGained(const Common::GameData::Hero& hero) const;
  void drawLevelUpPanels(const CharacterLevelUpData& record, xna::Vector2 anchor, xna::Vector2 origin, float t);
  void drawItemCell(const Common::Rom::Item& item, int count, xna::Vector2 cell);
  std::vector<std::pair<const Common::Rom::Item*, int>> pageItems() const;
  // The frames' records made here: the gauge's (edges 8) and the status panel's (default).
  Common::Rom::Window gaugeWindow_;
  Common::Rom::Window statusWindow_;
  std::vector<int> loadedImages_;  // the frames' images, given back with the rest
  std::unique_ptr<Engine::WindowDrawer> gaugeBase_, gaugeFill_, gaugeMax_;
  std::unique_ptr<Engine::GaugeDrawer> gaugeDrawer_;
  std::unique_ptr<Engine::WindowDrawer> statusFrame_;
  // The item entry handed to the throw-away flow, while it is open.
  std::optional<std::size_t> trashEntry_;
};

inline const char* resultStateName(ResultViewer::ResultState state) {
  return resultStateNameOf(static_cast<int>(state));
}

}  // namespace Orvel::BattleView
