// The shop and inn commands on the headless harness with window doubles: the goods, prices
// and position of a shop and its ELSE branch, the inn's offer, payment, fades and recovery,
// its refusals, and runners stopped in the middle giving back what they took.
#include <gtest/gtest.h>

#include "data/game_settings.h"
#include "script/shop_commands.h"
#include "data/bgm.h"
#include "services/audio.h"
#include "support/packaged_audio.h"
#include "support/wav_bytes.h"
#include "window_doubles.h"

namespace script_test {
namespace {

using Strings = std::vector<std::string>;
using Items = std::vector<const Common::Rom::Item*>;
using Ints = std::vector<int>;
using Orvel::Engine::Audio;

// Base for the shop and inn tests. The three item pointers stay null until openShop has run, so a
// test calls it, directly or through openInn, before building a SHOP line.
class ShopCommandsTest : public WindowCommandTest {
 protected:
  MapScene& openShop() {
    MapScene& s = open();
    potion = item("Potion");
    ether = item("Ether");
    elixir = item("Elixir");
    // item() hands out pointers to const records, so the cast is what lets the fixture set prices.
    // The three prices differ, which shows whose own price was used when a line names none.
    const_cast<Common::Rom::Item*>(potion)->price = 50;
    const_cast<Common::Rom::Item*>(ether)->price = 120;
    const_cast<Common::Rom::Item*>(elixir)->price = 900;
    return s;
  }
  const Common::Rom::Item* potion = nullptr;
  const Common::Rom::Item* ether = nullptr;
  const Common::Rom::Item* elixir = nullptr;
};

TEST_F(ShopCommandsTest, ElseBranchOnlyWhenNothingWasTraded) {
  openShop();
  for (bool traded : {false, true}) {
    recorded.clear();
    auto r = play(withElse(cmd(Kind::SHOP, 2, potion->guId, ether->guId)));
    const int base = 1;  // the talking runner's own count
    EXPECT_EQ(scene().playerLocked(), base + 1);
    EXPECT_EQ(scene().excludedScript, r);
    // A frame with the window still open must record nothing: the runner waits for the close, and
    // neither branch may start earlier.
    frame();
    EXPECT_TRUE(recorded.empty()) << "the shop is open";
    shop->close(traded);
    frame();
    // Mark "1" belongs to the main branch, "3" to the ELSE branch, and "5" to the code after both,
    // so each result shows which branch ran and that the script went on.
    EXPECT_EQ(recorded, traded ? (Strings{"1", "5"}) : (Strings{"3", "5"}));
    EXPECT_EQ(scene().playerLocked(), 0);
    EXPECT_EQ(scene().excludedScript, nullptr);
    r->finalize();
  }
}

TEST_F(ShopCommandsTest, GoodsPricesAndPosition) {
  openShop();
  // This GUID is never added to the catalog, so looking it up yields no item.
  const Common::Guid stranger = Common::Guid::NewGuid();
  struct Case {
    const char* what;
    Command line;
    Items goods;
    Ints prices;
    int position;
  };
  // After the count and the goods come optional prices, matched to the goods in order; goods left
  // without one keep their own, so 10, 20 for three goods gives 10, 20, 900. A value from
  // 0x7F000000 up is the position, its offset being the number: 0x7F000003 gives 3. Without one
  // the position is 4.
  const Case cases[] = {
      {"own prices", cmd(Kind::SHOP, 2, potion->guId, ether->guId), {potion, ether}, {50, 120}, 4},
      {"three goods, two prices",
       cmd(Kind::SHOP, 3, potion->guId, ether->guId, elixir->guId, 10, 20),
       {potion, ether, elixir},
       {10, 20, 900},
       4},
      {"prices then position",
       cmd(Kind::SHOP, 2, potion->guId, ether->guId, 5, 6, 0x7F000003),
       {potion, ether},
       {5, 6},
       3},
      {"a position where a price could be",
       cmd(Kind::SHOP, 2, potion->guId, ether->guId, 0x7F000008),
       {potion, ether},
       {50, 120},
       8},
      {"a value below the code is a price", cmd(Kind::SHOP, 1, potion->guId, 7, 0x7EFFFFFF), {potion}, {7}, 4},
      {"non-items skipped", cmd(Kind::SHOP, 3, potion->guId, stranger, ether->guId, 7), {potion, ether}, {7, 120}, 4},
      {"count past the line", cmd(Kind::SHOP, 9, potion->guId), {potion}, {50}, 4},
  };
  for (const Case& c : cases) {
    auto r = play(withElse(c.line));
    EXPECT_EQ(shop->items, c.goods) << c.what;
    EXPECT_EQ(shop->prices, c.prices) << c.what;
    EXPECT_EQ(shop->position, c.position) << c.what;
    EXPECT_TRUE(shop->topMargin) << c.what;
    // Closing the window and running a frame lets the script finish, so the next case starts with
    // no shop pending.
    shop->close(true);
    frame();
    r->finalize();
  }
}

TEST_F(ShopCommandsTest, StoppedShopGivesItsLockCountBack) {
  openShop();
  auto r = play(withElse(cmd(Kind::SHOP, 1, potion->guId)));
  EXPECT_EQ(scene().playerLocked(), 2);
  r->finalize();  // a map transfer from a parallel script, say
  // The count of 2 was the talking runner's plus the shop's; finalize has to return both, or the
  // player would stay locked.
  EXPECT_EQ(scene().playerLocked(), 0);
  EXPECT_TRUE(shop->visible) << "the window stays as it was";
}

class InnTest : public ShopCommandsTest {
 protected:
  // Fixes the glossary texts so that the offer and the refusal message can be compared literally,
  // and leaves the hero at 10 of 100 hit points so that recovery is visible.
  MapScene& openInn(int money) {
    MapScene& s = openShop();
    auto* gs = catalog->getGameSettings();
    if (!gs->glossary) gs->glossary = std::make_unique<Common::Rom::GameSettings::Glossary>();
    gs->glossary->innOK = "Stay";
    gs->glossary->innCancel = "Leave";
    gs->glossary->moneyName = "G";
    gs->glossary->notEnoughMoney = "Not enough money.";
    party().money = money;
    ann = hero("Ann");
    ann->maxHitpoint = 100;
    ann->hitpoint = 10;
    return s;
  }
  // Opacity of the screen tint, from 0 for a clear screen to 255 for full black.
  int alpha() { return scene().screenColor.A; }
  Common::GameData::Hero* ann = nullptr;
};

TEST_F(InnTest, StayWithoutJingleFadesRestsSixtyFramesAndFadesBack) {
  openInn(100);
  const auto music = Orvel::Engine::Audio::GetNowBgm(false);
  auto r = play(withElse(cmd(Kind::INN, 30, 1, 1)));  // frame 1
  ASSERT_EQ(choices->shown.size(), 1u);
  EXPECT_EQ(choices->shown[0], (Strings{"Stay : 30G", "Leave"}));
  EXPECT_EQ(choices->position, 4);
  EXPECT_TRUE(choices->topMargin);
  EXPECT_TRUE(money->visible);
  EXPECT_EQ(scene().playerLocked(), 2);
  choices->choice = 0;
  frame();  // 2: paid, the fade starts
  EXPECT_FALSE(money->visible);
  EXPECT_EQ(party().money, 70);
  EXPECT_EQ(alpha(), 0);
  frames(30);  // 32: 30 frames into the fade
  // The fade takes 60 frames, so after 30 the alpha is 255 * 30 / 60 = 127.5, cut to 127.
  EXPECT_EQ(alpha(), 127);
  EXPECT_EQ(ann->hitpoint, 10);
  frames(30);  // 62: black
  EXPECT_EQ(alpha(), 255);
  frame();  // 63: the rest begins
  // Recovery comes with the first frame of rest, not with the payment; the check at half fade
  // still found 10.
  EXPECT_EQ(ann->hitpoint, 100);
  frames(59);  // 122: the 60th frame of rest
  EXPECT_EQ(alpha(), 255);
  frame();  // 123
  // First step of the fade back: 255 * 59 / 60 = 250.75, cut to 250.
  EXPECT_EQ(alpha(), 250);
  frames(29);  // 152: half way back
  EXPECT_EQ(alpha(), 127);
  frames(30);  // 182
  EXPECT_EQ(alpha(), 0);
  EXPECT_TRUE(recorded.empty());
  frame();  // 183: done, no ELSE
  EXPECT_EQ(recorded, (Strings{"1", "5"}));
  EXPECT_EQ(scene().playerLocked(), 0);
  EXPECT_EQ(scene().excludedScript, nullptr);
  EXPECT_EQ(Orvel::Engine::Audio::GetNowBgm(false), music);
}

TEST_F(InnTest, RefusalsTakeTheElseBranchWithoutCharging) {
  struct Case {
    const char* what;
    int money, choice;
    Strings messages;
  };
  // The price is 30, so 29 is one short even though the stay was accepted; choice 1 is the second
  // entry, and -2 is a cancelled window. Only the lack of money brings a message.
  const Case cases[] = {
      {"too little money", 29, 0, {"Not enough money."}},
      {"declined", 100, 1, {}},
      {"cancelled", 100, -2, {}},
  };
  openInn(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party().money = c.money;
    message->pushed.clear();
    // An arbitrary tint that no fade would produce, so any write to the screen colour on the way
    // out of a refusal shows up.
    scene().screenColor = xna::Color(1, 2, 3, 4);
    auto r = play(withElse(cmd(Kind::INN, 30, 0, 0, 6)));
    EXPECT_EQ(choices->position, 6);
    choices->choice = c.choice;
    frames(2);
    Strings texts;
    for (const auto& m : message->pushed) texts.push_back(m.text);
    EXPECT_EQ(texts, c.messages);
    if (!message->pushed.empty()) {
      EXPECT_EQ(message->pushed[0].align, 1);
    }
    EXPECT_EQ(recorded, (Strings{"3", "5"}));
    EXPECT_EQ(party().money, c.money);
    EXPECT_EQ(ann->hitpoint, 10);
    EXPECT_EQ(scene().screenColor, xna::Color(1, 2, 3, 4)) << "the tint is not the inn's";
    EXPECT_EQ(scene().playerLocked(), 0);
    EXPECT_EQ(scene().excludedScript, nullptr);
    r->finalize();
    recorded.clear();
  }
}

TEST_F(InnTest, StoppedStayGivesBackItsCountAndClearsItsTint) {
  openInn(100);
  auto r = play(withElse(cmd(Kind::INN, 30, 0, 0)));
  choices->choice = 0;
  // The play call used frame 1, so this reaches frame 71, inside the rest that lasts from 63 to
  // 122.
  frames(70);  // resting in the black
  EXPECT_EQ(alpha(), 255);
  r->finalize();
  EXPECT_EQ(scene().playerLocked(), 0);
  // Once the fade has begun the tint belongs to the inn, so stopping must clear it; otherwise the
  // screen would stay black.
  EXPECT_EQ(alpha(), 0);
}

// The inn's jingle over packaged clips and a manual mixer: the town music is detached while
// the jingle plays and comes back when it ends, or when the runner is stopped mid-stay.
class InnJingleTest : public InnTest {
 protected:
  void SetUp() override {
    InnTest::SetUp();
    audio = std::make_unique<testing_support::PackagedAudio>();
    // 20 frames of jingle, a second of music.
    audio->add("res/bgm/inn.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(14700, 4096)));
    // 44100 samples at 44100 Hz last one second; the jingle's 14700 last a third of that, 20
    // frames at 60 per second.
    audio->add("res/bgm/town.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 4096)));
    audio->start();
    openInn(100);
    town = &music("res/bgm/town.wav");
    jingle = &music("res/bgm/inn.wav");
    // Without looping the jingle can run out, which is what the return of the town music depends
    // on.
    jingle->isLoop = false;
    catalog->getGameSettings()->innJingle = jingle->guId;
    Audio::PlayBgm(town, 1, 1);
  }
  void TearDown() override {
    // The base fixture goes first, while the audio still exists; the mixer is released after it.
    InnTest::TearDown();
    audio.reset();
  }
  Common::Rom::Bgm& music(const std::string& path) {
    auto rom = std::make_unique<Common::Rom::Bgm>();
    rom->guId = Common::Guid::NewGuid();
    rom->path = "assets/resources/" + path;
    // The reference is taken before the move. Only ownership passes to the catalog, the record
    // keeps its address, so the returned reference stays usable.
    Common::Rom::Bgm& r = *rom;
    catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return r;
  }
  // The manual mixer advances only when rendered, so a jingle ends under tick, whereas frame alone
  // would leave it playing.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frame();
      audio->render(testing_support::PackagedAudio::kFrameSamples);
    }
  }
  static const Common::Rom::ResourceItem* playing() {
    auto now = Audio::GetNowBgm(false);
    return now ? now->rom : nullptr;
  }
  std::unique_ptr<testing_support::PackagedAudio> audio;
  Common::Rom::Bgm* town = nullptr;
  Common::Rom::Bgm* jingle = nullptr;
};

// Counting the play call as frame 1, the swap is checked at frame 63 and the end at 125. The stay
// without a jingle needs 183, because there the rest lasts its full 60 frames.
TEST_F(InnJingleTest, TheJingleTakesTheMusicsPlaceUntilItEnds) {
  auto r = play(withElse(cmd(Kind::INN, 30, 0, 0)));
  choices->choice = 0;
  tick();  // paid: the jingle starts
  EXPECT_EQ(playing(), jingle);
  tick(61);  // past the fade-out; the 20-frame jingle has ended meanwhile
  EXPECT_EQ(playing(), town) << "swapped back at the first frame of rest";
  tick(62);  // the fade back, without the 60 black frames
  EXPECT_EQ(recorded, (Strings{"1", "5"}));
  EXPECT_EQ(playing(), town);
}

TEST_F(InnJingleTest, AStoppedStayBringsTheMusicBack) {
  auto r = play(withElse(cmd(Kind::INN, 30, 0, 0)));
  choices->choice = 0;
  // Frame 6 is four steps into the fade, an alpha of 17, with 5 of the jingle's 20 frames
  // rendered.
  tick(5);
  EXPECT_EQ(playing(), jingle);
  EXPECT_GT(alpha(), 0);
  r->finalize();
  // No tick follows finalize, so the town music has to be back by the time that call returns.
  EXPECT_EQ(playing(), town);
  EXPECT_EQ(alpha(), 0);
  EXPECT_EQ(scene().playerLocked(), 0);
}

}  // namespace
}  // namespace script_test
