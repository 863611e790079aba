#pragma once
// The "windows" member of the player's state report: the windows of the scene now shown that
// are not hidden (describeWindows): the title's when it is a WindowOwner, the field scene's
// (FieldWindowList), then those of the owner given whatever the scene (the battle's, which
// lies above the windows); [] for a scene without windows or without a game.
#include "app/state_source.h"

namespace Orvel::UI {

class WindowOwner;

class WindowStateSource : public Engine::StateSource {
 public:
  explicit WindowStateSource(const WindowOwner* overField = nullptr) : overField_(overField) {}
  void writeState(Common::JsonWriter& json) const override;

 private:
  const WindowOwner* overField_;
};

}  // namespace Orvel::UI
