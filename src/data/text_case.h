#pragma once
// The standard lower-casing of text (letters of every script that has case, not only
// A to Z), applied per code point.
#include <string>
#include <string_view>

namespace Orvel::Common {

std::string toLowerStandard(std::string_view utf8);

}  // namespace Orvel::Common
