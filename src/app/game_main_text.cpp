// The text variables of GameMain: message and screen texts expanded from the play data.
#include "app/game_main.h"

namespace Orvel::Engine {

namespace {

std::string evaluateIn(const VariableCode& code) {
  const GameMain* game = GameMain::instance();
  return VariableCode::evaluate(code, game ? game->catalog : nullptr, game ? game->data.get() : nullptr);
}

// The code with only its selector and the given argument.
VariableCode withArgument(std::string_view selector, std::string_view argument) {
  VariableCode code;
  code.selector = selector;
  code.argument = argument;
  return code;
}

}  // namespace

std::string GameMain::replaceForFormat(std::string_view text) { return VariableCode::expand(text, variableEvaluator); }

std::string GameMain::variableEvaluator(const VariableCode& match) { return evaluateIn(match); }

std::string GameMain::multiEvaluator(const VariableCode& match) {
  return evaluateIn(withArgument("v", VariableCode::lastBracketed(match.whole)));
}

std::string GameMain::heroEvaluator(const VariableCode& match) {
  return evaluateIn(withArgument("h", VariableCode::lastBracketed(match.whole)));
}

}  // namespace Orvel::Engine
