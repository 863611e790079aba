#pragma once
// The field scene's windows as the state writer lists them: each window the scene owns that
// is one of ours, named "field." and its field name, in the scene's drawing order; a window
// that owns windows of its own (the main menu, the shop) gives those, under its own names.
// Stand-ins are left out.
#include <string>
#include <utility>
#include <vector>

#include "ui/window_list.h"

namespace Orvel::Field {
class MapScene;
}

namespace Orvel::UI {

class FieldWindowList : public WindowOwner {
 public:
  // prefix: what the names start with ("field.", or "battleEvents." for the battle's host).
  explicit FieldWindowList(const Field::MapScene& scene, std::string prefix = "field.")
      : scene_(scene), prefix_(std::move(prefix)) {}
  std::vector<NamedWindow> windows() const override;

 private:
  const Field::MapScene& scene_;
  std::string prefix_;
};

}  // namespace Orvel::UI
