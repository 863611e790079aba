/*
 * Runs a clock that Show and Hide start at 0 and Update advances until it goes idle at -1.
 */
#include "ui/hint_display.h"

#include "app/game_main.h"
#include "services/graphics.h"

namespace Orvel::UI {

using Engine::Graphics;

HintDisplay::HintDisplay(std::shared_ptr<CommonWindow::ParamSet> res) : p(std::move(res)) {
  imgId = Graphics::LoadImageDiv("./res/system/button_guide.png", 4, 4);
  imgHeight = Graphics::GetDivHeight(imgId);
}

HintDisplay::~HintDisplay() { Graphics::UnloadImage(imgId); }

void HintDisplay::Show(HintType hintType) {
  state = hintType;
  closing = false;
  count = 0;
}

void HintDisplay::Hide() {
  count = 0;
  closing = true;
}

void HintDisplay::Update() {
  if (count < 0) return;
  count += Engine::GameMain::getRelativeParam60FPS();
  // At 60 fps the slide takes 20 updates, at 30 fps about 10. When hiding, state keeps its guide
  // type until the slide ends.
  if (count >= static_cast<float>(ANIM_TIME)) {
    count = -1;
    if (closing) state = HintType::NONE;
  }
}

}  // namespace Orvel::UI
