#include "script/text_commands.h"

#include <cstddef>
#include <string>
#include <vector>

#include "data/party.h"
#include "data/system_data.h"
#include "field/map_scene.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Attr = Common::Rom::Script::Attr;

// Text variable index; an index outside the table reads as the empty text.
std::string textVariable(const ScriptRunner& r, int index) {
  const Common::GameData::SystemData* s = r.systemData();
  if (!s || index < 0 || static_cast<std::size_t>(index) >= s->StrVariables.size()) return "";
  return s->StrVariables[static_cast<std::size_t>(index)];
}

// A write outside the table is dropped.
void setTextVariable(const ScriptRunner& r, int index, const std::string& text) {
  Common::GameData::SystemData* s = r.systemData();
  if (!s || index < 0 || static_cast<std::size_t>(index) >= s->StrVariables.size()) return;
  s->StrVariables[static_cast<std::size_t>(index)] = text;
}

std::string heroName(const ScriptRunner& r, const Common::Guid& hero) {
  const Common::GameData::Party* p = r.party();
  return p ? p->getHeroName(hero) : "";
}

void stringVariable(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() < 1) return;
  std::string source;
  if (const Attr* a = c.attr(1)) {
    switch (a->type()) {
      case Attr::ATTR_STRING:
        source = a->GetString();
        break;
      case Attr::ATTR_INT:
        source = textVariable(r, a->GetInt());
        break;
      case Attr::ATTR_GUID:
        source = heroName(r, a->GetGuid());
        break;
      default:
        break;
    }
  }
  const int target = l.Int(0);
  const Common::Guid hero = target < 0 ? l.Guid(3) : Common::Guid();
  const std::string old = target < 0 ? heroName(r, hero) : textVariable(r, target);
  std::string text;
  switch (l.Int(2)) {
    case 0:
      text = source;
      break;
    case 1:
      text = source + old;
      break;
    case 2:
      text = old + source;
      break;
    default:
      return;
  }
  if (target >= 0)
    setTextVariable(r, target, text);
  else if (r.owner)
    r.owner->setHeroName(hero, text);
}

// The name input: the window takes the four layout texts, the maximum length and the text it
// starts from; the player keeps one lock count until the input ends. The count and the
// window are given back by a clean-up action, so a runner stopped before the input ends
// (a page change, a map transfer) puts them back too.
void nameInput(ScriptRunner& r, const Command& c, bool forHero) {
  const Line l(c);
  if (l.count() < 7 || !r.owner) return;
  Field::MapScene* scene = r.owner;
  const int height = l.Int(2);
  const Common::Guid hero = forHero ? l.Guid(0) : Common::Guid();
  const int index = forHero ? 0 : l.Int(0);
  scene->SetInputData({l.String(3), l.String(4), l.String(5), l.String(6)}, l.Int(1),
                      forHero ? heroName(r, hero) : std::string());
  scene->LockControl(-1, "");
  scene->ShowInputWindow(true, height);
  ScriptRunner::Finalizer cleanUp = ScriptRunner::makeFinalizer([scene, height] {
    scene->ShowInputWindow(false, height);
    scene->UnlockControl(-1, "");
  });
  r.addFinalizer(cleanUp);
  ScriptRunner* self = &r;  // the waiter lives in the runner
  r.waiter = [self, scene, cleanUp, forHero, hero, index] {
    if (!scene->haveFinshedInputing()) return true;
    const std::string input = scene->GetInputString();
    if (forHero)
      scene->setHeroName(hero, input);
    else if (!input.empty())
      setTextVariable(*self, index, input);
    self->executeFinalizer(cleanUp);
    return false;
  };
}

}  // namespace

void addTextCommands(CommandTable& t) {
  t.set(Kind::STRING_VARIABLE, stringVariable);
  t.set(Kind::CHANGE_HERO_NAME, [](ScriptRunner& r, const Command& c) { nameInput(r, c, true); });
  t.set(Kind::CHANGE_STRING_VARIABLE, [](ScriptRunner& r, const Command& c) { nameInput(r, c, false); });
}

}  // namespace Orvel::Script
