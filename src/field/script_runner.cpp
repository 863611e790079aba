/*
 * Builds the interpreter-independent part of a script runner and reports it as one JSON object.
 * The live values come through virtual calls such as line() and state(), so a concrete runner
 * supplies them while the key order is fixed here. Nothing here alters a runner once it is
 * constructed.
 */
#include "field/script_runner.h"

#include "data/event.h"
#include "data/json_writer.h"
#include "field/map_character.h"
#include "field/map_scene.h"

namespace Orvel::Field {

// The script is only borrowed: whoever generates one must also hand it to ownedScript, as
// makeExecRunner does.
ScriptRunner::ScriptRunner(MapScene* owner, std::shared_ptr<MapCharacter> mapChr, const Common::Rom::Script* script)
    : owner(owner), mapChr(std::move(mapChr)), script(script) {
  if (script) key = script->guId;
}

Common::Rom::Script::Trigger ScriptRunner::Trigger() const {
  return script ? script->trigger : Common::Rom::Script::Trigger::NONE;
}

bool ScriptRunner::isParallelTriggers() const {
  using T = Common::Rom::Script::Trigger;
  // NONE counts as parallel, so a runner without a script answers true.
  switch (Trigger()) {
    case T::NONE:
    case T::PARALLEL:
    case T::PARALLEL_MV:
    case T::AUTO_PARALLEL:
    case T::BATTLE_PARALLEL:
      return true;
    default:
      return false;
  }
}

void ScriptRunner::writeState(Common::JsonWriter& json) const {
  // Indexed by the enum's number, so the order must match ScriptState: Running is 2 and picks the
  // third string. A new state needs its string here too.
  static constexpr const char* kStates[] = {"Stopped", "Paused", "Running", "DeepPaused"};
  static constexpr const char* kRemoves[] = {"NONE", "ON_EXIT", "ON_COMPLETE_CURRENT_LINE"};
  json.beginObject();
  json.key("script");
  json.string(key.ToString());
  json.key("event");
  if (mapChr && mapChr->rom)
    json.string(mapChr->rom->guId.ToString());
  else
    json.null();
  json.key("kind");
  json.string(Common::enumName(Trigger()));
  json.key("line");
  json.integer(line());
  json.key("state");
  json.string(kStates[static_cast<int>(state())]);
  json.key("waiting");
  json.boolean(waiting());
  json.key("command");
  if (const Common::Rom::Script::Command* c = currentCommand())
    json.string(Common::enumName(c->type));
  else
    json.null();
  json.key("stack");
  json.beginArray();
  for (int at : loopStack()) json.integer(at);
  json.endArray();
  json.key("remove");
  json.string(kRemoves[static_cast<int>(removeTrigger)]);
  json.key("holds");
  json.beginArray();
  // One runner can hold several of these at once, hence an array.
  if (owner) {
    if (owner->excludedScript.get() == this) json.string("window");
    if (owner->cameraControlledScript.get() == this) json.string("camera");
    if (owner->exclusiveRunner.get() == this) json.string("exclusive");
  }
  json.endArray();
  // The scene it acts on: the battle's event host (a bare scene in battle mode) or the field.
  json.key("owner");
  json.string(owner && owner->isBattle() && !owner->hasMapEngine() ? "battle" : "field");
  json.endObject();
}

}  // namespace Orvel::Field
