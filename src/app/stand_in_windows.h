#pragma once
// What the title screen shows of its windows until the window framework fills them in: the
// save list counts the slots that exist and, while shown, moves its cursor over the 40 slots
// with up and down, decides with the decide key and cancels with the cancel key; the
// configuration list comes back cancelled as soon as it is shown; the detail tells whether
// its slot holds a save. None of them draws anything.
#include "app/common_window.h"

namespace Orvel::Title {

// A paged list that draws nothing and answers "cancelled" as soon as it is shown.
template <class Window>
class CancelledWhenShown : public Window {
 public:
  void Update() override {}
  void Draw() override {}
  void Show() override { result_ = -2; }
  void Hide() override { result_ = -1; }
  int selected() const override { return 0; }
  int result() const override { return result_; }
  void setResult(int result) override { result_ = result; }

 private:
  int result_ = -1;
};

class StandInSaveFileList : public Engine::SaveFileList {
 public:
  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override;
  int availableDataCount() const override { return availableDataCount_; }
  // While shown and undecided: up and down move the cursor (wrapping), decide answers the
  // slot under it and cancel answers -2.
  void Update() override;
  void Draw() override {}
  void Show() override;
  void Hide() override;
  int selected() const override { return selected_; }
  int result() const override { return result_; }
  void setResult(int result) override { result_ = result; }

 private:
  int availableDataCount_ = 0;
  int selected_ = 0;  // kept between shows
  int result_ = -1;
  bool shown_ = false;
};

class StandInSaveDataDetail : public Engine::SaveDataDetail {
 public:
  void Initialize(std::shared_ptr<ParamSet>, int, int, int, int) override { index_ = -1; }
  void Update() override {}
  void Draw() override {}
  void Show() override {}
  void Hide() override {}
  void CurrentIndex(int index) override;
  bool exist() const override { return exist_; }

 private:
  int index_ = -1;
  bool exist_ = false;
};

class StandInConfigWindow : public CancelledWhenShown<Engine::ConfigWindow> {
 public:
  void Initialize(std::shared_ptr<ParamSet>, int, int, int, int) override {}
  // Nothing was changed, so the play's settings stay as they are.
  void Apply() override {}
  void RestoreDefaults() override {}
};

}  // namespace Orvel::Title
