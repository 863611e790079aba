#pragma once
// The name input: the text window above and the keyboard below, shown, updated and drawn
// together. The caller loads the layouts, the maximum length and the initial text, moves the
// pair to its place and shows it, polls until end or cancel was chosen, reads the text and
// hides the pair.
#include <memory>
#include <string>
#include <vector>

#include "ui/common_window.h"
#include "ui/input_window.h"
#include "ui/output_string_window.h"

namespace Orvel::Common::Rom {
class Character;
class Window;
}  // namespace Orvel::Common::Rom

namespace Orvel::UI {

class InputStringWindow {
 public:
  static constexpr int WINDOW_WIDTH = 500;
  static constexpr int OUTPUT_WINDOW_HEIGHT = 100;
  static constexpr int DISTANCE_FROM_INPUT_2_OUTPUT = 70;

  InputStringWindow();

  // The frames of the pair: the window, the selected and the unselected boxes (each may be
  // none); the scroll icon is not used. menuController: the windows' owner, or none.
  void Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* selRes, int selImgId,
                  const Common::Rom::Window* unselRes, int unselImgId, const Common::Rom::Character* scrollRes,
                  int scrollImgId, MenuController* menuController);
  void LoadStrings(const std::vector<std::string>& loadStrings) { inputWindow.LoadStrings(loadStrings); }
  void SetStringLength(int length) { outputStringWindow.SetStringLength(length); }
  // Set after the length: a longer text is dropped.
  void SetInputString(const std::string& text) { outputStringWindow.SetInputs(text); }
  // The text window centred at (x, y), the keyboard's top edge at y + 70; back to the first
  // page and its first slot.
  void Move(int x, int y);
  void Show();
  void Hide();
  // The keyboard first, so the text window sees this frame's key.
  void Update();
  void Draw();
  bool haveFinisedInputing() const;
  const std::string& GetInputString() const { return outputStringWindow.GetInputs(); }
  bool isVisible() const;

  std::shared_ptr<CommonWindow::ParamSet> res;
  OutputStringWindow outputStringWindow;
  InputWindow inputWindow;
};

}  // namespace Orvel::UI
