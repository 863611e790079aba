/*
 * Shows two-sided dialogues with portraits, and captions (telops), through the scene's sprite
 * slots and message queue. Both commands enter through the scene's excludedScript mutex and end in
 * a waiter that frees it. A dialogue leaves its portraits up and records its runner in the scene,
 * and hideDialogueCharacters later fades them for that runner alone. A long caption is first
 * measured over several polls; then FuncTelopImpl places the sprites and steps through scrolling
 * or waiting for the player, fading and hiding.
 */
#include "script/dialogue_commands.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/common_window.h"
#include "app/game_main.h"
#include "data/catalog.h"
#include "data/picture_resources.h"
#include "data/utf8.h"
#include "field/map_scene.h"
#include "script/script_runner.h"
#include "script/sprite_manager.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using WindowType = Field::MessageWindow::WindowType;
using Color = xna::Color;

constexpr float PORTRAIT_MOVE_FRAMES = 15;
constexpr float CAPTION_FADE_FRAMES = 20;
// A caption longer than this is measured in pieces of it, one piece a poll.
constexpr std::size_t CAPTION_PIECE = 1024;

const Color WHITE{255, 255, 255, 255};
const Color CLEAR{0, 0, 0, 0};
const Color LISTENING{191, 191, 191, 255};

// One side's portrait: its slot and where it stands speaking and listening (gone is the
// listening place, transparent).
struct Side {
  int slot;
  int speakX, speakY;
  int listenX, listenY;
};
// The listening place is 20 pixels further out and 20 lower than the speaking one, so a change of
// speaker makes the portraits step forward and back.
constexpr std::array<Side, 2> SIDES{{
    {SpriteManager::DIALOGUE_SPRITE_A, 180, 272, 160, 292},
    {SpriteManager::DIALOGUE_SPRITE_B, 780, 272, 800, 292},
}};

// The text split into pieces of at most CAPTION_PIECE whole characters.
std::vector<std::string> captionPieces(const std::string& text) {
  // Cutting at decoded lengths keeps multi-byte characters whole. 2500 characters give pieces of
  // 1024, 1024 and 452; an empty text gives none.
  std::vector<std::string> pieces;
  std::size_t start = 0, chars = 0, i = 0;
  while (i < text.size()) {
    i += Common::decodeUtf8At(text, i).length;
    if (++chars == CAPTION_PIECE) {
      pieces.push_back(text.substr(start, i - start));
      start = i;
      chars = 0;
    }
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace

void ScriptRunner::FuncDialogue() {
  if (!owner || !curCommand) return;
  const Line l(*curCommand);
  if (l.count() < 8) return;
  Field::MapScene* scene = owner;
  if (ScriptMutexLock(scene->excludedScript)) return;
  if (SpriteManager* sm = SpriteManager::of(scene)) {
    const bool mirrorOwn = l.count() == 10;
    // Attributes 8 and 9 count only on a line of exactly ten; otherwise the left portrait is
    // unmirrored and the right one mirrored.
    const std::array<bool, 2> mirrored{mirrorOwn && l.Bool(8), mirrorOwn ? l.Bool(9) : true};
    const bool rightSpeaks = l.Int(7) != 0;
    for (std::size_t i = 0; i < SIDES.size(); ++i) {
      const Side& side = SIDES[i];
      // The sides' pictures are attributes 3 and 5, their types 4 and 6.
      const Common::Guid guid = l.Guid(3 + 2 * i);
      if (guid.isEmpty()) {
        // The current scale is passed back in, so a mirrored portrait does not flip while it
        // fades.
        int zx = 0, zy = 0;
        sm->GetScale(side.slot, zx, zy);
        sm->Move(side.slot, zx, zy, PORTRAIT_MOVE_FRAMES, CLEAR, side.listenX, side.listenY);
        continue;
      }
      const int zoomX = mirrored[i] ? -100 : 100;
      const int type = l.Int(4 + 2 * i);
      const bool other = sm->GetImageGuid(side.slot) != guid;
      // A visible portrait is swapped in its present colour, with no new position given. A hidden
      // slot with another picture starts transparent at the listening place and fades in; a hidden
      // slot that already holds this picture starts at the speaking place in full colour.
      if (sm->isVisible(side.slot)) {
        sm->ShowPicture(side.slot, guid, zoomX, 100, sm->GetColor(side.slot), type, true);
      } else if (other) {
        sm->ShowPicture(side.slot, guid, zoomX, 100, CLEAR, type, side.listenX, side.listenY, true);
      } else {
        sm->ShowPicture(side.slot, guid, zoomX, 100, WHITE, type, side.speakX, side.speakY, true);
      }
      const bool speaks = (i == 1) == rightSpeaks;
      if (speaks)
        sm->Move(side.slot, zoomX, 100, PORTRAIT_MOVE_FRAMES, WHITE, side.speakX, side.speakY);
      else
        sm->Move(side.slot, zoomX, 100, PORTRAIT_MOVE_FRAMES, LISTENING, side.listenX, side.listenY);
    }
  }
  const int id = scene->PushMessage(l.String(0), l.Int(1), WindowType::DIALOGUE);
  waiter = [this, scene, id] {
    // The script waits while the message is queued. The runner is recorded before the mutex is
    // freed, so the next holder finds whose portraits are up.
    if (scene->IsQueuedMessage(id)) return true;
    scene->dialoguePushedRunner = shared_from_this();
    ScriptMutexUnlock(scene->excludedScript);
    return false;
  };
}

void ScriptRunner::hideDialogueCharacters() {
  // The record is cleared at once, so a second call or another runner's call does nothing.
  if (!owner || owner->dialoguePushedRunner.get() != this) return;
  owner->dialoguePushedRunner = nullptr;
  SpriteManager* sm = SpriteManager::of(owner);
  if (!sm) return;
  for (const Side& side : SIDES) {
    int zx = 0, zy = 0;
    sm->GetScale(side.slot, zx, zy);
    sm->Move(side.slot, zx, zy, PORTRAIT_MOVE_FRAMES, CLEAR, side.listenX, side.listenY);
  }
}

void ScriptRunner::FuncTelop() {
  if (!owner || !curCommand) return;
  const Line l(*curCommand);
  Field::MapScene* scene = owner;
  if (ScriptMutexLock(scene->excludedScript)) return;
  const std::string text = l.String(0);
  std::vector<std::string> pieces = captionPieces(text);
  if (pieces.size() <= 1) {
    FuncTelopImpl(text, *curCommand);
    return;
  }
  // Measuring a long text takes time: one piece a poll; after the last the caption shows and
  // its waiter takes this one's place.
  auto m = std::make_shared<std::vector<std::string>>(std::move(pieces));
  auto next = std::make_shared<std::size_t>(0);
  // The waiter keeps a pointer, so the command must stay alive until the measuring is over.
  const Command* line = curCommand;
  waiter = [this, m, next, text, line] {
    Engine::GameMain* g = game();
    const std::shared_ptr<Engine::CommonWindow::ParamSet> set = g ? g->getMenuParamSet() : nullptr;
    if (set && set->textDrawer) set->textDrawer->MeasureString((*m)[*next]);
    // With three pieces the first two polls return here and the third shows the caption.
    if (++*next < m->size()) return true;
    // Installing the caption's waiter ends this closure: only locals are used from here.
    ScriptRunner* self = this;
    const std::string caption = text;
    const Command& cmd = *line;
    self->FuncTelopImpl(caption, cmd);
    // True, because the waiter now installed is the caption's and still has to be polled.
    return true;
  };
}

void ScriptRunner::FuncTelopImpl(const std::string& msg, const Command& cmd) {
  if (!owner) return;
  using Engine::Graphics;
  using Engine::Input;
  Field::MapScene* scene = owner;
  const Line l(cmd);
  SpriteManager* sm = SpriteManager::of(scene);
  constexpr int BG = SpriteManager::TELOP_SPRITE_BG;
  constexpr int TEXT = SpriteManager::TELOP_SPRITE_TEXT;
  const int w = Graphics::ScreenWidth();
  const int h = Graphics::ScreenHeight();
  const int kind = l.Int(1);
  const Common::Guid picture = kind == 1 ? l.Guid(2) : Common::Guid();
  Common::Catalog* cat = catalog();
  const bool hasPicture = kind == 1 && cat && cat->getItemFromGuid<Common::Resource::Sprite>(picture) != nullptr;
  // 0 the dark band, 1 the picture, -1 no background.
  const int background = kind == 0 ? 0 : hasPicture ? 1 : -1;
  // The picture's GUID takes attribute 2 when kind is 1, which moves the scroll flag to 3.
  const bool scroll = (kind == 1 ? l.Int(3) : l.Int(2)) == 1;

  int th = 20;
  if (sm) {
    sm->ShowText(TEXT, msg, 100, scroll ? WHITE : CLEAR, w / 2, h / 2, 2);
    int sx = 0, sy = 0;
    sm->GetSpSize(TEXT, sx, sy);
    th = sy + 20;
    if (scroll) {
      // Starts just below the screen and ends just above it, at half a pixel a frame. With h = 544
      // and a text 80 high, th is 100: from 594 to -50 are 644 pixels in 2 * 644 = 1288 frames.
      sm->SetPosition(TEXT, w / 2, h + th / 2);
      sm->Move(TEXT, 100, static_cast<float>(2 * (h + th)), WHITE, w / 2, -th / 2);
    } else {
      sm->Move(TEXT, 100, CAPTION_FADE_FRAMES, WHITE);
    }
    if (background == 1) {
      sm->ShowPicture(BG, picture, 100, CLEAR, -1, w / 2, h / 2, true);
      sm->Move(BG, 100, CAPTION_FADE_FRAMES, WHITE);
    } else if (background == 0) {
      // Full screen while scrolling; a band as high as the text when still.
      const int bandY = scroll ? h * 100 : th * 100;
      sm->ShowRect(BG, w * 100, bandY, Color(0, 0, 0, 127), CLEAR, 480, 272);
      sm->Move(BG, w * 100, bandY, CAPTION_FADE_FRAMES, WHITE, w / 2, h / 2);
    }
  }
  if (!scene->excludedScript) scene->excludedScript = shared_from_this();

  // Fades the background out (none: nothing to wait for).
  const auto fadeBackground = [sm, background] {
    if (!sm || background < 0) return;
    int zx = 0, zy = 0;
    sm->GetScale(BG, zx, zy);
    sm->Move(BG, zx, zy, CAPTION_FADE_FRAMES, CLEAR);
  };
  const auto finish = [this, scene, sm, background] {
    if (sm) {
      sm->Hide(BG);
      sm->Hide(TEXT);
      // Only a picture background is unloaded here; the band is just hidden.
      if (background == 1)
        if (SpriteManager::SpriteDef* sp = sm->sprite(BG)) sp->Unload();
    }
    ScriptMutexUnlock(scene->excludedScript);
  };
  auto stage = std::make_shared<int>(0);
  if (scroll) {
    // Stage 0 lasts while the text moves, stage 1 while the background fades; the fade is started
    // once, on the change between them.
    waiter = [sm, stage, fadeBackground, finish] {
      if (*stage == 0) {
        if (sm && sm->isMoving(TEXT)) {
          // Decide or dash held: the text runs four times as fast.
          if (Input::KeyTest(Input::StateType::DIRECT, Input::KeyStates::DECIDE) ||
              Input::KeyTest(Input::StateType::DIRECT, Input::KeyStates::DASH))
            for (int i = 0; i < 3; ++i) sm->Update(TEXT);
          return true;
        }
        fadeBackground();
        *stage = 1;
      }
      if (sm && sm->isMoving(BG)) return true;
      finish();
      return false;
    };
    return;
  }
  // Still: the player dismisses the caption like a message.
  const int id = scene->PushMessage("", 2, WindowType::NONE);
  // The stages fall through, so one poll can pass several. The message must be dismissed and the
  // fade-in finished before the fade-out begins. The last check watches the text alone: the
  // background fades over the same number of frames.
  waiter = [sm, scene, id, stage, fadeBackground, finish] {
    if (*stage == 0) {
      if (scene->IsQueuedMessage(id)) return true;
      *stage = 1;
    }
    if (*stage == 1) {
      if (sm && sm->isMoving(TEXT)) return true;
      if (sm) sm->Move(TEXT, 100, CAPTION_FADE_FRAMES, CLEAR);
      fadeBackground();
      *stage = 2;
    }
    if (sm && sm->isMoving(TEXT)) return true;
    finish();
    return false;
  };
}

void addDialogueCommands(CommandTable& t) {
  t.set(Kind::DIALOGUE, [](ScriptRunner& r, const Command&) { r.FuncDialogue(); });
  t.set(Kind::TELOP, [](ScriptRunner& r, const Command&) { r.FuncTelop(); });
}

}  // namespace Orvel::Script
