// The field scene's fades, battle mode, game over and revivals, its random numbers, and
// their part of the state report.
#include <algorithm>
#include <cstdint>

#include "app/game_main.h"
#include "data/bgm.h"
#include "data/catalog.h"
#include "data/float_to_int.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/json_writer.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "services/audio.h"
#include "services/graphics.h"
#include "services/input.h"

namespace Orvel::Field {

using Common::Guid;
using Result = BattleSequenceManager::BattleResultState;

namespace {

// Runs the transitions around a fight on the field map. StartBattleMode locks control and fills
// the exclusive slot, and EndBattleMode undoes this or hands over to the game over or a revival,
// as the battle result says. Fades advance once per RunFade call and fire a one-shot callback when
// they finish. The advanced revival is a chain of such callbacks: fade out, move, fade in, run the
// game over event, then give control back. The party, catalog and settings are reached through the
// owner and may be missing, so they are tested before use.
Common::GameData::Party* partyOf(Engine::GameMain* game) {
  return game && game->data ? game->data->party.get() : nullptr;
}

// Null when a link of the chain from the game to its start settings is missing. The pointer leads
// into the live settings, so a caller that needs the values for longer copies them.
const Common::GameOverSettings* gameOverSettingsOf(Engine::GameMain* game) {
  return game && game->data && game->data->start ? &game->data->start->gameOverSettings : nullptr;
}

// The callback is taken out before it runs, so that it may set a new one (or clear itself).
void invokeOnce(std::function<void()>& callback) {
  std::function<void()> cb = std::move(callback);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly. Doing this
  // before the call keeps a callback set by cb itself from being wiped.
  callback = nullptr;
  if (cb) cb();
}

const char* fadeStatusName(MapScene::FadeStatus s) {
  switch (s) {
    case MapScene::FadeStatus::FadeIn:
      return "FadeIn";
    case MapScene::FadeStatus::FadeOut:
      return "FadeOut";
    case MapScene::FadeStatus::None:
      break;
  }
  return "None";
}

}  // namespace

// ---- fades ----

void MapScene::StartFadeOut() {
  // The alpha is kept, so the screen does not jump before the next RunFade, which then computes it
  // from fadeFrame alone. Callbacks for the end of the fade have to be in place before it
  // finishes.
  fadeFrame = 0;
  screenColor = xna::Color(0, 0, 0, screenColor.A);
  fadeStatus = FadeStatus::FadeOut;
}

void MapScene::StartFadeIn() {
  fadeFrame = 0;
  screenColor = xna::Color(0, 0, 0, screenColor.A);
  fadeStatus = FadeStatus::FadeIn;
}

// The alpha follows the elapsed share of FADE_TIME: halfway, f is 0.5 and both directions give
// 127. From f = 1 the exact end value is set, since a larger f would take the product outside the
// byte's range.
void MapScene::RunFade() {
  const float f = fadeFrame / static_cast<float>(FADE_TIME);
  if (fadeStatus == FadeStatus::FadeIn) {
    screenColor.A = f >= 1 ? 0 : static_cast<std::uint8_t>((1 - f) * 255);
    if (f >= 1) {
      // The status is cleared before the callback runs, because the callback may start the next
      // fade. Clearing it afterwards would cancel that fade at once.
      fadeStatus = FadeStatus::None;
      invokeOnce(EndFadeIn);
    }
  } else if (fadeStatus == FadeStatus::FadeOut) {
    screenColor.A = f >= 1 ? 255 : static_cast<std::uint8_t>(f * 255);
    if (f >= 1) {
      fadeStatus = FadeStatus::None;
      invokeOnce(EndFadeOut);
    }
  }
  // The counter also runs while no fade is active, which does no harm as both start methods set it
  // to 0. A fade started by a callback above already gets this step.
  fadeFrame += Engine::GameMain::getRelativeParam60FPS();
}

// ---- battle mode ----

void MapScene::StartBattleMode(RunnerPtr sender) {
  // Control stays locked for the whole battle. EndBattleMode releases it for a win, an escape or a
  // continued loss, while the revivals release it themselves.
  LockControl(-1, "");
  if (sender)
    ExclusionAllEvents(std::move(sender), false);
  else
    exclusiveRunner = dummyRunner;
  // Without a sender, dummyRunner holds the exclusive slot, so the slot is taken during a battle
  // that no script started.
  isBattle_ = true;
  if (mapEngine) mapEngine->setCursorVisibility(true, false);
}

void MapScene::EndBattleMode(int) {
  // Cleared first because DoGameOver returns at once while a battle is active, so the
  // Lose_GameOver branch below depends on it.
  isBattle_ = false;
  Common::GameData::Party* party = partyOf(owner);
  if (party)
    for (const auto& hero : party->members) hero->consistency();
  const Result result = battleSequenceManager ? battleSequenceManager->BattleResult() : Result::Standby;
  switch (result) {
    case Result::Win:
      UnlockControl(-1, "");
      ExclusionAllEvents(nullptr, false);
      BattleWin();
      break;
    case Result::Lose_GameOver: {
      // The loop walks its own list of runners, so what Pause does to the registry cannot disturb
      // it. Control is not unlocked on this path.
      const std::vector<RunnerPtr> order = runnerDic.getList();
      for (const RunnerPtr& runner : order) runner->Pause(false);
      DoGameOver();
      // Back to fully transparent, so that ProcGameOver fades the picture in from nothing even on
      // a second game over.
      gameoverColor = xna::Color(0, 0, 0, 0);
      break;
    }
    case Result::Lose_Continue:
      if (party)
        for (const auto& hero : party->members) {
          // A continued loss leaves each member standing with 1 hit point, then shares the
          // escape's release of control and of the exclusive slot.
          hero->hitpoint = 1;
          hero->statusAilments &= ~Common::GameData::Hero::DOWN;
        }
      [[fallthrough]];
    case Result::Escape:
      UnlockControl(-1, "");
      ExclusionAllEvents(nullptr, false);
      break;
    case Result::Lose_Advanced_GameOver:
      if (const Common::GameOverSettings* s = gameOverSettingsOf(owner)) {
        // A copy: the revival outlives this call and the settings may be reloaded.
        const Common::GameOverSettings settings = *s;
        if (settings.gameOverType == Common::GameOverSettings::GameOverType::RIVIVAL)
          procGameOverRivival(settings);
        else if (settings.gameOverType == Common::GameOverSettings::GameOverType::ADVANCED_RIVIVAL)
          procGameOverAdvancedRivival(settings);
      }
      break;
    case Result::Escape_ToTitle:
      // The title is only reserved here, and the lock and the exclusive slot stay as they are.
      reservedScene = Scenes::TITLE;
      break;
    default:
      break;
  }
  // Comes last because BattleWin still asks the manager for money and experience.
  if (battleSequenceManager) battleSequenceManager->ReleaseImageData();
}

// Money is paid even when there is no experience or no catalog. Experience is not divided: with
// 100 points and three standing members each one gets 100, and members that are DOWN get none.
void MapScene::BattleWin() {
  Common::GameData::Party* party = partyOf(owner);
  if (!party || !battleSequenceManager) return;
  const int money = battleSequenceManager->DropMoney();
  if (money > 0) party->AddMoney(money);
  const int exp = battleSequenceManager->GetExp();
  if (exp <= 0 || !owner->catalog) return;
  for (const auto& hero : party->members)
    if ((hero->statusAilments & Common::GameData::Hero::DOWN) == 0) hero->AddExp(exp, *owner->catalog);
}

// The battle setting decides between the game-wide battle music and its own. Null without a
// catalog or a battle setting.
const Common::Rom::Bgm* MapScene::getMapBattleBgm() const {
  Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  if (!catalog || !battleSetting) return nullptr;
  const Common::Rom::GameSettings* gs = catalog->getGameSettings();
  const Guid guid = battleSetting->useDefaultBattleBgm ? (gs ? gs->battleBgm : Guid()) : battleSetting->battleBgm;
  return catalog->getItemFromGuid<Common::Rom::Bgm>(guid);
}

const Common::Rom::Bgs* MapScene::getMapBattleBgs() const {
  Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  if (!catalog || !battleSetting) return nullptr;
  return catalog->getItemFromGuid<Common::Rom::Bgs>(battleSetting->battleBgs);
}

// ---- game over ----

void MapScene::DoGameOver() {
  // A game over asked for during a battle is ignored; EndBattleMode calls this again once the
  // battle flag is down.
  if (isBattle_) return;
  LockControl(-1, "");
  if (hero_) hero_->playMotion("keepdown", 0.4f, false, false);
  Common::Catalog* catalog = owner ? owner->catalog : nullptr;
  const Common::Rom::GameSettings* gs = catalog ? catalog->getGameSettings() : nullptr;
  if (const auto* bgm = gs ? catalog->getItemFromGuid<Common::Rom::Bgm>(gs->gameoverBgm) : nullptr) {
    // The owner was proved non-null by finding bgm. The "Fanfare" task is dropped before the game
    // over music starts; with no such music set, both the task and the current music are left
    // alone.
    owner->clearTask("Fanfare");
    Engine::Audio::PlayBgm(bgm, 1, 1);
  }
  isGameOver = true;
  // A second game over keeps one reference to the image.
  if (gameOverImgId >= 0) Engine::Graphics::UnloadImage(gameOverImgId);
  gameOverImgId = Engine::Graphics::LoadImage("./res/system/gameover.png", 0, 0);
}

// The fade has to complete before the key counts. Going up by 2 from 0, the alpha reaches 254
// after 127 calls and 255 on the 128th, so the decide key is first tested on the 129th.
void MapScene::ProcGameOver() {
  if (gameoverColor.A < 255) {
    // One step per frame, whatever the frame time.
    const auto a = static_cast<std::uint8_t>(std::min(255, gameoverColor.A + 2));
    gameoverColor = xna::Color(a, a, a, a);
    return;
  }
  if (Engine::Input::KeyTest(Engine::Input::StateType::TRIGGER, Engine::Input::KeyStates::DECIDE) && owner)
    owner->ChangeScene(Scenes::TITLE);
}

void MapScene::DrawGameOver() {
  if (gameOverImgId < 0) return;
  using Engine::Graphics;
  // Centres the image: a 1000 wide image on a 1280 wide screen starts at 140. A larger image gets
  // a negative start and is cut equally on both sides.
  const int x = (Graphics::ScreenWidth() - Graphics::GetImageWidth(gameOverImgId)) / 2;
  const int y = (Graphics::ScreenHeight() - Graphics::GetImageHeight(gameOverImgId)) / 2;
  Graphics::DrawImage(gameOverImgId, x, y, gameoverColor, 1);
}

// ---- revival ----

void MapScene::procGameOverRivival(const Common::GameOverSettings& gameOverSettings) {
  // The simple revival stays on the spot: the party is restored and control returns within this
  // same call, with no fade.
  changePartyHpAndMp(gameOverSettings);
  UnlockControl(-1, "");
  ExclusionAllEvents(nullptr, false);
}

void MapScene::procGameOverAdvancedRivival(const Common::GameOverSettings& gameOverSettings) {
  changePartyHpAndMp(gameOverSettings);
  // The links are set before StartFadeOut. MoveMap runs while the screen is fully black, and the
  // event starts only after the new place has faded in.
  EndFadeOut = [this] {
    MoveMap();
    StartFadeIn();
  };
  EndFadeIn = [this] { ExecGameoverEvent(); };
  // A callback that was already waiting for the end of an event is kept and runs first, so
  // installing the revival does not lose it.
  std::function<void()> before = EndExecEvent;
  EndExecEvent = [this, before] {
    // Clearing the callback destroys this closure: only locals are used after it.
    MapScene* self = this;
    const std::function<void()> earlier = before;
    if (earlier) earlier();
    self->EndExecEvent = nullptr;
    self->UnlockControl(-1, "");
    self->ExclusionAllEvents(nullptr, false);
  };
  StartFadeOut();
}

void MapScene::changePartyHpAndMp(const Common::GameOverSettings& s) {
  Common::GameData::Party* party = partyOf(owner);
  // An empty party has no leader to revive.
  if (!party || party->members.empty()) return;
  // Percentages are multiplied in 64 bits so that a large maximum cannot overflow, and the
  // division rounds down: 50 percent of 333 gives 166. Hit points are raised to at least 1, so 30
  // percent of 3 gives 1 rather than 0. A rivivalHp of -1 means exactly 1 hit point, while a
  // rivivalMp of -1 leaves the magic points alone.
  const auto revive = [&s](Common::GameData::Hero& hero) {
    hero.statusAilments &= ~Common::GameData::Hero::DOWN;
    if (s.rivivalHp == -1) {
      hero.hitpoint = 1;
    } else {
      const std::int64_t hp = static_cast<std::int64_t>(s.rivivalHp) * hero.maxHitpoint / 100;
      // std::clamp needs its lower bound not to exceed the upper one, hence the separate case for
      // a maximum below 1 and the std::max for magic points.
      hero.hitpoint = hero.maxHitpoint < 1 ? 1 : static_cast<int>(std::clamp<std::int64_t>(hp, 1, hero.maxHitpoint));
    }
    if (s.rivivalMp != -1) {
      const std::int64_t mp = static_cast<std::int64_t>(s.rivivalMp) * hero.maxMagicpoint / 100;
      hero.magicpoint = static_cast<int>(std::clamp<std::int64_t>(mp, 0, std::max(0, hero.maxMagicpoint)));
    }
  };
  const bool all = s.rivivalType == Common::GameOverSettings::RivivalType::ALL;
  // Unless the type is ALL, the loop stops after index 0, the leader.
  for (size_t i = 0; i < party->members.size() && (i == 0 || all); ++i) revive(*party->members[i]);
}

void MapScene::MoveMap() {
  const Common::GameOverSettings* s = gameOverSettingsOf(owner);
  if (!s) return;
  Common::Catalog* catalog = owner->catalog;
  Common::Rom::Map* target = catalog ? catalog->getItemFromGuid<Common::Rom::Map>(s->mapGuid) : nullptr;
  if (!target) target = map_;
  // Turned before anything else, because resetViewCamera below takes its yaw from the hero's
  // facing and a map change carries that facing over.
  if (hero_) hero_->setDirection(0, false, false);
  if (target && target != map_) {
    // Only a reservation, so the change itself happens later. A target that is missing or is the
    // current map takes the other branch and just moves the hero.
    ReservationChangeMap(target->guId, s->x, s->y);
  } else {
    ExclusionAllEvents(currentScriptRunner, true);
    if (hero_) hero_->setPosition(static_cast<float>(s->x), static_cast<float>(s->y));
  }
  if (cameraControlMode == CameraControlMode::VIEW) resetViewCamera();
}

// ---- random numbers ----

int MapScene::GetRandom(int max, int min) {
  // The result includes min and excludes max: GetRandom(6, 0) gives 0 to 5, and so does
  // GetRandom(0, 6) after the swap. Equal bounds return early, since max - 1 would then lie below
  // min, which the distribution does not allow.
  if (min > max) std::swap(min, max);
  if (min == max) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(rnd);
}

float MapScene::GetRandom(float max, float min) {
  const float lo = std::min(max, min);
  const float hi = std::max(max, min);
  // With 64-bit draws the shift leaves 53 bits, as many as a double holds exactly, so r is at
  // least 0 and below 1. The later rounding to float can still land on hi.
  const double r = static_cast<double>(rnd() >> 11) * 0x1.0p-53;
  return lo + static_cast<float>((hi - lo) * r);
}

// ---- the state report ----

void MapScene::writeBattleState(Common::JsonWriter& json) const {
  // Adds its keys to an object the caller has already opened. A missing engine or battle manager
  // yields empty lists, zeros or Standby, so the set of keys stays the same.
  json.key("battle");
  json.beginObject();
  json.key("active");
  json.boolean(isBattle_);
  json.key("loading");
  json.boolean(isBattleLoading);
  json.key("result");
  json.string(BattleSequenceManager::resultName(battleSequenceManager ? battleSequenceManager->BattleResult()
                                                                      : Result::Standby));
  json.key("monsters");
  json.beginArray();
  if (mapEngine)
    for (const Guid& g : mapEngine->nowEnemies) json.string(g.ToString());
  json.endArray();
  json.endObject();
  json.key("restStep");
  json.integer(mapEngine ? mapEngine->restStep : 0);
  json.key("fade");
  json.beginObject();
  json.key("status");
  json.string(fadeStatusName(fadeStatus));
  json.key("alpha");
  json.integer(screenColor.A);
  json.endObject();
  json.key("screenColor");
  json.beginArray();
  for (int c : {screenColor.R, screenColor.G, screenColor.B, screenColor.A}) json.integer(c);
  json.endArray();
  json.key("gameOver");
  json.boolean(isGameOver);
  json.key("followers");
  json.beginObject();
  json.key("visible");
  json.boolean(mapEngine && mapEngine->visibility());
  json.key("list");
  json.beginArray();
  if (mapEngine)
    for (const MapEngine::Follower& f : mapEngine->followers) {
      json.beginObject();
      const MapCharacter* c = f.mapChr.get();
      json.key("x");
      // The report's y is the map's z, cut to a whole number, as the ground plane is x and z. The
      // "pos" array below has all three axes with the draw offsets added.
      json.integer(c ? Common::truncateToInt32(c->x) : 0);
      json.key("y");
      json.integer(c ? Common::truncateToInt32(c->z) : 0);
      json.key("pos");
      if (c) {
        json.beginArray();
        json.number(c->x + c->offsetX);
        json.number(c->y + c->offsetY);
        json.number(c->z + c->offsetZ);
        json.endArray();
      } else {
        json.null();
      }
      json.key("hidden");
      // A follower without a character counts as hidden. Otherwise only the BY_FOLLOWERS cause is
      // looked at, not the other hide bits.
      json.boolean(!c || (c->hide & MapCharacter::BY_FOLLOWERS) != 0);
      json.key("partyIndex");
      json.integer(f.entry.partyIndex);
      json.key("graphic");
      if (c && c->getGraphic())
        json.string(c->getGraphic()->guId.ToString());
      else
        json.null();
      json.endObject();
    }
  json.endArray();
  json.endObject();
}

}  // namespace Orvel::Field
