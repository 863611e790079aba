#include "script/message_commands.h"

#include <string>
#include <vector>

#include "app/game_main.h"
#include "field/map_scene.h"
#include "script/script_runner.h"
#include "ui/choices_window.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using WindowType = Field::MessageWindow::WindowType;

// Waits until the message has left the window's queue, then frees the window mutex.
void message(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 2 || !r.owner) return;
  Field::MapScene* scene = r.owner;
  if (r.ScriptMutexLock(scene->excludedScript)) return;
  const WindowType kind = l.count() > 2 && l.Int(2) == 1 ? WindowType::NONE : WindowType::MESSAGE;
  const int id = scene->PushMessage(l.String(0), l.Int(1), kind);
  ScriptRunner* self = &r;  // the waiter lives in the runner
  r.waiter = [self, scene, id] {
    if (scene->IsQueuedMessage(id)) return true;
    self->ScriptMutexUnlock(scene->excludedScript);
    return false;
  };
}

// Choice 0 goes on with the next line, choice r at the block's r-th BRANCH. A count below 1
// does nothing as a count past the texts does: an empty list could never be answered.
void choices(ScriptRunner& r, const Command& c) {
  const Line l(c);
  const auto n = static_cast<std::int64_t>(l.count());
  if (n < 1 || !r.owner) return;
  const int count = l.Int(0);
  if (count < 1 || count >= n) return;
  Field::MapScene* scene = r.owner;
  if (r.ScriptMutexLock(scene->excludedScript)) return;
  std::vector<std::string> texts;
  for (int i = 1; i <= count; ++i)
    texts.push_back(Engine::GameMain::replaceForFormat(l.String(static_cast<std::size_t>(i))));
  const auto posAt = static_cast<std::size_t>(count) + 1;
  UI::ChoicesWindow::nextPosition = l.count() > posAt ? l.Int(posAt) : UI::ChoicesWindow::SELECTION_POS_CENTER;
  UI::ChoicesWindow::topMarginForMoneyWindow = false;
  scene->ShowChoices(texts);
  ScriptRunner* self = &r;
  r.waiter = [self, scene] {
    const int result = scene->GetChoicesResult();
    if (result == UI::ChoicesWindow::CHOICES_SELECTING) return true;
    if (result > 0) self->SearchBranch(result);
    self->ScriptMutexUnlock(scene->excludedScript);
    return false;
  };
}

}  // namespace

void ScriptRunner::BranchToElse() {
  --cur;
  SearchElseOrEndIf();
  ++cur;
}

void addMessageCommands(CommandTable& t) {
  t.set(Kind::MESSAGE, message);
  t.set(Kind::CHOICES, choices);
}

}  // namespace Orvel::Script
