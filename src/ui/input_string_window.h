#pragma once
// The name input: the text window above and the keyboard below, shown, updated and drawn
// together. The caller loads the layouts, the maximum length and the initial text, moves the
// pair to its place and shows it, polls until end or cancel was chosen, reads the text and
// hides the pair.
#include <memory>
#include <string>
#include <vector>

#include "field/field_windows.h"
#include "ui/common_window.h"
#include "ui/input_window.h"
#include "ui/output_string_window.h"
#include "ui/window_list.h"

namespace Orvel::Common::Rom {
class Character;
class Window;
}  // namespace Orvel::Common::Rom

namespace Orvel::UI {

// The field scene makes it through its makers and calls initialize (the menu's frames); it
// lists its two windows for the state as "nameInput.outputStringWindow" and
// "nameInput.inputWindow".
class InputStringWindow : public Field::InputStringWindow, public WindowOwner {
 public:
  static constexpr int WINDOW_WIDTH = 500;
  static constexpr int OUTPUT_WINDOW_HEIGHT = 100;
  static constexpr int DISTANCE_FROM_INPUT_2_OUTPUT = 70;

  InputStringWindow();

  // The frames of the pair: the window, the selected and the unselected boxes (each may be
  // none); the scroll icon is not used. menuController: the windows' owner, or none.
  void Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* selRes, int selImgId,
                  const Common::Rom::Window* unselRes, int unselImgId, const Common::Rom::Character* scrollRes,
                  int scrollImgId, Engine::MenuController* menuController);
  // As the field makes it: the general frame, the selected and selectable boxes and the
  // scroll icon; no menu controller yet.
  void initialize(Field::MapScene& scene, const Field::FieldWindowResources& resources) override;
  void LoadStrings(const std::vector<std::string>& loadStrings) override { inputWindow.LoadStrings(loadStrings); }
  void SetStringLength(int length) override { outputStringWindow.SetStringLength(length); }
  // Set after the length: a longer text is dropped.
  void SetInputString(const std::string& text) override { outputStringWindow.SetInputs(text); }
  // The text window centred at (x, y), the keyboard's top edge at y + 70; back to the first
  // page and its first slot.
  void Move(int x, int y);
  void Move(float x, float y) override { Move(static_cast<int>(x), static_cast<int>(y)); }
  void Show() override;
  void Hide() override;
  // The keyboard first, so the text window sees this frame's key.
  void Update() override;
  void Draw() override;
  bool haveFinisedInputing() const override;
  std::string GetInputString() const override { return outputStringWindow.GetInputs(); }
  bool isVisible() const override;
  std::vector<NamedWindow> windows() const override;

  std::shared_ptr<CommonWindow::ParamSet> res;
  OutputStringWindow outputStringWindow;
  InputWindow inputWindow;
};

}  // namespace Orvel::UI
