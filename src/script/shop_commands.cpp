/*
 * Runs the SHOP and INN script lines as waits that outlast the call that starts them. Each
 * function reads its attributes, opens its window through the scene and returns, leaving a waiter
 * that is polled until it answers false. The control lock is given back by a clean-up action
 * registered before the waiter is set, so a normal end and a stopped runner share one path. The
 * inn's waiter is also a small state machine, whose state the clean-up action shares.
 */
#include "script/shop_commands.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/game_settings.h"
#include "data/item.h"
#include "data/party.h"
#include "field/map_scene.h"
#include "script/script_runner.h"
#include "services/audio.h"
#include "ui/choices_window.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Engine::Audio;

// A window position given after the prices is coded from this value up.
constexpr std::int32_t POSITION_CODE = 0x7F000000;
// Length of the inn's fade to black, of its fade back, and of the dark pause between them when no
// jingle plays.
constexpr float INN_FADE_FRAMES = 60;

// Null when the catalog, the settings or the glossary is absent; FuncInn then puts empty strings
// in place of the words.
const Common::Rom::GameSettings::Glossary* glossaryOf(const ScriptRunner& r) {
  Common::Catalog* catalog = r.catalog();
  const Common::Rom::GameSettings* gs = catalog ? catalog->getGameSettings() : nullptr;
  return gs ? gs->glossary.get() : nullptr;
}

}  // namespace

void ScriptRunner::FuncShop() {
  if (!owner || !curCommand) return;
  Field::MapScene* scene = owner;
  // True ends the command here, before the control lock is counted or a window opened, so there is
  // nothing to undo.
  if (ScriptMutexLock(scene->excludedScript)) return;
  const Line l(*curCommand);
  const auto n = static_cast<std::int64_t>(l.count());
  scene->LockControl(-1, "");

  // Goods, then one price per good while attributes are left, then the position code.
  const std::int64_t count = std::clamp<std::int64_t>(l.Int(0), 0, std::max<std::int64_t>(0, n - 1));
  std::vector<const Common::Rom::Item*> goods;
  Common::Catalog* cat = catalog();
  // The clamp keeps the index inside the line: with 4 attributes and a claim of 9 goods, only
  // attributes 1 to 3 are read. An id that finds no item is skipped.
  for (std::int64_t i = 1; i <= count; ++i)
    if (const auto* item = cat ? cat->getItemFromGuid<Common::Rom::Item>(l.Guid(static_cast<std::size_t>(i))) : nullptr)
      goods.push_back(item);
  auto next = static_cast<std::size_t>(count + 1);
  std::vector<int> prices;
  // One price is pushed per entry of goods, either from the line or the item's own, so both lists
  // reach ShowShop with equal length.
  for (const Common::Rom::Item* item : goods) {
    // A value in the position range is the position, never a price: a line that gives fewer
    // prices than goods still opens where it says.
    if (next < l.count() && l.Int(next) < POSITION_CODE)
      prices.push_back(l.Int(next++));
    else
      prices.push_back(item->price);
  }
  int position = UI::ChoicesWindow::SELECTION_POS_CENTER;
  // Two goods followed by 50 and POSITION_CODE + 2: the first costs 50, the second keeps its item
  // price, next still points at the code, and position becomes 2.
  if (next < l.count() && l.Int(next) >= POSITION_CODE) position = l.Int(next) - POSITION_CODE;
  UI::ChoicesWindow::nextPosition = position;
  UI::ChoicesWindow::topMarginForMoneyWindow = true;
  scene->ShowShop(goods, prices);

  // The lock count comes back through a clean-up action, so a runner stopped while the shop
  // is open (a map transfer from a parallel script, a revival) gives it back too.
  Finalizer cleanUp = makeFinalizer([scene] { scene->UnlockControl(-1, ""); });
  addFinalizer(cleanUp);
  // True means poll again. Once the shop has closed, a false result takes the ELSE branch, then
  // the control lock and the mutex are given back.
  waiter = [this, scene, cleanUp] {
    if (scene->IsShopVisible()) return true;
    if (!scene->GetShopResult()) BranchToElse();
    executeFinalizer(cleanUp);
    ScriptMutexUnlock(scene->excludedScript);
    return false;
  };
}

void ScriptRunner::FuncInn() {
  if (!owner || !curCommand) return;
  Field::MapScene* scene = owner;
  if (ScriptMutexLock(scene->excludedScript)) return;
  const Line l(*curCommand);
  const int price = l.Int(0);
  const bool poison = l.Int(1) > 0;
  const bool revive = l.Int(2) > 0;
  // Unlike the shop's, this position is stored as it is, without POSITION_CODE, because its place
  // in the line is fixed.
  const int position = l.count() >= 4 ? l.Int(3) : UI::ChoicesWindow::SELECTION_POS_CENTER;

  const Common::Rom::GameSettings::Glossary* glossary = glossaryOf(*this);
  const std::string money = glossary ? glossary->moneyName : "";
  UI::ChoicesWindow::nextPosition = position;
  UI::ChoicesWindow::topMarginForMoneyWindow = true;
  scene->ShowChoices(
      {(glossary ? glossary->innOK : "") + " : " + std::to_string(price) + money, glossary ? glossary->innCancel : ""});
  scene->ShowMoneyWindow(true);
  scene->LockControl(-1, "");

  struct Stay {
    int phase = 0;
    float frame = 0;
    xna::Color tint{0, 0, 0, 0};
    bool tinted = false;  // the inn has set the screen's tint
    bool jingle = false;
    Engine::AudioCore::SoundRef kept;  // the music the jingle detached, until swapped back
  };
  // Shared by the waiter and the clean-up action, so that a runner stopped mid-stay is cleaned up
  // from the state the last poll left.
  auto stay = std::make_shared<Stay>();
  // The clean-up action gives the lock count back and, for a runner stopped mid-stay, clears
  // the tint and brings the detached music back.
  Finalizer cleanUp = makeFinalizer([scene, stay] {
    scene->UnlockControl(-1, "");
    if (stay->tinted) scene->screenColor = xna::Color(0, 0, 0, 0);
    stay->tinted = false;
    if (stay->kept) Audio::SwapBgm(stay->kept);
    stay->kept.reset();
  });
  addFinalizer(cleanUp);

  // The increment after the switch still runs in the poll that changes phase, so with a step of 1
  // the first fade starts at frame 1, alpha 4.
  const auto go = [stay](int phase) {
    stay->phase = phase;
    stay->frame = 0;
  };
  waiter = [this, scene, stay, cleanUp, go, price, poison, revive] {
    Stay& s = *stay;
    const auto paint = [&](std::uint8_t alpha) {
      s.tint.A = alpha;
      s.tinted = true;
      scene->screenColor = s.tint;
    };
    // Phases: 0 waits for the choice, 1 darkens, 2 recovers the party and holds the dark, 3
    // brightens, 4 ends. A refused or unpaid stay jumps from 0 to 4.
    switch (s.phase) {
      case 0: {
        const int result = scene->GetChoicesResult();
        if (result == UI::ChoicesWindow::CHOICES_SELECTING) break;
        scene->ShowMoneyWindow(false);
        Common::GameData::Party* p = party();
        const Common::Rom::GameSettings::Glossary* glossary = glossaryOf(*this);
        if (result == 0 && p && p->GetMoney() >= price) {
          p->AddMoney(-price);
          go(1);
          Common::Catalog* cat = catalog();
          const Common::Rom::GameSettings* gs = cat ? cat->getGameSettings() : nullptr;
          if (const auto* jingle = gs ? cat->getItemFromGuid<Common::Rom::Bgm>(gs->innJingle) : nullptr) {
            // The current music has to be detached before PlayBgm starts the jingle, or there
            // would be nothing to swap back in phase 2.
            s.kept = Audio::GetNowBgm(true);
            Audio::PlayBgm(jingle, 1, 1);
            s.jingle = true;
          }
        } else {
          // Choice 0 in this branch means the player accepted but the money was short or there is
          // no party; a cancel shows no message.
          if (result == 0)
            scene->PushMessage(glossary ? glossary->notEnoughMoney : "", 1, Field::MessageWindow::WindowType::MESSAGE);
          go(4);
          BranchToElse();
        }
        break;
      }
      case 1:
        if (s.frame >= INN_FADE_FRAMES) {
          paint(255);
          go(2);
        } else {
          // Frame 30 of 60 gives 127.5, truncated to alpha 127; the branch above sets the exact
          // 255 at the end.
          paint(static_cast<std::uint8_t>(s.frame / INN_FADE_FRAMES * 255));
        }
        break;
      case 2:
        fullRecovery(poison, revive);
        paint(255);
        // With a jingle the dark lasts until the music stops, whatever its length; frames count
        // only without one.
        if (s.jingle) {
          if (!Audio::IsBgmPlaying()) {
            Audio::SwapBgm(s.kept);
            // Dropping the reference keeps the clean-up action from swapping the same music in a
            // second time.
            s.kept.reset();
            go(3);
          }
        } else if (s.frame >= INN_FADE_FRAMES) {
          go(3);
        }
        break;
      case 3:
        if (s.frame >= INN_FADE_FRAMES) {
          paint(0);
          // The tint is already cleared, so the clean-up action must leave screenColor alone.
          s.tinted = false;
          go(4);
        } else {
          paint(static_cast<std::uint8_t>((1 - s.frame / INN_FADE_FRAMES) * 255));
        }
        break;
      default:
        ScriptMutexUnlock(scene->excludedScript);
        executeFinalizer(cleanUp);
        return false;
    }
    s.frame += Engine::GameMain::getRelativeParam60FPS();
    return true;
  };
}

void addShopCommands(CommandTable& t) {
  t.set(Kind::SHOP, [](ScriptRunner& r, const Command&) { r.FuncShop(); });
  t.set(Kind::INN, [](ScriptRunner& r, const Command&) { r.FuncInn(); });
}

}  // namespace Orvel::Script
