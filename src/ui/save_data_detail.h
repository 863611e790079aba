#pragma once
// The summary of one save slot: its date and the map it was saved on, and the saved party as
// digest cells, or "-----" for an empty slot. It opens at once (no list or digest logic) with
// a private copy of the drawing set, so the saved party's faces never replace the menu's own,
// and it takes no input. It also performs the save into the slot it shows.
#include <memory>
#include <string>

#include "ui/status_digest.h"

namespace Orvel::Common {
class GameDataManager;
}

namespace Orvel::UI {

class SaveDataDetail : public StatusDigest {
 public:
  static constexpr int STATUS_OFFSET_Y = 80;
  static constexpr const char* EmptySlotText = "-----";

  SaveDataDetail();
  ~SaveDataDetail() override;

  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override;
  void DrawCallback() override;
  void UpdateCallback() override {}
  void Show() override;
  void Hide() override;

  int CurrentIndex() const { return currentIndex; }
  // Shows slot value; the slot is read again only when it differs from the one shown.
  void CurrentIndex(int value);
  void refreshInfo(int index);
  // Saves the play into the shown slot, tells the player and shows the slot again.
  // False when the save was refused (then no notice says it was saved).
  bool DoSave();
  bool isExisted() const { return exist; }

  const char* kindName() const override { return "SaveDataDetail"; }
  void describe(Common::FieldSink& sink) const override;

  int currentIndex = -1;
  bool exist = false;
  std::string dataInfo;
  std::unique_ptr<Common::GameDataManager> currentData;

 private:
  void releaseFaces();

  // The set the window was given; each Show copies it afresh.
  std::shared_ptr<ParamSet> menuSet_;
};

}  // namespace Orvel::UI
