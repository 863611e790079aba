#pragma once
// The title screen's three windows: the save list, the slot summary and the options, ours
// behind the frame's view of them (app/common_window.h), and the title's windows as the
// state writer lists them ("title.list", "title.detail", "title.config").
#include <memory>
#include <vector>

#include "app/common_window.h"
#include "app/title_scene.h"
#include "ui/config_window.h"
#include "ui/save_data_detail.h"
#include "ui/save_file_list.h"
#include "ui/window_list.h"

namespace Orvel::UI {

class TitleSaveFileList : public Engine::SaveFileList {
 public:
  // Reads the slots again.
  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override {
    window.Initialize(std::move(pset), x, y, maxWidth, maxHeight);
  }
  void Update() override { window.Update(); }
  void Draw() override { window.Draw(); }
  void Show() override { window.Show(); }
  void Hide() override { window.Hide(); }
  // The highlighted slot; -1 on the return box, so the summary shows nothing there.
  int selected() const override {
    return window.returnSelected == UI::SaveFileList::RETURN_NONE ? window.selected : -1;
  }
  int result() const override { return window.result; }
  void setResult(int result) override { window.result = result; }
  int availableDataCount() const override { return window.availableDataCount; }

  UI::SaveFileList window;
};

class TitleSaveDataDetail : public Engine::SaveDataDetail {
 public:
  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override {
    window.Initialize(std::move(pset), x, y, maxWidth, maxHeight);
  }
  void Update() override { window.Update(); }
  void Draw() override { window.Draw(); }
  void Show() override { window.Show(); }
  void Hide() override { window.Hide(); }
  void CurrentIndex(int index) override { window.CurrentIndex(index); }
  // A damaged slot shows its date but holds nothing to continue: the title goes back.
  bool exist() const override { return window.exist && window.currentData != nullptr; }

  UI::SaveDataDetail window;
};

class TitleConfigWindow : public Engine::ConfigWindow {
 public:
  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override {
    window.Initialize(std::move(pset), x, y, maxWidth, maxHeight);
  }
  void Update() override { window.Update(); }
  void Draw() override { window.Draw(); }
  void Show() override { window.Show(); }
  void Hide() override { window.Hide(); }
  int selected() const override { return window.selected; }
  int result() const override { return window.result; }
  void setResult(int result) override { window.result = result; }
  void Apply() override { window.Apply(); }
  void RestoreDefaults() override { window.RestoreDefaults(); }

  UI::ConfigWindow window;
};

// The makers the player gives the title.
Title::TitleScene::WindowMakers titleWindowMakers();

// The title's windows that are ours, in its drawing order.
class TitleWindowList : public WindowOwner {
 public:
  explicit TitleWindowList(const Title::TitleScene& scene) : scene_(scene) {}
  std::vector<NamedWindow> windows() const override;

 private:
  const Title::TitleScene& scene_;
};

}  // namespace Orvel::UI
