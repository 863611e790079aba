#pragma once
// The main menu's command column: eight commands (items, skills, equipment, status, save,
// exit, options, close) sharing the window's height. The save command is greyed while saving
// is forbidden but can still be chosen; the controller refuses it with a sound.
#include <string>
#include <vector>

#include "ui/select_window.h"

namespace Orvel::UI {

class MainMenu : public SelectWindow {
 public:
  static constexpr int ITEM = 0;
  static constexpr int SKILL = 1;
  static constexpr int EQUIPMENT = 2;
  static constexpr int STATUS = 3;
  static constexpr int SAVE = 4;
  static constexpr int EXIT = 5;
  static constexpr int CONFIG = 6;
  static constexpr int CLOSE = 7;

  MainMenu();

  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override;
  void DrawCallback() override;
  // The save row follows the system data's saveAvailable at every opening.
  void Show() override;
  // Back to choosing: a result read while locked is forgotten.
  void Unlock() override;

  const char* kindName() const override { return "MainMenu"; }
  std::vector<ListItem> stateItems() const override;

  std::vector<std::string> strs;
  std::vector<bool> flags;
};

}  // namespace Orvel::UI
