#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "data/rom_hero.h"
#include "script_harness.h"

namespace script_test {

// A battle event host that answers from what the test puts in: members, monsters and the
// status values its queries give; every other operation does nothing.
class BattleHostDouble : public MapScene, public Orvel::Script::BattleEventController {
 public:
  explicit BattleHostDouble(MapScene::Makers makers) : MapScene(std::move(makers)) {}
  void start(const Common::Guid& guid) override {
    ++starts;
    started.push_back(guid);
  }
  bool MoveCharacter(MapCharacter*, int, Orvel::Engine::MapData*, bool, bool) override { return false; }
  void RefreshHeroMapChr(const Common::Rom::Hero* rom) override {
    if (rom) refreshedHeroes.push_back(rom->guId);
  }
  std::shared_ptr<MemberChangeData> addRemoveMember(const Command&) override {
    return std::make_shared<MemberChangeData>();
  }
  std::shared_ptr<MemberChangeData> addMonster(const Command&) override { return std::make_shared<MemberChangeData>(); }
  void healBattleCharacter(const Command&, const Common::Guid&) override {}
  void setNextAction(const Command&) override {}
  void setBattleStatus(const Command&, bool) override {}
  void healParty(const Command&) override {}
  MapCharacter* getBattleActorMapChr(const Command&) override { return nullptr; }
  void battleStop() override {}
  bool battleUiVisibility() const override { return uiVisible; }
  void setBattleUiVisibility(bool visible) override { uiVisible = visible; }
  void addStatus(Common::GameData::Hero*, ScriptRunner::HeroStatusType, int) override {}
  void fullRecovery(bool, bool) override {}
  void refreshEquipmentEffect(Common::GameData::Hero*) override {}
  bool existMember(const Common::Guid& hero) const override {
    return std::find(members.begin(), members.end(), hero) != members.end();
  }
  int getPartyNumber() const override { return static_cast<int>(members.size()); }
  Common::Guid getEnemyGuid(int index) const override {
    return index >= 0 && index < static_cast<int>(enemies.size()) ? enemies[static_cast<std::size_t>(index)]
                                                                  : Common::Guid();
  }
  // Each query answers status plus what it was asked: the kind times 100 and the index
  // (or option) plus 1, so a test sees which query with which arguments gave its value.
  int getPartyStatus(Command::VarHeroSourceType kind, int index) const override {
    return status + static_cast<int>(kind) * 100 + index + 1;
  }
  int getEnemyStatus(Command::VarHeroSourceType kind, int index) const override {
    return -(status + static_cast<int>(kind) * 100 + index + 1);
  }
  int getStatus(Command::VarHeroSourceType kind, const Common::GameData::Hero*) const override {
    return status + static_cast<int>(kind) * 100;
  }
  int getStatus(Command::IfHeroSourceType kind, int option, const Common::GameData::Hero*) const override {
    return status + static_cast<int>(kind) * 100 + option;
  }

  std::vector<Common::Guid> members;
  std::vector<Common::Guid> enemies;
  int status = 0;
  bool uiVisible = true;
  int starts = 0;
  std::vector<Common::Guid> started;
  std::vector<Common::Guid> refreshedHeroes;
};

}  // namespace script_test
