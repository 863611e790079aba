#pragma once
// The main menu's button-guide state: a guide type and a slide clock. The controller shows,
// hides and steps it; nothing draws it.
#include <memory>

#include "ui/common_window.h"

namespace Orvel::UI {

class HintDisplay {
 public:
  enum class HintType { NONE = 0, DEFAULT = 1, STATUS = 2, CONFIG = 3 };
  static constexpr int ANIM_TIME = 20;  // slide length in 60-fps frames

  // Loads "./res/system/button_guide.png" as 4 x 4 cells.
  explicit HintDisplay(std::shared_ptr<CommonWindow::ParamSet> res);
  ~HintDisplay();
  HintDisplay(const HintDisplay&) = delete;
  HintDisplay& operator=(const HintDisplay&) = delete;

  void Show(HintType hintType);
  void Hide();
  void Update();

  int imgId = 0;
  int imgHeight = 0;  // one cell's height
  HintType state = HintType::NONE;
  std::shared_ptr<CommonWindow::ParamSet> p;
  float count = -1;  // -1: idle
  bool closing = false;
};

}  // namespace Orvel::UI
