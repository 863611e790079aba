#pragma once
// The name input's text: a row of underlined character cells showing what has been typed,
// the next cell highlighted. It reacts to the keyboard's key of the frame: a character is
// appended while there is room, delete removes the last one, cancel restores the initial
// text. Lengths count code points.
#include <string>

#include "ui/common_window.h"

namespace Orvel::UI {

class InputWindow;

class OutputStringWindow : public CommonWindow {
 public:
  static constexpr float DRAW_POSITION_X = 240.0f;
  static constexpr float DRAW_POSITION_Y = 15.0f;
  static constexpr float OFFSET_WIDTH = 30.0f;
  static constexpr float HIGHLIGHT_OFFSET_X = -19.0f;
  static constexpr float HIGHLIGHT_OFFSET_Y = -3.0f;

  void DrawCallback() override;
  void UpdateCallback() override;

  // A text longer than the maximum length is dropped (the input starts empty); the result is
  // both the text and the one cancel restores.
  void SetInputs(const std::string& text);
  const std::string& GetInputs() const { return inputs; }
  void SetStringLength(int length) { stringLength = length; }
  void SetInputWindow(InputWindow* window) { inputWindow = window; }
  // The number of characters (code points) typed.
  int inputLength() const;

  const char* kindName() const override { return "OutputStringWindow"; }
  void describe(Common::FieldSink& sink) const override;

  std::string inputs;
  std::string defaultInputs;
  InputWindow* inputWindow = nullptr;
  int stringLength = 10;
};

}  // namespace Orvel::UI
