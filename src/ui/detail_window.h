#pragma once
// One line of description, scaled down (never up) to fit its window, with an optional
// second text at its right.
#include <optional>
#include <string>

#include "ui/common_window.h"

namespace Orvel::UI {

class DetailWindow : public CommonWindow {
 public:
  void DrawCallback() override;
  void UpdateCallback() override {}
  // Opens and clears the right-hand text; a caller that wants one sets it afterwards.
  void Show() override;

  const char* kindName() const override { return "DetailWindow"; }
  void describe(Common::FieldSink& sink) const override;
  // The scale the text is drawn at (before the right-hand text's 0.8).
  float textScale() const;

  std::string detail;
  std::optional<std::string> detail_right;
};

}  // namespace Orvel::UI
