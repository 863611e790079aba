#pragma once
// The test-play debug dialog. The desktop tool's dialog has no counterpart on this
// platform: the "F5" key that would open it is never reported, so no dialog is made and
// none of its operations is reached. They do nothing.
namespace Orvel::Common {
class DebugSettings;
}

namespace Orvel::Engine {

class GameMain;
class MapScene;

class DebugDialog {
 public:
  DebugDialog() = default;

  void Close() {}
  void Dispose() {}
  void LoadGameData(Common::DebugSettings*, GameMain*) {}
  void UpdatePartyData() {}
  void UpdateEventSwitch() {}
  void UpdateVariable() {}
  void Show() {}
  bool IsUpdatePartyData() const { return false; }
  bool IsUpdateEventSwitch() const { return false; }
  bool IsUpdateVariable() const { return false; }
  void SetMapScene(MapScene*) {}
  void Activate() {}

  float x = 0;
  float y = 0;
  float z = 0;
  bool Visible = false;
};

}  // namespace Orvel::Engine
