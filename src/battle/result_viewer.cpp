// The least result screen: the drops go into the party when it starts.
#include "battle/result_viewer.h"

#include "data/item.h"
#include "data/party.h"
#include "data/console_log.h"
#include "data/json_writer.h"

namespace Orvel::Battle {

void ResultViewer::SetResultData(const std::vector<BattlePlayerData*>& heroes, int gainedExp, int gainedMoney,
                                 const std::vector<const Common::Rom::Item*>& drops, Common::GameData::Party* p) {
  partyPlayer = heroes;
  exp = gainedExp;
  money = gainedMoney;
  items = drops;
  party = p;
}

void ResultViewer::writeState(Common::JsonWriter& json) const { json.null(); }

void ResultViewer::Start() {
  updated = false;
  leftOut.clear();
  if (!party) return;
  for (const Common::Rom::Item* item : items) {
    if (!item) continue;
    // A stack the party already holds grows; a new one needs a free slot.
    if (party->GetItemNum(item->guId, false) > 0 || party->checkInventoryEmptyNum() > 0) {
      party->AddItem(item->guId, 1);
      continue;
    }
    leftOut.push_back(item);
    Common::ConsoleLog::writeLine("battle result: the bag is full, " + item->name + " is left behind");
  }
}

}  // namespace Orvel::Battle
