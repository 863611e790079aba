/*
 * Keeps an ordered list of named text lines and draws it as a column from the top-left corner. The
 * bool, number and vector overloads have empty bodies, so Draw shows nothing of what they are
 * given.
 */
#include "app/debug_srting_drawer.h"

#include <algorithm>

#include "services/graphics.h"
#include "xna/color.h"

namespace Orvel::Engine {

void DebugSrtingDrawer::AddDebugInfo(const std::string& name, const std::string& text) {
  // The search by name keeps one line per name, and a changed text stays at its old place in the
  // column.
  auto it = std::find_if(debugInfos.begin(), debugInfos.end(),
                         [&name](const DebugInfo& d) { return d.variableName == name; });
  if (it == debugInfos.end()) {
    debugInfos.push_back({name, text});
  } else if (it->debugString != text) {
    it->debugString = text;
  }
}

// The text of a value ("name : value") was built and dropped; nothing is kept.
void DebugSrtingDrawer::AddDebugInfo(const std::string&, bool) {}
void DebugSrtingDrawer::AddDebugInfo(const std::string&, int) {}
void DebugSrtingDrawer::AddDebugInfo(const std::string&, float) {}
void DebugSrtingDrawer::AddDebugInfo(const std::string&, double) {}
void DebugSrtingDrawer::AddDebugInfo(const std::string&, xna::Vector2) {}
void DebugSrtingDrawer::AddDebugInfo(const std::string&, xna::Vector3) {}

void DebugSrtingDrawer::Draw() const {
  // The index sets the height: the third entry is drawn at y = 32.
  for (size_t i = 0; i < debugInfos.size(); ++i)
    Graphics::DrawString(1, debugInfos[i].debugString, xna::Vector2(0, 16.0f * static_cast<float>(i)),
                         xna::Color::White, 0.6f, 0);
}

}  // namespace Orvel::Engine
