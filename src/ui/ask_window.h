#pragma once
// A question with two answers side by side in its bottom row: left and right move between
// them, decide gives RESULT_OK (the first) or RESULT_CANCEL (the second), cancel gives -2.
#include <array>
#include <string>

#include "ui/select_window.h"

namespace Orvel::UI {

class AskWindow : public SelectWindow {
 public:
  static constexpr int RESULT_OK = 0;
  static constexpr int RESULT_CANCEL = 1;

  void DrawCallback() override;
  void setInfo(const std::string& text, const std::string& p1, const std::string& p2);

  const char* kindName() const override { return "AskWindow"; }
  void describe(Common::FieldSink& sink) const override;
  std::vector<ListItem> stateItems() const override;

  std::string text;
  std::vector<std::string> strs{"", ""};
  std::vector<bool> flags{true, true};

 protected:
  int touchRowOffset() const override { return innerHeight - itemHeight; }
};

}  // namespace Orvel::UI
