/*
 * Appends commands to a script it owns, each placed by a running block depth, until take() hands
 * the script over and starts afresh.
 */
#include "data/script_builder.h"

#include <stdexcept>

namespace Orvel::Common {

ScriptBuilder::ScriptBuilder(Rom::Script::Trigger trigger, std::string name)
    : script_(std::make_unique<Rom::Script>()) {
  script_->trigger = trigger;
  script_->name = std::move(name);
}

Rom::Script::Command& ScriptBuilder::begin(std::string_view kind) {
  auto type = enumFromName<Rom::Script::Command::FuncType>(kind);
  // Thrown before anything is appended, so a bad name leaves the script and depth unchanged.
  if (!type) throw std::invalid_argument("not a command kind: " + std::string(kind));
  return script_->commands.emplace_back(*type, depth_.place(*type));
}

std::unique_ptr<Rom::Script> ScriptBuilder::take() {
  auto done = std::move(script_);
  script_ = std::make_unique<Rom::Script>();
  // The trigger carries over to the next script; the name does not.
  script_->trigger = done->trigger;
  // Otherwise a block left open would indent the next script.
  depth_ = {};
  return done;
}

}  // namespace Orvel::Common
