#include "app/stand_in_windows.h"

#include "data/game_data_manager.h"

namespace Orvel::Title {

void StandInSaveFileList::Initialize(const ParamSet&, int, int, int, int) {
  availableDataCount_ = 0;
  for (int i = 0; i < SLOT_COUNT; ++i) availableDataCount_ += !Common::GameDataManager::LoadDate(i).empty();
}

void StandInSaveDataDetail::CurrentIndex(int index) {
  if (index == index_) return;
  index_ = index;
  exist_ = !Common::GameDataManager::LoadDate(index).empty();
}

}  // namespace Orvel::Title
