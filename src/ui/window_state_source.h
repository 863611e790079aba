#pragma once
// The "windows" member of the player's state report: the windows of the scene now shown that
// are not hidden (describeWindows): the title's when it is a WindowOwner, the field scene's
// (FieldWindowList); [] for a scene without windows or without a game.
#include "app/state_source.h"

namespace Orvel::UI {

class WindowStateSource : public Engine::StateSource {
 public:
  void writeState(Common::JsonWriter& json) const override;
};

}  // namespace Orvel::UI
