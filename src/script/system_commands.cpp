#include "script/system_commands.h"

#include <memory>
#include <string>

#include "data/file_util.h"
#include "data/party.h"
#include "field/map_scene.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Attr = Common::Rom::Script::Attr;

// The rewarded-video outcome switches: reward, closed early, error.
constexpr int VIDEO_REWARD_SWITCH = 900;
constexpr int VIDEO_CLOSED_SWITCH = 901;
constexpr int VIDEO_ERROR_SWITCH = 902;

// The save or item screen on its own. The menu holds the exclusive slot while it is shown,
// so the waiter is polled again only once the menu lets scripts run; the lock count comes
// back through a clean-up action, so a runner stopped meanwhile gives it back too.
void menuScreen(ScriptRunner& r, bool save) {
  Field::MapScene* scene = r.owner;
  if (!scene || scene->isBattle() || r.battleEvents() || !scene->menuWindow_) return;
  if (r.ScriptMutexLock(scene->excludedScript)) return;
  const std::string name = r.lockName();
  scene->LockControl(0, name);
  if (save)
    scene->menuWindow_->ShowSaveScreen();
  else
    scene->menuWindow_->ShowItemScreen();
  ScriptRunner::Finalizer cleanUp = ScriptRunner::makeFinalizer([scene, name] { scene->UnlockControl(0, name); });
  r.addFinalizer(cleanUp);
  ScriptRunner* self = &r;  // the waiter lives in the runner
  r.waiter = [self, scene, cleanUp] {
    if (scene->menuWindow_ && scene->menuWindow_->isClosing()) return true;
    self->ScriptMutexUnlock(scene->excludedScript);
    self->executeFinalizer(cleanUp);
    return false;
  };
}

// Exactly one integer, 0 (back to the title) or 1 (game over); the runner keeps the window
// mutex, as the scene is left or the game is over.
void exitGame(ScriptRunner& r, const Command& c) {
  Field::MapScene* scene = r.owner;
  if (!scene) return;
  if (r.CheckScriptMutexLock(scene->excludedScript)) return;
  const Attr* a = c.attr(0);
  if (c.attrList.size() != 1 || !a || a->type() != Attr::ATTR_INT) return;
  const int value = a->GetInt();
  if (value != 0 && value != 1) return;
  scene->excludedScript = r.shared_from_this();
  if (value == 0)
    scene->ReservationChangeScene(Field::MapScene::Scenes::TITLE);
  else
    scene->DoGameOver();
}

// This platform has no rewarded video: the switches are cleared and the error outcome is
// reported at once, rather than waiting on a video that never comes.
void debugFunc(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 1 || l.Int(0) != 0) return;
  for (int s : {VIDEO_REWARD_SWITCH, VIDEO_CLOSED_SWITCH, VIDEO_ERROR_SWITCH}) r.setSwitch(s, false);
  r.setSwitch(VIDEO_ERROR_SWITCH, true);
}

void itemThrowOut(ScriptRunner& r, const Command&) {
  Field::MapScene* scene = r.owner;
  const Common::GameData::Party* party = r.party();
  if (!scene || !party || party->items.empty()) return;
  scene->ShowTrashWindow(Common::Guid(), 0);
  r.waiter = [scene] { return scene->IsTrashVisible(); };
}

// A switch command: value 0 turns the feature on.
template <void (Field::MapScene::*set)(bool)>
void systemSwitch(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 1 || !r.owner) return;
  (r.owner->*set)(l.Int(0) == 0);
}

}  // namespace

const ScriptExtension* findScriptExtension(const std::string&) { return nullptr; }

void ScriptRunner::ProcScriptCS() {
  if (!owner || !curCommand) return;
  const Line l(*curCommand);
  if (l.count() < 1) return;
  const ScriptExtension* ext = findScriptExtension("Qel." + Common::FileUtil::getFileNameWithoutExtension(l.String(0)));
  if (!ext || !ext->start) return;
  ext->start(*owner);
  if (ext->update) waiter = ext->update;
}

void addSystemCommands(CommandTable& t) {
  t.set(Kind::SAVE, [](ScriptRunner& r, const Command&) { menuScreen(r, true); });
  t.set(Kind::ITEMMENU, [](ScriptRunner& r, const Command&) { menuScreen(r, false); });
  t.set(Kind::EXIT, exitGame);
  t.set(Kind::SW_ENCOUNTING, systemSwitch<&Field::MapScene::setEncountFlag>);
  t.set(Kind::SW_SAVE, systemSwitch<&Field::MapScene::setSaveAvailable>);
  t.set(Kind::SW_MENU, systemSwitch<&Field::MapScene::setMenuAvailable>);
  t.set(Kind::SCRIPT_CS, [](ScriptRunner& r, const Command&) { r.ProcScriptCS(); });
  t.set(Kind::DEBUGFUNC, debugFunc);
  t.set(Kind::ITEM_THROW_OUT, itemThrowOut);
}

}  // namespace Orvel::Script
