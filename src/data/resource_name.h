#pragma once
// The packaged-resource name of a data path: the rule every loader names its resource by.
// SceneUtil offers both operations to the binding; the packaged file system uses them too.
#include <string>
#include <string_view>

namespace Orvel::Common {

// Optionally without extension; backslashes become "/"; A to Z lower-cased; only what
// follows the last occurrence of the game's resource folder is kept; every "./" removed.
std::string pathConvertToHostResource(std::string_view path, bool removeExtension);

// Removes every occurrence of the path's extension (the text from the last "." of its
// last element); a path without extension is returned unchanged.
std::string GetPathWithoutExtension(std::string_view path);

}  // namespace Orvel::Common
