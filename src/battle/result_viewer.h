#pragma once
// The victory result screen as the driver calls it. This base is the least screen: it keeps
// what it is given, puts the drops into the party when it starts, shows nothing and may be
// closed from its first update. The battle view's result screen derives from it.
#include <string>
#include <vector>

namespace Orvel::Common {
class Catalog;
class JsonWriter;
namespace GameData {
class Party;
}
namespace Rom {
class Item;
}
}  // namespace Orvel::Common

namespace Orvel::Battle {

class BattlePlayerData;
class BattleSequenceManager;

class ResultViewer {
 public:
  virtual ~ResultViewer() = default;
  // The driver that owns the screen (its field, sounds and battle form); set once by it.
  void setDriver(BattleSequenceManager* owner) { driver = owner; }
  // The state report's "resultScreen"; this least screen has none (null).
  virtual void writeState(Common::JsonWriter& json) const;
  // The name of the screen's state; empty for this least screen and before a start.
  virtual std::string stateName() const { return {}; }
  virtual void LoadResourceData(Common::Catalog*) {}
  virtual void Draw() {}
  virtual void ReleaseResourceData() {}
  // The party stands for its item dictionary (the drops go into it at Start).
  virtual void SetResultData(const std::vector<BattlePlayerData*>& partyPlayer, int exp, int money,
                             const std::vector<const Common::Rom::Item*>& items, Common::GameData::Party* party);
  virtual void Start();
  virtual void Update() { updated = true; }
  virtual bool IsEnd() const { return updated; }

  std::vector<BattlePlayerData*> partyPlayer;
  int exp = 0;
  int money = 0;
  std::vector<const Common::Rom::Item*> items;
  Common::GameData::Party* party = nullptr;
  // Set by a close button of a result screen that has one.
  bool clickedCloseButton = false;
  // Items that found the bag full at Start (left out until the throw-away flow).
  std::vector<const Common::Rom::Item*> leftOut;

 protected:
  BattleSequenceManager* driver = nullptr;
  bool updated = false;
};

}  // namespace Orvel::Battle
