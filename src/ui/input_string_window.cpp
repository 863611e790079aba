/*
 * Joins the text window and the on-screen keyboard into one name input and forwards show, hide,
 * update and draw to both. Initialize builds the shared frames and text drawer, Move hands them to
 * the two windows and places them, and Update then runs the keyboard before the text window. The
 * end or cancel state lasts only until the keyboard's next update, so the caller has to poll
 * haveFinisedInputing after each one.
 */
#include "ui/input_string_window.h"

#include "field/map_scene.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"

namespace Orvel::UI {

using Kind = InputObject::InputType;

InputStringWindow::InputStringWindow() : res(std::make_shared<CommonWindow::ParamSet>()) {
  // The pointer leads to a member of this same object, so a copied object would still point at the
  // keyboard of the one it was copied from.
  outputStringWindow.SetInputWindow(&inputWindow);
}

void InputStringWindow::Initialize(const Common::Rom::Window* winRes, int winImgId, const Common::Rom::Window* selRes,
                                   int selImgId, const Common::Rom::Window* unselRes, int unselImgId,
                                   const Common::Rom::Character*, int, Engine::MenuController* menuController) {
  // The windows receive this new set in Move, so Move has to come after this call.
  res = std::make_shared<CommonWindow::ParamSet>();
  res->owner = menuController;
  res->window = std::make_shared<Engine::WindowDrawer>(winRes, winImgId);
  res->selBox = std::make_shared<Engine::WindowDrawer>(selRes, selImgId);
  res->unselBox = std::make_shared<Engine::WindowDrawer>(unselRes, unselImgId);
  res->textDrawer = std::make_shared<Engine::TextDrawer>(1);
}

void InputStringWindow::initialize(Field::MapScene&, const Field::FieldWindowResources& resources) {
  Initialize(resources.general.window, resources.general.imageId, resources.selected.window, resources.selected.imageId,
             resources.selectable.window, resources.selectable.imageId, resources.scrollIcon,
             resources.scrollIconImageId, nullptr);
}

std::vector<NamedWindow> InputStringWindow::windows() const {
  return {{"nameInput.outputStringWindow", &outputStringWindow}, {"nameInput.inputWindow", &inputWindow}};
}

void InputStringWindow::Move(int x, int y) {
  outputStringWindow.Initialize(res, x, y, WINDOW_WIDTH, OUTPUT_WINDOW_HEIGHT);
  // Height 0 is a placeholder, as the keyboard works out its own from the loaded rows. Load the
  // layouts before moving, or its centre is computed from the old height.
  inputWindow.Initialize(res, x, y + DISTANCE_FROM_INPUT_2_OUTPUT, WINDOW_WIDTH, 0);
}

void InputStringWindow::Show() {
  outputStringWindow.Show();
  inputWindow.Show();
}

void InputStringWindow::Hide() {
  outputStringWindow.Hide();
  inputWindow.Hide();
}

void InputStringWindow::Update() {
  inputWindow.Update();
  outputStringWindow.Update();
}

void InputStringWindow::Draw() {
  outputStringWindow.Draw();
  inputWindow.Draw();
}

bool InputStringWindow::haveFinisedInputing() const {
  const Kind kind = inputWindow.GetInputState();
  return kind == Kind::END || kind == Kind::CANCEL;
}

bool InputStringWindow::isVisible() const {
  // The pair counts as visible until both windows have reached the hidden state.
  return outputStringWindow.windowState != CommonWindow::WindowState::HIDE_WINDOW ||
         inputWindow.windowState != CommonWindow::WindowState::HIDE_WINDOW;
}

}  // namespace Orvel::UI
