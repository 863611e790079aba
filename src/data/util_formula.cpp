/*
 * Prepares formulas for evaluation and holds a few small tests. ParseFormula cuts the text into
 * tokens, and SortToRPN takes those tokens and puts them in postfix order, using priorities in
 * place of bracket tokens. The blank-text, flag and direction helpers stand apart from that path
 * and keep no state.
 */
#include "data/util_formula.h"

#include <cstring>

namespace Orvel::Common::Util {

namespace {

// strchr also finds the terminating zero of its string, so '\0' has to be ruled out first.
bool isSplitChar(char c) { return c != '\0' && std::strchr("%()*+,-/", c) != nullptr; }

// Base priority of an operator or function token; 0 for anything else.
int basePriority(std::string_view t) {
  if (t == ",") return 1;
  if (t == "+" || t == "-") return 3;
  if (t == "*" || t == "/" || t == "%") return 4;
  // Functions bind tightest, so a function waits on the stack until its bracketed arguments are
  // out. The comma, lowest of all, acts as an operator: "max(a,b)" becomes a b , max.
  if (t == "rand" || t == "min" || t == "max") return 5;
  return 0;
}

// The white-space code points of the standard trimming.
bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::vector<std::string> ParseFormula(std::string_view formula) {
  std::vector<std::string> tokens;
  std::string word;
  for (char c : formula) {
    if (isSplitChar(c)) {
      if (!word.empty()) tokens.push_back(std::move(word));
      // A moved-from string has no specified content, so it is cleared before the next word is
      // collected.
      word.clear();
      tokens.emplace_back(1, c);
    } else if (c != ' ') {
      word += c;
    }
  }
  if (!word.empty()) tokens.push_back(std::move(word));
  return tokens;
}

// Operands go straight to the output, operators wait on a stack with their priorities beside them.
// "1+2*3" gives 1 2 3 * +, because * (4) outranks the waiting + (3).
std::vector<std::string> SortToRPN(const std::vector<std::string>& tokens) {
  std::vector<std::string> output;
  std::vector<std::string> operators;
  std::vector<int> priorities{0};  // the sentinel is never popped: every pushed priority is >= 1
  int level = 0;
  for (const auto& t : tokens) {
    if (t == "(") {
      // Ten is more than the highest base priority, so anything inside brackets outranks what is
      // outside: in "(a+b)*c" the + has 13 and the * has 4.
      level += 10;
    } else if (t == ")") {
      level -= 10;
    } else if (int base = basePriority(t); base > 0) {
      int d = base + level;
      // Keeps each pushed priority above the sentinel 0, on which the loop below relies to stop
      // before operators is empty.
      if (d < 1) continue;
      // Equal priorities are popped too, which makes operators group from the left: "a-b-c" gives
      // a b - c -.
      while (priorities.back() >= d) {
        output.push_back(std::move(operators.back()));
        operators.pop_back();
        priorities.pop_back();
      }
      operators.push_back(t);
      priorities.push_back(d);
    } else {
      output.push_back(t);
    }
  }
  while (!operators.empty()) {
    output.push_back(std::move(operators.back()));
    operators.pop_back();
  }
  return output;
}

bool IsNullOrWhiteSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    char32_t cp = b;
    std::size_t len = 1;
    if (b >= 0xF0 && i + 3 < text.size()) {
      len = 4;
      cp = (b & 0x07u) << 18 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12 |
           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6 | (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
    } else if (b >= 0xE0 && i + 2 < text.size()) {
      len = 3;
      // The bytes E3 80 80 give 3 << 12 = 0x3000, the ideographic space.
      cp = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    } else if (b >= 0xC0 && i + 1 < text.size()) {
      len = 2;
      cp = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
    } else if (b >= 0x80) {
      return false;  // a stray byte is not white space
    }
    if (!isWhiteSpace(cp)) return false;
    i += len;
  }
  return true;
}

bool stringIsNullOrWhiteSpace(std::string_view text) { return IsNullOrWhiteSpace(text); }

bool HasFlag(std::int64_t value, std::int64_t flag) {
  // Ruled out before the casts, which would otherwise cut off the upper bits and could report a
  // false match.
  if (value < 0 || flag < 0 || value > 0xFFFFFFFFLL || flag > 0xFFFFFFFFLL) return false;
  auto v = static_cast<std::uint32_t>(value);
  auto f = static_cast<std::uint32_t>(flag);
  // A flag of 0 is set in any value that passed the range test.
  return (v & f) == f;
}

// Takes the DIR_SER_ indices, not the direction bits: DIR_UP is 1 and would be read as down.
int getReverseDir(int dir) {
  switch (dir) {
    case DIR_SER_UP:
      return DIR_SER_DOWN;
    case DIR_SER_DOWN:
      return DIR_SER_UP;
    case DIR_SER_LEFT:
      return DIR_SER_RIGHT;
    case DIR_SER_RIGHT:
      return DIR_SER_LEFT;
    default:
      return DIR_SER_NONE;
  }
}

}  // namespace Orvel::Common::Util
