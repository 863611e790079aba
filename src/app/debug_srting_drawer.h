#pragma once
// A debug overlay of named text lines, one line per name, drawn top-left in the first font.
// Nothing in the game makes one; the value overloads build their text and keep nothing.
#include <string>
#include <vector>

#include "xna/vector2.h"
#include "xna/vector3.h"

namespace Orvel::Engine {

class DebugSrtingDrawer {
 public:
  struct DebugInfo {
    std::string variableName;
    std::string debugString;
  };

  DebugSrtingDrawer() = default;

  // There is no shared overlay.
  static DebugSrtingDrawer* GetInstance() { return nullptr; }

  // Replaces the text of the entry of that name, or appends a new entry.
  void AddDebugInfo(const std::string& name, const std::string& text);
  void AddDebugInfo(const std::string& name, const char* text) { AddDebugInfo(name, std::string(text)); }
  // These never change an entry.
  void AddDebugInfo(const std::string& name, bool value);
  void AddDebugInfo(const std::string& name, int value);
  void AddDebugInfo(const std::string& name, float value);
  void AddDebugInfo(const std::string& name, double value);
  void AddDebugInfo(const std::string& name, xna::Vector2 value);
  void AddDebugInfo(const std::string& name, xna::Vector3 value);

  // Each entry's text in list order, 16 pixels apart, white at scale 0.6.
  void Draw() const;

  std::vector<DebugInfo> debugInfos;
};

}  // namespace Orvel::Engine
