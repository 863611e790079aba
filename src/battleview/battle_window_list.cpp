/*
 * Turns the running battle's displayed window into named entries for the state report.
 * BattleWindowList finds the battle through the field scene, battleWindows points one of two
 * reusable state objects at the viewer's live data, and their describe methods read that data when
 * the report is written. The entries therefore hold borrowed pointers: they are good only while
 * the viewer and the list object live, and the next call points the same state objects anew.
 */
#include "battleview/battle_window_list.h"

#include <charconv>

#include "app/game_main.h"
#include "battle/battle_sequence_manager.h"
#include "data/field_sink.h"
#include "field/map_scene.h"
#include "ui/field_window_list.h"

namespace Orvel::BattleView {

using Battle::WindowType;

void ChoiceWindowState::describe(Common::FieldSink& sink) const {
  if (!window_) return;
  const Battle::ChoiceWindowDrawer& w = *window_;
  sink.beginList("items");
  for (const Battle::ChoiceWindowDrawer::ChoiceItemData& item : w.choiceItemList) {
    sink.beginObject("");
    sink.text("text", item.text);
    sink.boolean("enabled", item.enable);
    int num = 0;
    // The number is kept as text, so it is parsed here. "12" gives num 12, while text that does
    // not start with a number writes no num at all.
    if (item.number &&
        std::from_chars(item.number->data(), item.number->data() + item.number->size(), num).ec == std::errc())
      sink.integer("num", num);
    sink.endObject();
  }
  sink.endList();
  sink.integer("cursor", w.CurrentSelectItemIndex());
  sink.integer("page", w.CurrentPage());
  sink.integer("pages", w.TotalPageCount());
  sink.boolean("onCancel", w.CurrentSelectItemType == Battle::ChoiceWindowDrawer::ItemType::Cancel);
  sink.boolean("decided", w.decided);
}

void BattleMessageState::describe(Common::FieldSink& sink) const {
  sink.text("window", Battle::windowTypeName(type_));
  sink.text("text", text_ ? *text_ : std::string());
}

std::vector<UI::NamedWindow> battleWindows(const Battle::BattleViewer& viewer, ChoiceWindowState& list,
                                           BattleMessageState& message) {
  switch (viewer.displayWindow) {
    case WindowType::PlayerCommandWindow:
      list.setWindow(&viewer.battleCommandChoiceWindowDrawer);
      return {{"battle.command", nullptr, nullptr, &list}};
    case WindowType::SkillListWindow:
      list.setWindow(&viewer.skillSelectWindowDrawer);
      return {{"battle.skill", nullptr, nullptr, &list}};
    case WindowType::ItemListWindow:
      list.setWindow(&viewer.itemSelectWindowDrawer);
      return {{"battle.item", nullptr, nullptr, &list}};
    case WindowType::MessageWindow:
    // The message and both target prompts share one text, so the window type passed along is what
    // tells them apart in the report.
    case WindowType::CommandTargetPlayerListWindow:
    case WindowType::CommandTargetMonsterListWindow:
      message.set(viewer.displayWindow, &viewer.displayMessageText);
      return {{"battle.message", nullptr, nullptr, &message}};
    case WindowType::None:
      break;
  }
  return {};
}

std::vector<UI::NamedWindow> BattleWindowList::windows() const {
  const Field::MapScene* scene = Field::MapScene::fromGame(Engine::GameMain::instance());
  // A missing scene, or a manager of another type, leaves the driver null and the list empty.
  const auto* driver = scene ? dynamic_cast<const Battle::BattleSequenceManager*>(scene->battleSequenceManager.get())
                             : nullptr;
  if (!driver || !driver->hasStarted() || !driver->battleViewer) return {};
  std::vector<UI::NamedWindow> out = battleWindows(*driver->battleViewer, list_, message_);
  // The battle events' own windows (their messages, choices, shop).
  if (const auto* host = dynamic_cast<const Field::MapScene*>(driver->battleEvents.get()))
    for (UI::NamedWindow& w : UI::FieldWindowList(*host, "battleEvents.").windows()) out.push_back(std::move(w));
  return out;
}

}  // namespace Orvel::BattleView
