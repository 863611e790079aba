/*
 * Runs as a small state machine: the constructor loads the image and takes its size, init puts the
 * counters at zero, Update moves the state from 0 to 3, and Draw paints white, image and black
 * cover in that order from the two alpha values. Steps are scaled by the frame time, so the pace
 * does not depend on the frame rate. The scene owns the image id and gives it up through finalize.
 */
#include "app/logo_scene.h"

#include "app/game_main.h"
#include "binding/vr_func.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/resource_item.h"
#include "data/title_screen.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/vr_drawer.h"

namespace Orvel::Title {

using Engine::GameMain;
using Engine::Graphics;
using Engine::Input;

LogoScene::LogoScene(GameMain& owner) : owner(owner) {
  const Common::Rom::GameSettings* gs = owner.catalog ? owner.catalog->getGameSettings() : nullptr;
  if (gs && gs->title && !gs->title->splashImage.isEmpty())
    if (const auto* rec = owner.catalog->getItemFromGuid<Common::Rom::ResourceItem>(gs->title->splashImage))
      logoImageId = Graphics::LoadImage(rec->path, 0, 0);
  imgWidth = Graphics::GetImageWidth(logoImageId);
  imgHeight = Graphics::GetImageHeight(logoImageId);
}

LogoScene::~LogoScene() { finalize(); }

void LogoScene::init() {
  imgAlpha = screenAlpha = wait = 0;
  state = 0;
}

void LogoScene::finalize() {
  // Setting the id to -1 after the unload makes a second call harmless; Update calls this at full
  // black and the destructor calls it again.
  if (logoImageId >= 0) Graphics::UnloadImage(logoImageId);
  logoImageId = -1;
}

void LogoScene::Update() {
  const float step = GameMain::getRelativeParam60FPS();
  switch (state) {
    case 0:
      imgAlpha += 4 * step;
      // With a step of 1 the 64th update reaches 256, which is held to 255 so that the byte cast
      // in Draw stays in range.
      if (imgAlpha >= 255 || Input::KeyTest(Input::StateType::TRIGGER, Input::KeyStates::DECIDE)) {
        imgAlpha = 255;
        state = 1;
      }
      break;
    case 1:
      wait += step;
      if (wait >= 60 || Input::KeyTest(Input::StateType::TRIGGER, Input::KeyStates::DECIDE)) state = 2;
      break;
    case 2:
      screenAlpha += 4 * step;
      if (screenAlpha >= 255) {
        screenAlpha = 255;
        state = 3;
        finalize();
      }
      break;
    case 3:
      owner.ChangeScene(GameMain::Scenes::TITLE);
      break;
  }
}

void LogoScene::Draw() {
  const int w = Graphics::ViewportWidth(), h = Graphics::ViewportHeight();
  Graphics::DrawFillRect(0, 0, w, h, 255, 255, 255, 255, 1);
  const auto a = static_cast<uint8_t>(static_cast<int>(imgAlpha));
  // An id that names no image draws nothing.
  Graphics::DrawImage(logoImageId, (w - imgWidth) / 2, (h - imgHeight) / 2, xna::Color(a, a, a, a), 1);
  Graphics::DrawFillRect(0, 0, w, h, 0, 0, 0, static_cast<uint8_t>(static_cast<int>(screenAlpha)), 1);
  if (VantorVr::Func::IsReady()) Engine::VrDrawer::DrawSimple(GameMain::getScreenAspect());
}

}  // namespace Orvel::Title
