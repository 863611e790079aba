#pragma once
// The variable codes of message and screen texts: a backslash, a selector (one of the
// characters v h s $ # H, or the word Variable; letters case-sensitive), "[", an argument
// and "]". The argument is the shortest run of characters up to the next "]"; it may be
// empty and may hold "[", but not a line break.
//
// Matched by hand rather than by a regular-expression engine: the codes are found in one
// pass that never recurses, so a long text costs time in proportion to its length only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Orvel::Common {
class Catalog;
class GameDataManager;
}  // namespace Orvel::Common

namespace Orvel::Engine {

struct VariableCode {
  std::string_view whole;     // the whole code, backslash to "]"
  std::string_view selector;  // "v", "h", "s", "$", "#", "H" or "Variable"
  std::string_view argument;  // between "[" and "]"
  bool hasGroups = true;      // false for a code given without its selector and argument
  size_t position = 0;        // where whole begins in the searched text

  // The first code that begins at or after from; none when the rest holds no code.
  static std::optional<VariableCode> find(std::string_view text, size_t from = 0);

  using Evaluator = std::function<std::string(const VariableCode&)>;
  // Doubled backslashes become TAB characters, every code is replaced by what evaluate
  // gives for it (left to right, without overlap), and every TAB of the result becomes two
  // backslashes. So a doubled backslash passes through unchanged, and so does a TAB of the
  // text, which comes out as two backslashes.
  static std::string expand(std::string_view text, const Evaluator& evaluate);

  // The replacement of one code from the play data and the catalog (either may be absent:
  // numbers then read 0 and texts are empty).
  static std::string evaluate(const VariableCode& code, Common::Catalog* catalog, const Common::GameDataManager* data);

  // A decimal integer with surrounding blanks and an optional sign; anything else,
  // a value beyond the int range included, is 0.
  static int number(std::string_view argument);
  // The text between the last "[" and the last "]" of whole (empty when either is missing).
  static std::string_view lastBracketed(std::string_view whole);
};

}  // namespace Orvel::Engine
