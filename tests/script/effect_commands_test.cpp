// The effect commands on the script harness at frame factor 1, with effects of a bare
// timeline (no images): where each poll queues the effect for the scene to draw, the target's
// tint flags while it plays and after, the reused drawer of waited-for effects and its
// delayed release, the drawer of an effect that does not wait released at its end or when the
// script is stopped, and a sprite target that does not exist.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "data/effect.h"
#include "field/stand_ins.h"
#include "services/effect_drawer.h"
#include "services/graphics.h"

namespace script_test {
namespace {

namespace Rom = Common::Rom;
using Target = Command::EffectTarget;
using PosType = MapScene::EffectPosType;

// Sprite 1 stands at (100, 50); every target colour given is kept.
class OneSprite : public Orvel::Field::StandIn::SpriteManager {
 public:
  bool GetSpritePos(int id, int& x, int& y) const override {
    if (id != 1) return false;
    x = 100;
    y = 50;
    return true;
  }
  void SetEffectTargetColor(int index, xna::Color color) override { colors.emplace_back(index, color); }
  std::vector<std::pair<int, xna::Color>> colors;
};

class EffectCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    begin();
    spark = &effect("Spark", Rom::Effect::OrigPos::ORIG_CENTER);
    auto sprites = std::make_unique<OneSprite>();
    oneSprite = sprites.get();
    scene().spManager = std::move(sprites);
  }
  // An effect of keys at frames 0 and 4: a drawer started on it reports its end at the fifth
  // poll, so the routine ends at the sixth.
  Rom::Effect& effect(const std::string& name, Rom::Effect::OrigPos origin) {
    auto rom = std::make_unique<Rom::Effect>();
    rom->guId = Common::Guid::NewGuid();
    rom->name = name;
    rom->origPos = origin;
    rom->getFrameByTiming(0, true)->targetFlash = Rom::Effect::FlashDef{{255, 0, 0, 255, false}};
    rom->getFrameByTiming(4, true);
    rom->numTiming = 2;
    Rom::Effect& r = *rom;
    catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return r;
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frame();
      game->runTasks();
    }
  }
  // The points queued this frame.
  std::vector<std::pair<int, int>> queued() const {
    std::vector<std::pair<int, int>> out;
    for (const MapScene::EffectDrawEntry& e : scenes.back()->effectDrawEntries) out.emplace_back(e.x, e.y);
    return out;
  }
  std::pair<int, int> screenPos(const MapCharacter* chr, PosType point) {
    int x = 0, y = 0;
    scene().GetCharacterScreenPos(chr, x, y, point);
    return {x, y};
  }
  static int t(Target target) { return static_cast<int>(target); }

  Rom::Effect* spark = nullptr;
  OneSprite* oneSprite = nullptr;
};

TEST_F(EffectCommandTest, AWaitedEffectPlaysOnItsTargetUntilItEnds) {
  Rom::Effect& foot = effect("Foot", Rom::Effect::OrigPos::ORIG_FOOT);
  Rom::Effect& screen = effect("Screen", Rom::Effect::OrigPos::ORIG_SCREEN);
  auto ev = character("Ev", 5, 5);
  ev->mapHeroSymbol = false;
  const std::pair<int, int> centre{Orvel::Engine::Graphics::ViewportWidth() / 2,
                                   Orvel::Engine::Graphics::ViewportHeight() / 2};
  struct Case {
    const char* name;
    Command line;
    std::pair<int, int> at;
    MapCharacter* tinted;  // the character whose flags the effect sets, if any
  };
  MapCharacter* hero = scene().GetHero().get();
  const Case cases[] = {
      {"on the event", cmd(Kind::EFFECT, t(Target::THIS_EVENT), spark->guId), screenPos(ev.get(), PosType::Body),
       ev.get()},
      {"at the event's foot", cmd(Kind::EMOTE, t(Target::THIS_EVENT), foot.guId, 1),
       screenPos(ev.get(), PosType::Ground), ev.get()},
      {"on the hero", cmd(Kind::EFFECT, t(Target::HERO), spark->guId), screenPos(hero, PosType::Body), hero},
      {"on the screen", cmd(Kind::EFFECT, t(Target::SCREEN), spark->guId), centre, nullptr},
      {"a screen effect on the event", cmd(Kind::EFFECT, t(Target::THIS_EVENT), screen.guId), centre, nullptr},
      {"on sprite 1", cmd(Kind::EFFECT, t(Target::SPRITE), 1, spark->guId), {100, 50}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorded.clear();
    oneSprite->colors.clear();
    const bool heroSymbol = hero->mapHeroSymbol;
    auto r = play({c.line, mark()}, ev);
    ASSERT_TRUE(r->waiting());
    ASSERT_NE(r->efDrawer, nullptr);
    for (int poll = 1; poll <= 6; ++poll) {
      tick();
      EXPECT_EQ(queued(), (std::vector<std::pair<int, int>>{c.at})) << "poll " << poll;
      EXPECT_EQ(recorded.size(), poll == 6 ? 1u : 0u) << "poll " << poll;
      if (c.tinted && poll < 6) {
        EXPECT_TRUE(c.tinted->useOverrideColor) << "poll " << poll;
        // Only an event takes the hero-symbol pass; the hero keeps its own.
        EXPECT_EQ(c.tinted->mapHeroSymbol, c.tinted == hero ? heroSymbol : true) << "poll " << poll;
      }
    }
    if (c.tinted) {
      EXPECT_FALSE(c.tinted->useOverrideColor);
      EXPECT_EQ(c.tinted->mapHeroSymbol, c.tinted == hero && heroSymbol);
    }
    // The waited-for drawer stays with the runner, loaded.
    ASSERT_NE(r->efDrawer, nullptr);
    EXPECT_NE(r->efDrawer->rom, nullptr);
    EXPECT_TRUE(r->finalizerQueue.empty());
    scene().runnerDic.Remove(r->key);
  }
  // The sprite took the effect's red while it played and white at the end.
  ASSERT_FALSE(oneSprite->colors.empty());
  EXPECT_EQ(oneSprite->colors.front().first, 1);
  EXPECT_EQ(oneSprite->colors.front().second, xna::Color(255, 0, 0, 255));
  EXPECT_EQ(oneSprite->colors.back().second, xna::Color::White);
}

TEST_F(EffectCommandTest, WithoutACharacterOrASpriteTheEffectPlaysNowhere) {
  // A runner of no character on the field: off screen at x 10000.
  auto r = runner(Trigger::AUTO, {cmd(Kind::EFFECT, t(Target::THIS_EVENT), spark->guId), mark()});
  r->Run();
  tick(2);
  EXPECT_EQ(queued(), (std::vector<std::pair<int, int>>{{10000, 0}}));
  tick(5);
  EXPECT_EQ(recorded.size(), 1u);

  // A sprite that does not exist: done at its first frame, nothing queued.
  recorded.clear();
  play({cmd(Kind::EFFECT, t(Target::SPRITE), 7, spark->guId), mark()});
  tick();
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(recorded.size(), 1u);

  // A GUID that names no effect does nothing, and the script goes on at once.
  recorded.clear();
  auto none = play({cmd(Kind::EFFECT, t(Target::SCREEN), Common::Guid::NewGuid()), mark()});
  EXPECT_EQ(recorded.size(), 1u);
  EXPECT_EQ(none->efDrawer, nullptr);
}

TEST_F(EffectCommandTest, TheWaitedDrawerIsReusedAndReleasedTenSecondsAfterItIsGivenUp) {
  Rom::Effect& other = effect("Other", Rom::Effect::OrigPos::ORIG_CENTER);
  auto r = play({cmd(Kind::EFFECT, t(Target::SCREEN), spark->guId), cmd(Kind::EFFECT, t(Target::SCREEN), spark->guId),
                 cmd(Kind::EFFECT, t(Target::SCREEN), other.guId), cmd(Kind::WAIT, 1000, 0)});
  const Orvel::Engine::EffectDrawer* first = r->efDrawer.get();
  tick(6);
  // The same record: the same drawer, started again.
  EXPECT_EQ(r->efDrawer.get(), first);
  EXPECT_EQ(r->cur, 2);  // waiting on line 1
  std::weak_ptr<Orvel::Engine::EffectDrawer> given = r->efDrawer;
  tick(6);
  // Another record: a new drawer; the old one is held by its release task for 10 seconds.
  EXPECT_EQ(r->cur, 3);
  EXPECT_NE(r->efDrawer.get(), first);
  EXPECT_EQ(r->efDrawer->rom, &other);
  ASSERT_FALSE(given.expired());
  EXPECT_EQ(given.lock()->rom, spark);
  tick(590);
  ASSERT_FALSE(given.expired());
  EXPECT_EQ(given.lock()->rom, spark);
  tick(20);
  EXPECT_TRUE(given.expired());
  // Stopped: the runner's drawer goes to a release task as well.
  std::weak_ptr<Orvel::Engine::EffectDrawer> last = r->efDrawer;
  r->finalize();
  EXPECT_EQ(r->efDrawer, nullptr);
  EXPECT_FALSE(last.expired());
}

TEST_F(EffectCommandTest, AnEffectThatDoesNotWaitReleasesItsDrawerAtItsEndOrWhenStopped) {
  auto ev = character("Ev", 5, 5);
  auto r = play({cmd(Kind::EFFECT, t(Target::THIS_EVENT), spark->guId, 0), mark(), cmd(Kind::WAIT, 1000, 0)}, ev);
  game->runTasks();
  // The script went on; the effect runs as a task after the scene.
  EXPECT_EQ(recorded.size(), 1u);
  EXPECT_EQ(r->efDrawer, nullptr);
  ASSERT_EQ(r->finalizerQueue.size(), 1u);
  EXPECT_EQ(queued(), (std::vector<std::pair<int, int>>{screenPos(ev.get(), PosType::Body)}));
  EXPECT_TRUE(ev->useOverrideColor);
  tick(5);
  EXPECT_FALSE(ev->useOverrideColor);
  EXPECT_TRUE(r->finalizerQueue.empty());

  r->finalize();
  scene().runnerDic.Remove(r->key);

  // Stopped part-way: its clean-up action lets the drawer go, and the effect's end follows
  // at its next poll.
  auto s = play({cmd(Kind::EFFECT, t(Target::THIS_EVENT), spark->guId, 0), cmd(Kind::WAIT, 1000, 0)}, ev);
  game->runTasks();
  ASSERT_EQ(s->finalizerQueue.size(), 1u);
  EXPECT_TRUE(ev->useOverrideColor);
  const std::size_t tasks = game->taskCount();
  s->finalize();
  EXPECT_TRUE(s->finalizerQueue.empty());
  tick();
  EXPECT_TRUE(queued().empty());
  EXPECT_FALSE(ev->useOverrideColor);
  tick();
  EXPECT_LT(game->taskCount(), tasks);
}

}  // namespace
}  // namespace script_test
