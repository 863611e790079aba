/*
 * Runs the title as a state machine: each Update advances the three windows, then handles the
 * current state alone. UpdateInput turns taps and keys into a menu choice, which opens a window or
 * begins a fade-out. An open window is polled through result(), where -1 means nothing decided yet
 * and -2 means cancelled. Both fade-outs go through fadeOutThen, which calls the owner's load or
 * reset and then changes to the map scene. Draw only reads what Update left behind, with
 * screenAlpha and isVisibleLoadingText shared by the fades.
 */
#include "app/title_scene.h"

#include <algorithm>

#include "app/logo_scene.h"
#include "app/stand_in_windows.h"
#include "binding/vector2.h"
#include "binding/vr_func.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/title_screen.h"
#include "services/audio.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/vr_drawer.h"

namespace Orvel::Title {

using Engine::Audio;
using Engine::GameMain;
using Engine::Graphics;
using Engine::Input;
using Engine::InputCore;
using Kind = TitleDrawer::SelectItemKind;
using Orientation = TitleDrawer::TitleScreen::SelectItemSortOrientation;

// title is borrowed from the catalog's settings, or points into ownTitle_ when there are none, so
// it is not null once the constructor ends. In the first case those settings must outlive the
// scene.
TitleScene::TitleScene(GameMain& owner, Common::Catalog& catalog, const WindowMakers& windows) : owner(owner) {
  const Common::Rom::GameSettings* gs = catalog.getGameSettings();
  if (gs && gs->title) {
    title = gs->title.get();
  } else {
    ownTitle_ = std::make_unique<TitleDrawer::TitleScreen>();
    title = ownTitle_.get();
  }
  titleDrawer.SetTitleData(*title, catalog);
  // The opening starts and takes its first step before the title is first shown.
  titleDrawer.Update();
  titleDrawer.Update();
  list = windows.list ? windows.list(owner) : nullptr;
  detail = windows.detail ? windows.detail(owner) : nullptr;
  config = windows.config ? windows.config(owner) : nullptr;
  if (!list) list = std::make_unique<StandInSaveFileList>();
  if (!detail) detail = std::make_unique<StandInSaveDataDetail>();
  if (!config) config = std::make_unique<StandInConfigWindow>();
  initializeWindows();
  // Must follow the creation and initialization of the list, which is asked here how many saves it
  // holds.
  InitializeSelectMenu(*list);
}

void TitleScene::initializeWindows() {
  const std::shared_ptr<Engine::CommonWindow::ParamSet> set = owner.getMenuParamSet();
  list->Initialize(set, LIST_RECT.x, LIST_RECT.y, LIST_RECT.maxWidth, LIST_RECT.maxHeight);
  detail->Initialize(set, DETAIL_RECT.x, DETAIL_RECT.y, DETAIL_RECT.maxWidth, DETAIL_RECT.maxHeight);
  config->Initialize(set, CONFIG_RECT.x, CONFIG_RECT.y, CONFIG_RECT.maxWidth, CONFIG_RECT.maxHeight);
}

// Puts the scene back at its starting point under a full black cover. The windows and the menu are
// set up again as well, so a save made since the last visit can enable Continue.
void TitleScene::initialize() {
  screenAlpha = 255;
  state = State::FADEIN;
  isVisibleLoadingText = false;
  initializeWindows();  // the save list reads the slots again
  InitializeSelectMenu(*list);
  Common::Catalog* catalog = owner.catalog;
  // The music is looked up through the owner's catalog, which may be null. With no track set or
  // none found, playback is stopped, so that music already playing does not run on over the title.
  const auto* bgm = catalog && !title->bgm.isEmpty() ? catalog->getItemFromGuid<Common::Rom::Bgm>(title->bgm) : nullptr;
  if (bgm)
    Audio::PlayBgm(bgm, 1.0f, 1.0f);
  else
    Audio::StopBgm();
  const auto* bgs = catalog && !title->bgs.isEmpty() ? catalog->getItemFromGuid<Common::Rom::Bgs>(title->bgs) : nullptr;
  if (bgs)
    Audio::PlayBgs(bgs, 1.0f, 1.0f);
  else
    Audio::StopBgs();
}

// Continue can be chosen only when at least one save exists. The cursor starts there in that case,
// and on New game otherwise.
void TitleScene::InitializeSelectMenu(Engine::SaveFileList& saveList) {
  const bool hasSave = saveList.availableDataCount() > 0;
  titleDrawer.SetSelectItemEnable(Kind::Continue, hasSave);
  titleDrawer.SetSelectItem(hasSave ? Kind::Continue : Kind::NewGame);
}

// Releases the drawer's resources only; the windows stay until the scene is destroyed.
void TitleScene::finalize() { titleDrawer.Release(); }

void TitleScene::playSe(int id) { Audio::PlaySound(id, 0, 1.0f, 1.0f); }

void TitleScene::showLoadMenu() {
  state = State::CONTINUE;
  list->Show();
  detail->Show();
}

void TitleScene::showConfig() {
  state = State::CONFIG;
  config->Show();
}

void TitleScene::Update() {
  // Scales the fade to the frame time. At a step of 1 the fade-in takes 32 updates: 31 of them
  // lower 255 to 7, and the next is clamped to 0.
  const float step = GameMain::getRelativeParam60FPS();
  // The drawer stands still during the fades and moves on while the menu or one of its windows is
  // in use.
  if (state == State::TITLE || state == State::CONTINUE || state == State::CONFIG) titleDrawer.Update();
  list->Update();
  detail->Update();
  config->Update();

  switch (state) {
    case State::FADEIN:
      isVisibleLoadingText = false;
      screenAlpha = std::max(screenAlpha - 8 * step, 0.0f);
      // The exact comparison is sound because the clamp above yields precisely 0.
      if (screenAlpha == 0) state = State::TITLE;
      break;
    case State::TITLE:
      // Input is ignored until the drawer's animation has ended.
      if (!titleDrawer.IsPlayAnimation()) UpdateInput();
      break;
    case State::CONTINUE: {
      // The detail follows the list's cursor on every update, and does so before exist() is asked
      // about the slot below.
      detail->CurrentIndex(list->selected());
      const int result = list->result();
      if (result == -1) break;
      // Deciding on a slot without data counts as a cancel, so only a slot with data reaches the
      // load.
      if (result == -2 || !detail->exist()) {
        playSe(owner.se.cancel);
        state = State::TITLE;
      } else {
        playSe(owner.se.decide);
        state = State::FADEOUT_FOR_CONTINUE;
        selectedSaveIndex = result;
      }
      list->Hide();
      detail->Hide();
      break;
    }
    case State::FADEOUT_FOR_CONTINUE:
      // The slot index is read when the lambda runs, at the end of the fade. DoLoad's answer
      // decides between the map and a return to the menu.
      fadeOutThen([this] { return owner.DoLoad(selectedSaveIndex); });
      break;
    case State::FADEOUT_FOR_NEWGAME:
      // A reset reports no failure here, so the answer is always true and the map follows.
      fadeOutThen([this] {
        owner.DoReset(true, true);
        return true;
      });
      break;
    case State::CONFIG: {
      const int result = config->result();
      if (result == -1) break;
      if (result == Engine::ConfigWindow::RESTORE_DEFAULTS_ROW) {
        playSe(owner.se.item);
        config->RestoreDefaults();
        // Clearing the result keeps the same decision from being handled again on the next update.
        config->setResult(-1);
      } else if (result == -2) {
        // Leaving the window applies the settings too; a cancel here does not discard them.
        config->Apply();
        state = State::TITLE;
        playSe(owner.se.cancel);
        config->Hide();
      } else {
        // Each decided change applies at once; the window stays open.
        config->setResult(-1);
        config->Apply();
      }
      break;
    }
  }
}

// At a step of 1 and from an alpha of 0, update 25 reaches 200 and turns the loading text on, and
// update 32 reaches 256 and calls start.
void TitleScene::fadeOutThen(const std::function<bool()>& start) {
  screenAlpha += 8 * GameMain::getRelativeParam60FPS();
  // The flag is set only at the end of an update, so the loading text has been drawn at
  // least once before the blocking load or reset begins.
  if (screenAlpha >= 255 && isVisibleLoadingText) {
    screenAlpha = 255;
    if (start()) {
      owner.ChangeScene(GameMain::Scenes::MAP);
    } else {
      // A slot that could not be read: back to the menu, which fades in again.
      playSe(owner.se.cancel);
      // The alpha is 255 at this point, so the fade-in begins from full black. Its first update
      // also clears the loading text.
      state = State::FADEIN;
      return;
    }
  }
  if (screenAlpha >= 200) isVisibleLoadingText = true;
}

// Works in a fixed order: tap, cursor keys, then decision. The decision therefore applies to the
// item that is current after any movement in the same update.
void TitleScene::UpdateInput() {
  using KS = Input::KeyStates;
  KS prev = KS::NONE, next = KS::NONE;
  switch (title->selectItemSortOrientation) {
    case Orientation::Vertical:
    case Orientation::DiagonalRightUp:
    case Orientation::DiagonalRightDown:
      prev = KS::UP, next = KS::DOWN;
      break;
    case Orientation::Horizontal:
      prev = KS::LEFT, next = KS::RIGHT;
      break;
  }
  // NONE would test true: an orientation without keys has none.
  const bool prevOn = prev != KS::NONE && Input::KeyTest(Input::StateType::REPEAT, prev);
  const bool nextOn = next != KS::NONE && Input::KeyTest(Input::StateType::REPEAT, next);

  bool tapDecided = false;
  if (Input::IsPrimaryPointerDown()) {
    const VantorMath::Vector2 tp = InputCore::getTouchPos(0);
    const std::vector<VantorMath::Vector2> pos = titleDrawer.getSelectItemPos();
    const std::vector<VantorMath::Vector2> size = titleDrawer.getSelectItemSize();
    for (size_t n = 0; n < pos.size() && n < size.size(); ++n) {
      const float x = pos[n].x, y = pos[n].y, w = size[n].x, h = size[n].y, i = static_cast<float>(n);
      float l = 0, r = 0, t = 0, b = 0;
      // The anchor point shifts with the index over three items. With Vertical, y = 300 and h =
      // 40, the boxes span 300 to 340, 280 to 320 and 260 to 300. The diagonals shift sideways as
      // well: for x = 500 and w = 100, DiagonalRightUp puts item 0 at 400 to 500 and item 2 at 500
      // to 600, and DiagonalRightDown does the reverse.
      switch (title->selectItemSortOrientation) {
        case Orientation::Vertical:
          l = x - w / 2, r = x + w / 2, t = y - h * i / 2, b = y + h * (2 - i) / 2;
          break;
        case Orientation::Horizontal:
          l = x, r = x + w, t = y - h / 2, b = y + h / 2;
          break;
        case Orientation::DiagonalRightUp:
          l = x - w * (2 - i) / 2, r = x + w * i / 2, t = y - h * i / 2, b = y + h * (2 - i) / 2;
          break;
        case Orientation::DiagonalRightDown:
          l = x - w * i / 2, r = x + w * (2 - i) / 2, t = y - h * i / 2, b = y + h * (2 - i) / 2;
          break;
        default:
          continue;
      }
      // Each bound truncated; a point on a bound is no hit.
      const auto left = static_cast<int>(l), right = static_cast<int>(r);
      const auto top = static_cast<int>(t), bottom = static_cast<int>(b);
      if (!(left < tp.x && tp.x < right && top < tp.y && tp.y < bottom)) continue;
      // The position in the drawer's lists is used as the Kind value, so the two orders must
      // agree. A tap on the current item decides it; a tap on another only selects it.
      if (static_cast<int>(n) == static_cast<int>(titleDrawer.CurrentSelectItemKind()))
        tapDecided = true;
      else
        playSe(owner.se.select);
      // A tap on another item moves the cursor without restarting its animation.
      titleDrawer.SetSelectItem(static_cast<Kind>(n));
    }
  }

  if (prevOn) titleDrawer.MoveCursorPrevItem();
  // With both directions held, both moves are made but the sound plays once.
  if (nextOn) {
    titleDrawer.MoveCursorNextItem();
    titleDrawer.ResetCursorAnimation();
    playSe(owner.se.select);
  } else if (prevOn) {
    titleDrawer.ResetCursorAnimation();
    playSe(owner.se.select);
  }

  if (!tapDecided && !Input::KeyTest(Input::StateType::TRIGGER, KS::DECIDE)) return;
  // A disabled item, such as Continue without saves, gives the cancel sound and leaves the state
  // alone.
  if (!titleDrawer.IsEnableCurrentSelectItem()) {
    playSe(owner.se.cancel);
    return;
  }
  playSe(owner.se.decide);
  switch (titleDrawer.CurrentSelectItemKind()) {
    case Kind::Option:
      showConfig();
      break;
    case Kind::Continue:
      showLoadMenu();
      break;
    case Kind::NewGame:
      // TITLE is entered only with the cover at 0, so this fade starts from a fully visible
      // screen.
      state = State::FADEOUT_FOR_NEWGAME;
      break;
  }
}

void TitleScene::Draw() {
  titleDrawer.Draw(Graphics::ScreenWidth(), Graphics::ScreenHeight(),
                   state == State::TITLE || state == State::FADEOUT_FOR_CONTINUE);
  list->Draw();
  detail->Draw();
  config->Draw();
  // The cover goes over the menu and the windows but under the loading text, which would otherwise
  // be hidden at full black.
  Graphics::DrawFillRect(0, 0, Graphics::ViewportWidth(), Graphics::ViewportHeight(), 0, 0, 0,
                         static_cast<uint8_t>(static_cast<int>(screenAlpha)), 1);
  if (isVisibleLoadingText) owner.DrawLoadingText();
  if (VantorVr::Func::IsReady()) Engine::VrDrawer::DrawSimple(GameMain::getScreenAspect());
}

GameMain::SceneMakers frameSceneMakers(TitleScene::WindowMakers windows) {
  GameMain::SceneMakers makers;
  makers.logo = [](GameMain& owner) { return std::make_unique<LogoScene>(owner); };
  // The makers are captured by value, so this function can build a title scene again long after
  // the caller's copy is gone.
  makers.title = [windows](GameMain& owner, Common::Catalog& catalog) {
    return std::make_unique<TitleScene>(owner, catalog, windows);
  };
  return makers;
}

}  // namespace Orvel::Title
