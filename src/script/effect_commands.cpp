#include "script/effect_commands.h"

#include <memory>

#include "app/game_main.h"
#include "data/catalog.h"
#include "data/effect.h"
#include "field/map_character.h"
#include "script/script_runner.h"
#include "services/effect_drawer.h"
#include "services/graphics.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using Target = Command::EffectTarget;
using Effect = Common::Rom::Effect;
using PosType = Field::MapScene::EffectPosType;

std::shared_ptr<Engine::EffectDrawer> startDrawer(std::shared_ptr<Engine::EffectDrawer> drawer, const Effect* rom,
                                                  const Common::Catalog& catalog) {
  if (!drawer) {
    drawer = std::make_shared<Engine::EffectDrawer>();
    drawer->load(rom, catalog);
  }
  drawer->initialize();
  drawer->update(true, -1);
  return drawer;
}

// The screen point of chr with its colour taken from the drawer's target flash.
void onCharacter(Field::MapScene& scene, Field::MapCharacter& chr, Engine::EffectDrawer& drawer, PosType point,
                 bool heroSymbol, int& x, int& y) {
  scene.GetCharacterScreenPos(&chr, x, y, point);
  const xna::Color c = drawer.getNowTargetColor();
  if (heroSymbol) chr.mapHeroSymbol = true;
  chr.useOverrideColor = true;
  chr.ChangeColor(c.R, c.G, c.B, c.A);
  scene.SetEffectColor(&chr, c);
}

}  // namespace

void ScriptRunner::FuncEffect() {
  if (!curCommand || !owner) return;
  const Line l(*curCommand);
  Target target = static_cast<Target>(l.Int(0));
  const int sprite = l.Int(1);
  const std::size_t k = target == Target::SPRITE ? 2 : 1;
  Common::Catalog* cat = catalog();
  const Effect* rom = cat && !l.Guid(k).isEmpty() ? cat->getItemFromGuid<Effect>(l.Guid(k)) : nullptr;
  if (!rom) return;
  const bool sync = l.count() > k + 1 ? l.Bool(k + 1) : true;

  std::shared_ptr<Engine::EffectDrawer> drawer;
  if (sync) {
    // Consecutive effects of the same record reuse the drawer without loading it again.
    if (efDrawer && efDrawer->rom != rom) unloadBattleEffect();
    efDrawer = startDrawer(efDrawer, rom, *cat);
    drawer = efDrawer;
  } else {
    drawer = startDrawer(nullptr, rom, *cat);
  }
  if (rom->origPos == Effect::OrigPos::ORIG_SCREEN) target = Target::SCREEN;
  const PosType point = rom->origPos == Effect::OrigPos::ORIG_FOOT ? PosType::Ground : PosType::Body;

  // A synchronous drawer stays with the runner; one of its own is let go at the end.
  const Finalizer done = makeFinalizer([drawer, sync] {
    if (!sync) drawer->finalize();
  });
  addFinalizer(done);

  std::shared_ptr<Field::MapCharacter> self = mapChr && mapChr->isCommonEvent ? followChr : mapChr;
  startRoutine(
      [drawer, done, target, sprite, point, self](ScriptRunner& r) {
        Field::MapScene* scene = r.owner;
        if (!scene) return false;
        const bool inBattle = r.battleEvents() != nullptr;
        // The end: the target's own colour back, the clean-up action, and the drawer kept to
        // the end of the frame, whose drawing may still use the entry queued this poll.
        const auto finish = [&] {
          switch (target) {
            case Target::SPRITE:
              scene->SetEffectTargetColor(sprite, xna::Color::White);
              break;
            case Target::HERO:
              if (scene->GetHero()) scene->GetHero()->useOverrideColor = false;
              break;
            case Target::THIS_EVENT:
              // A battle event's host keeps its actors' colours itself.
              if (self && !inBattle) {
                self->mapHeroSymbol = false;
                self->useOverrideColor = false;
              }
              break;
            default:
              break;
          }
          r.executeFinalizer(done);
          if (Engine::GameMain* g = r.game()) g->pushTask([drawer] { return false; });
          return false;
        };
        // Released by its clean-up action (the script was stopped): nothing more to play.
        if (!drawer->rom) return finish();
        const bool ended = drawer->isEndPlaying;
        drawer->update(true, -1);
        int x = 0, y = 0;
        const auto offTarget = [&] {
          // With no character to play on: the screen's centre in a battle, off screen on
          // the field.
          if (inBattle) {
            x = Engine::Graphics::ViewportWidth() / 2;
            y = Engine::Graphics::ViewportHeight() / 2;
          } else {
            x = 10000;
          }
        };
        Field::MapCharacter* hero = nullptr;
        switch (target) {
          case Target::THIS_EVENT:
            if (self)
              onCharacter(*scene, *self, *drawer, point, true, x, y);
            else
              offTarget();
            break;
          case Target::HERO:
            hero = scene->GetHeroForBattle(nullptr);
            if (hero)
              onCharacter(*scene, *hero, *drawer, point, false, x, y);
            else
              offTarget();
            break;
          case Target::SPRITE:
            scene->SetEffectTargetColor(sprite, drawer->getNowTargetColor());
            // A sprite that is not shown ends the effect at its first frame.
            if (!scene->GetSpritePos(sprite, x, y)) return finish();
            break;
          case Target::SCREEN:
          default:
            x = Engine::Graphics::ViewportWidth() / 2;
            y = Engine::Graphics::ViewportHeight() / 2;
            break;
        }
        scene->PushEffectDrawEntry(drawer.get(), x, y);
        if (!ended) return true;
        return finish();
      },
      !sync);
}

void ScriptRunner::unloadBattleEffect() {
  if (!efDrawer) return;
  std::shared_ptr<Engine::EffectDrawer> drawer = std::move(efDrawer);
  efDrawer = nullptr;
  Engine::GameMain* g = game();
  if (!g) {
    drawer->finalize();
    return;
  }
  // Kept a while: the next effect of the same script often plays the same record again.
  auto waited = std::make_shared<float>(0.0f);
  g->pushTask([drawer, waited] {
    *waited += Engine::GameMain::sLastElapsed;
    if (*waited < 10.0f) return true;
    drawer->finalize();
    return false;
  });
}

void addEffectCommands(CommandTable& t) {
  for (Kind k : {Kind::EFFECT, Kind::EMOTE}) t.set(k, [](ScriptRunner& r, const Command&) { r.FuncEffect(); });
}

}  // namespace Orvel::Script
