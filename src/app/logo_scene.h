#pragma once
// The first screen: the project's splash image rises out of white, holds a second, the
// screen fades to black and the title follows. DECIDE ends the fade-in, then the hold.
#include "app/scenes.h"

namespace Orvel::Engine {
class GameMain;
}

namespace Orvel::Title {

class LogoScene : public Engine::LogoScene {
 public:
  explicit LogoScene(Engine::GameMain& owner);
  ~LogoScene() override;
  LogoScene(const LogoScene&) = delete;
  LogoScene& operator=(const LogoScene&) = delete;

  void init();
  void finalize() override;
  void Update() override;
  void Draw() override;

  Engine::GameMain& owner;
  int logoImageId = -1;
  int imgWidth = 0;
  int imgHeight = 0;
  float imgAlpha = 0;     // brightness and opacity of the image, 0 to 255
  float screenAlpha = 0;  // opacity of the black cover
  float wait = 0;         // frames held
  int state = 0;          // 0 fade-in, 1 hold, 2 fade to black, 3 leave
};

}  // namespace Orvel::Title
