/*
 * Answers the title screen's questions about save slots by asking for each slot's date, where an
 * empty date means no save.
 */
#include "app/stand_in_windows.h"

#include "data/game_data_manager.h"
#include "services/input.h"

namespace Orvel::Title {

void StandInSaveFileList::Initialize(std::shared_ptr<ParamSet>, int, int, int, int) {
  availableDataCount_ = 0;
  for (int i = 0; i < SLOT_COUNT; ++i) availableDataCount_ += !Common::GameDataManager::LoadDate(i).empty();
}

void StandInSaveFileList::Show() {
  shown_ = true;
  result_ = -1;
}

void StandInSaveFileList::Hide() {
  shown_ = false;
  result_ = -1;
}

void StandInSaveFileList::Update() {
  using Engine::Input;
  using Key = Input::KeyStates;
  // Once a slot or -2 has been answered, keys are ignored until Show, Hide or setResult puts the
  // result back to -1.
  if (!shown_ || result_ != -1) return;
  if (Input::KeyTest(Input::StateType::REPEAT, Key::UP)) selected_ = (selected_ + SLOT_COUNT - 1) % SLOT_COUNT;
  if (Input::KeyTest(Input::StateType::REPEAT, Key::DOWN)) selected_ = (selected_ + 1) % SLOT_COUNT;
  if (Input::KeyTest(Input::StateType::TRIGGER, Key::DECIDE))
    result_ = selected_;
  else if (Input::KeyTest(Input::StateType::TRIGGER, Key::CANCEL))
    result_ = -2;
}

void StandInSaveDataDetail::CurrentIndex(int index) {
  // The slot is looked up again only when the index changes or Initialize has put it back to -1.
  if (index == index_) return;
  index_ = index;
  exist_ = !Common::GameDataManager::LoadDate(index).empty();
}

}  // namespace Orvel::Title
