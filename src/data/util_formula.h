#pragma once
// Small shared helpers of the data layer: the formula front end (tokens, then postfix
// order) that the battle and the menus evaluate, flag and blank-text tests, directions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::Common::Util {

// Direction bits.
inline constexpr int DIR_UP = 1;
inline constexpr int DIR_DOWN = 2;
inline constexpr int DIR_LEFT = 4;
inline constexpr int DIR_RIGHT = 8;
// Direction indices: 0 up (-z), 1 down (+z), 2 left (-x), 3 right (+x).
inline constexpr int DIR_SER_NONE = -1;
inline constexpr int DIR_SER_UP = 0;
inline constexpr int DIR_SER_DOWN = 1;
inline constexpr int DIR_SER_LEFT = 2;
inline constexpr int DIR_SER_RIGHT = 3;
// Selection results of the windows.
inline constexpr int RESULT_SELECTING = -1;
inline constexpr int RESULT_CANCEL = -2;

// Splits a formula into operand words, the one-character operators "%()*+,-/" and
// brackets. Spaces are dropped without separating words.
std::vector<std::string> ParseFormula(std::string_view formula);

// The tokens in postfix order without brackets. Unbalanced brackets shift priorities;
// an operator whose priority falls below 1 is dropped.
std::vector<std::string> SortToRPN(const std::vector<std::string>& tokens);

// True for the empty text and for text of white space only (Unicode white space).
bool IsNullOrWhiteSpace(std::string_view text);
bool stringIsNullOrWhiteSpace(std::string_view text);

// Both taken as unsigned 32-bit numbers: whether every bit of flag is set in value.
// A value or flag without an unsigned 32-bit form gives false.
bool HasFlag(std::int64_t value, std::int64_t flag);

// 0 <-> 1, 2 <-> 3; anything else gives -1.
int getReverseDir(int dir);

}  // namespace Orvel::Common::Util
