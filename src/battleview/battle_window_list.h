#pragma once
// The battle's windows as the state report lists them ("windows"): the battle window shown
// by the field scene's battle, once it has started. The command, skill and item lists are
// "ChoiceWindowDrawer" windows named "battle.command", "battle.skill" and "battle.item"
// ({items [{text, enabled, num}], cursor, page (from 0), pages, onCancel, decided}); the
// message box of the message and target prompts is the "BattleViewer" window
// "battle.message" ({window, text}). The battle event host's windows follow, named
// "battleEvents." and their field name ("battleEvents.messageWindow").
#include <vector>

#include "battle/battle_viewer.h"
#include "ui/window_list.h"

namespace Orvel::BattleView {

// One list window as the state writer sees it.
class ChoiceWindowState : public UI::DescribedWindow {
 public:
  explicit ChoiceWindowState(const Battle::ChoiceWindowDrawer* window = nullptr) : window_(window) {}
  void setWindow(const Battle::ChoiceWindowDrawer* window) { window_ = window; }
  bool isVisible() const override { return window_ != nullptr; }
  const char* kindName() const override { return "ChoiceWindowDrawer"; }
  void describe(Common::FieldSink& sink) const override;

 private:
  const Battle::ChoiceWindowDrawer* window_;
};

// The message box: the window type shown and its text.
class BattleMessageState : public UI::DescribedWindow {
 public:
  void set(Battle::WindowType type, const std::string* text) {
    type_ = type;
    text_ = text;
  }
  bool isVisible() const override { return text_ != nullptr; }
  const char* kindName() const override { return "BattleViewer"; }
  void describe(Common::FieldSink& sink) const override;

 private:
  Battle::WindowType type_ = Battle::WindowType::None;
  const std::string* text_ = nullptr;
};

// The shown window of a viewer: none, one list or the message box; "battle." and its name.
std::vector<UI::NamedWindow> battleWindows(const Battle::BattleViewer& viewer, ChoiceWindowState& list,
                                           BattleMessageState& message);

// The battle of the game's field scene, while it has started.
class BattleWindowList : public UI::WindowOwner {
 public:
  std::vector<UI::NamedWindow> windows() const override;

 private:
  mutable ChoiceWindowState list_;
  mutable BattleMessageState message_;
};

}  // namespace Orvel::BattleView
