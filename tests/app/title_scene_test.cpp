// The logo and title scenes inside GameMain, one update a frame with a fixed frame time and
// a host input state fed by hand: the logo's fades and hold and the two DECIDE presses, the
// title's fade-in, the menu's cursor, keys and taps, the sounds, the windows' results, and
// the fades to a new game or a saved one with the loading text drawn before either begins.
#include "app/title_scene.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/logo_scene.h"
#include "app/stand_in_windows.h"
#include "data/window.h"
#include "app_fixture.h"
#include "binding/host_input.h"
#include "host/input_state.h"
#include "host/kv_store.h"
#include "support/sdl_events.h"

namespace app_test {
namespace {

using Kind = Orvel::Title::TitleDrawer::SelectItemKind;
using State = Orvel::Title::TitleScene::State;
using Call = VantorGfx::SpriteBatch::DrawCall;
using A = Common::Rom::GameSettings::TitleScreen::ContentAlignment;

// The title scene, with the system sounds it plays written down by name.
class SoundTitle : public Orvel::Title::TitleScene {
 public:
  SoundTitle(GameMain& owner, Common::Catalog& catalog, const WindowMakers& windows, std::vector<std::string>& sounds)
      : TitleScene(owner, catalog, windows), sounds_(sounds) {}

 protected:
  void playSe(int id) override {
    const GameMain::LoadedSe& se = owner.se;
    sounds_.push_back(id == se.decide   ? "decide"
                      : id == se.cancel ? "cancel"
                      : id == se.select ? "select"
                      : id == se.item   ? "item"
                                        : "other");
  }

 private:
  std::vector<std::string>& sounds_;
};

// A save list that decides a given slot as soon as it is shown.
class DecidingList : public Orvel::Title::StandInSaveFileList {
 public:
  explicit DecidingList(int slot) : slot_(slot) {}
  void Show() override { setResult(slot_); }
  int selected() const override { return slot_; }

 private:
  int slot_;
};

// A configuration list that answers each show and later update from a script of results.
class ScriptedConfig : public Orvel::Title::StandInConfigWindow {
 public:
  explicit ScriptedConfig(std::vector<std::string>& log) : log_(log) {}
  void Show() override { log_.push_back("show"); }
  void Hide() override { log_.push_back("hide"); }
  void Apply() override { log_.push_back("apply"); }
  void RestoreDefaults() override { log_.push_back("restore"); }

 private:
  std::vector<std::string>& log_;
};

// A save list that writes down where and with which drawing set it is initialised.
class PlacedList : public Orvel::Title::StandInSaveFileList {
 public:
  explicit PlacedList(std::vector<std::string>& log) : log_(log) {}
  void Initialize(std::shared_ptr<ParamSet> pset, int x, int y, int maxWidth, int maxHeight) override {
    StandInSaveFileList::Initialize(pset, x, y, maxWidth, maxHeight);
    set = pset;
    log_.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(maxWidth) + " " +
                   std::to_string(maxHeight));
  }
  std::shared_ptr<ParamSet> set;

 private:
  std::vector<std::string>& log_;
};

SDL_Event key(bool down, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  return e;
}

class TitleSceneTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    VantorIO::useHostInput(&input);
    host::KvStore::setShared(host::KvStore::open(saves.path().string()));
  }
  void TearDown() override {
    game.reset();
    catalog.reset();
    host::KvStore::setShared(nullptr);
    VantorIO::useHostInput(nullptr);
    FrameTest::TearDown();
  }

  // A game whose settings have a splash GUID (naming no record: a white logo screen) and a
  // vertical menu at the bottom centre; the system sounds get ids of their own.
  void start(float dt = 1.0f / 60) {
    dt_ = dt;
    catalog = catalogWith([&](Common::Rom::GameSettings& gs) {
      gs.exportSettings.mobile.visibleVirtualPad = false;
      gs.title->splashImage = kSplash;
      gs.glossary->nowLoading = "Now Loading";
      gs.title->selectItemNewGameText = "New";
      gs.title->selectItemContinueText = "Load";
      gs.title->selectItemOptionText = "Opt";
      gs.title->selectItemPosition = A::BottomCenter;
      gs.title->selectItemTextColor = xna::Color::White;
      edit(gs);
    });
    GameMain::SceneMakers m = Orvel::Title::frameSceneMakers();
    m.title = [this](GameMain& owner, Common::Catalog& cat) {
      return std::make_unique<SoundTitle>(owner, cat, windows, sounds);
    };
    m.map = [this](GameMain&) { return std::make_unique<RecordingMap>(journal); };
    game = std::make_unique<GameMain>(std::move(m));
    game->initialize();
    game->se.decide = 101, game->se.cancel = 102, game->se.select = 103, game->se.item = 105;
  }
  std::function<void(Common::Rom::GameSettings&)> edit = [](Common::Rom::GameSettings&) {};

  // One host frame: the events land in it, then the update with its drawing.
  void frame(std::initializer_list<SDL_Event> events = {}) {
    input.setClock(frameNo++, dt_);
    for (const SDL_Event& e : events) input.handleEvent(e);
    VantorGfx::SpriteBatch::drawCalls.clear();
    game->update(dt_);
    GameMain::setElapsedTime(dt_);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void press(SDL_Scancode sc) {
    frame({key(true, sc)});
    frame({key(false, sc)});
  }
  Orvel::Title::LogoScene* logo() const { return dynamic_cast<Orvel::Title::LogoScene*>(game->logoScene.get()); }
  Orvel::Title::TitleScene* title() const { return dynamic_cast<Orvel::Title::TitleScene*>(game->titleScene.get()); }
  // Frames until the title's opening has ended (from any earlier point); their number.
  int toMenu() {
    int n = 0;
    while (!(game->getScenes() == Scenes::TITLE && title()->state == State::TITLE &&
             !title()->titleDrawer.IsPlayAnimation()) &&
           n < 2000) {
      frame();
      ++n;
    }
    return n;
  }
  static bool drawn(const std::string& text) {
    for (const Call& c : VantorGfx::SpriteBatch::drawCalls)
      if (c.type == Call::CallType::TEXT && c.text == text) return true;
    return false;
  }
  void saveSlot(int index) { ASSERT_TRUE(Common::GameDataManager::Save(*game->data, index)); }

  host::InputState input;
  testing_support::TempDir saves;
  int frameNo = 0;
  float dt_ = 1.0f / 60;
  Journal journal;
  std::vector<std::string> sounds;
  Orvel::Title::TitleScene::WindowMakers windows;
  std::unique_ptr<Common::Catalog> catalog;
  std::unique_ptr<GameMain> game;
};

TEST_F(TitleSceneTest, TheLogoFadesInHoldsAndFadesOutIn64And60And64Frames) {
  struct Case {
    float dt;
    int fadeIn, hold, fadeOut;
  };
  // At 30 frames per second every part takes half as many frames and the same time.
  const Case cases[] = {{1.0f / 60, 64, 60, 64}, {1.0f / 30, 32, 30, 32}};
  for (const Case& c : cases) {
    start(c.dt);
    frames(2);  // the loading text, then the start step into the logo (its update at factor 0)
    ASSERT_EQ(game->getScenes(), Scenes::LOGO);
    ASSERT_EQ(logo()->state, 0);
    int counts[4] = {};
    int toTitle = 0;
    while (game->getScenes() == Scenes::LOGO && toTitle < 1000) {
      ++counts[logo()->state];
      frame();
      ++toTitle;
    }
    EXPECT_EQ(counts[0], c.fadeIn);
    EXPECT_EQ(counts[1], c.hold);
    EXPECT_EQ(counts[2], c.fadeOut);
    EXPECT_EQ(counts[3], 1);  // the change to the title one frame later
    EXPECT_EQ(game->getScenes(), Scenes::TITLE);
    EXPECT_EQ(logo()->logoImageId, -1);
    game.reset();
  }
}

TEST_F(TitleSceneTest, OneDecideEndsTheLogoFadeInAndASecondTheHold) {
  start();
  frames(2);
  frames(10);
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(logo()->state, 1);
  EXPECT_EQ(logo()->imgAlpha, 255);
  frames(5);
  press(SDL_SCANCODE_Z);
  EXPECT_EQ(logo()->state, 2);
  frames(10);
  press(SDL_SCANCODE_RETURN);  // nothing while fading to black
  int fade = 13;               // the Z release, ten frames and the press
  while (logo()->state == 2) {
    frame();
    ++fade;
  }
  EXPECT_EQ(fade, 64);
}

TEST_F(TitleSceneTest, TheTitleFadesInThenPlaysItsOpeningThenTakesInput) {
  start();
  frames(2);
  while (game->getScenes() == Scenes::LOGO) frame();
  // The change's nested update: the cover full, the menu not drawn.
  EXPECT_EQ(title()->state, State::FADEIN);
  EXPECT_EQ(title()->screenAlpha, 255);
  EXPECT_FALSE(drawn("New"));
  int fadeIn = 0;
  while (title()->state == State::FADEIN) {
    frame();
    ++fadeIn;
  }
  EXPECT_EQ(fadeIn, 32);  // 255 / 8, rounded up
  EXPECT_TRUE(drawn("New"));
  // The logo has no opening animation (None): its routine ended in the drawer's second
  // update at construction, so the items show at once.
  EXPECT_TRUE(title()->titleDrawer.IsPlayAnimation());
  frame();  // the cursor's loop starts, and input is read in this same frame
  EXPECT_FALSE(title()->titleDrawer.IsPlayAnimation());
}

TEST_F(TitleSceneTest, TheCursorStartsOnNewGameWithoutASaveAndOnContinueWithOne) {
  start();
  frames(2);
  EXPECT_EQ(title()->titleDrawer.CurrentSelectItemKind(), Kind::NewGame);
  EXPECT_FALSE(title()->titleDrawer.selectItems[1]->isSelectable);
  toMenu();
  // Continue is disabled: deciding it plays the cancel sound and changes nothing.
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(title()->titleDrawer.CurrentSelectItemKind(), Kind::Continue);
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(title()->state, State::TITLE);
  EXPECT_EQ(sounds, (std::vector<std::string>{"select", "cancel"}));
  game.reset();

  start();
  saveSlot(7);
  frames(2);
  EXPECT_EQ(title()->list->availableDataCount(), 1);
  EXPECT_EQ(title()->titleDrawer.CurrentSelectItemKind(), Kind::Continue);
  EXPECT_TRUE(title()->titleDrawer.selectItems[1]->isSelectable);
}

TEST_F(TitleSceneTest, DecideHeldFromTheLogoDoesNothingOnTheTitle) {
  start();
  frames(2);
  frame({key(true, SDL_SCANCODE_RETURN)});  // ends the logo's fade-in, then stays down
  const int n = toMenu();
  EXPECT_GT(n, 100);
  frames(30);
  EXPECT_EQ(title()->state, State::TITLE);
  EXPECT_TRUE(sounds.empty());
  frame({key(false, SDL_SCANCODE_RETURN)});
  press(SDL_SCANCODE_RETURN);  // a fresh press decides
  EXPECT_EQ(title()->state, State::FADEOUT_FOR_NEWGAME);
  EXPECT_EQ(sounds, std::vector<std::string>{"decide"});
}

TEST_F(TitleSceneTest, KeysMoveTheCursorBothWaysAndBothAtOnceLeaveIt) {
  start();
  toMenu();
  press(SDL_SCANCODE_UP);  // wraps to the last
  EXPECT_EQ(title()->titleDrawer.CurrentSelectItemKind(), Kind::Option);
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(title()->titleDrawer.CurrentSelectItemKind(), Kind::NewGame);
  frame({key(true, SDL_SCANCODE_UP), key(true, SDL_SCANCODE_DOWN)});
  EXPECT_EQ(title()->titleDrawer.CurrentSelectItemKind(), Kind::NewGame);
  EXPECT_EQ(sounds, (std::vector<std::string>{"select", "select", "select"}));
  // Left and right mean nothing on a vertical menu; cancel nothing on the title.
  frame({key(false, SDL_SCANCODE_UP), key(false, SDL_SCANCODE_DOWN)});
  press(SDL_SCANCODE_RIGHT);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(title()->titleDrawer.CurrentSelectItemKind(), Kind::NewGame);
  EXPECT_EQ(sounds.size(), 3u);
}

TEST_F(TitleSceneTest, TapsDecideTheCurrentItemMoveToAnotherAndMissOnAnEdge) {
  start();
  saveSlot(2);
  toMenu();
  // Items 36, 48 and 36 pixels wide, anchored at their top (378), centre (450) and bottom
  // (522) edges: New Game spans x 462..498 from y 378 down, Continue x 456..504 about 450.
  const int h = static_cast<int>(title()->titleDrawer.getSelectItemSize()[0].y);
  ASSERT_GT(h, 10);
  auto tap = [this](float x, float y) {
    static int finger = 0;
    frame({testing_support::scriptTouchEvent(SDL_FINGERDOWN, ++finger, x, y)});
    frame({testing_support::scriptTouchEvent(SDL_FINGERUP, finger, x, y)});
  };
  ASSERT_EQ(title()->titleDrawer.CurrentSelectItemKind(), Kind::Continue);
  const auto* loopBefore = title()->titleDrawer.cursor.AnimationThread.get();
  tap(470, 380);  // New Game: the cursor moves, its animation goes on
  EXPECT_EQ(title()->titleDrawer.CurrentSelectItemKind(), Kind::NewGame);
  EXPECT_EQ(sounds, std::vector<std::string>{"select"});
  EXPECT_EQ(title()->titleDrawer.cursor.AnimationThread.get(), loopBefore);
  EXPECT_EQ(title()->state, State::TITLE);
  tap(462, 390);  // on New Game's left edge: no hit
  tap(480, 378);  // on its top edge: no hit
  tap(300, 450);  // beside the menu
  EXPECT_EQ(sounds.size(), 1u);
  EXPECT_EQ(title()->state, State::TITLE);
  tap(497, 377 + static_cast<float>(h));  // inside New Game, the current item: decided
  EXPECT_EQ(sounds, (std::vector<std::string>{"select", "decide"}));
  EXPECT_EQ(title()->state, State::FADEOUT_FOR_NEWGAME);
}

TEST_F(TitleSceneTest, NewGameHidesTheItemsAndDrawsTheLoadingTextBeforeTheReset) {
  start();
  toMenu();
  ASSERT_TRUE(drawn("New"));
  frame({key(true, SDL_SCANCODE_RETURN)});
  EXPECT_EQ(title()->state, State::FADEOUT_FOR_NEWGAME);
  int n = 0;
  bool loadingShown = false;
  while (game->getScenes() == Scenes::TITLE && n < 100) {
    journal.events.clear();
    frame();
    ++n;
    EXPECT_FALSE(drawn("New")) << "frame " << n;
    if (game->getScenes() == Scenes::TITLE) loadingShown = drawn("Now Loading");
  }
  // 8 a frame: the text from 200 (the 25th frame), the reset at the 32nd, with the text
  // drawn in the frame before.
  EXPECT_EQ(n, 32);
  EXPECT_TRUE(loadingShown);
  EXPECT_EQ(game->getScenes(), Scenes::MAP);
  EXPECT_EQ(journal.count("map update"), 1);  // the change's nested update
  bool changed = false;
  for (const std::string& e : journal.events) changed |= e.rfind("map change to", 0) == 0;
  EXPECT_TRUE(changed);
}

TEST_F(TitleSceneTest, ContinueKeepsTheItemsDuringTheFadeAndLoadsTheSlot) {
  windows.list = [](GameMain&) { return std::make_unique<DecidingList>(2); };
  start();
  saveSlot(2);
  toMenu();
  press(SDL_SCANCODE_RETURN);  // Continue: the list decides slot 2 at once
  EXPECT_EQ(title()->state, State::FADEOUT_FOR_CONTINUE);
  EXPECT_EQ(title()->selectedSaveIndex, 2);
  EXPECT_EQ(sounds, (std::vector<std::string>{"decide", "decide"}));
  EXPECT_TRUE(drawn("Load"));
  while (game->getScenes() == Scenes::TITLE) frame();
  EXPECT_EQ(game->getScenes(), Scenes::MAP);
}

TEST_F(TitleSceneTest, ADamagedSlotFadesBackToTheMenuWithTheCancelSound) {
  windows.list = [](GameMain&) { return std::make_unique<DecidingList>(4); };
  start();
  host::KvStore::shared()->set(Common::GameDataManager::GetDataPath(4, false), "not a slot");
  ASSERT_TRUE(host::KvStore::shared()->flush());
  toMenu();
  press(SDL_SCANCODE_RETURN);
  ASSERT_EQ(title()->state, State::FADEOUT_FOR_CONTINUE);
  int n = 0;
  while (title()->state == State::FADEOUT_FOR_CONTINUE && n < 100) {
    frame();
    ++n;
  }
  EXPECT_EQ(game->getScenes(), Scenes::TITLE);
  EXPECT_EQ(title()->state, State::FADEIN);
  EXPECT_EQ(sounds, (std::vector<std::string>{"decide", "decide", "cancel"}));
  EXPECT_EQ(toMenu(), 32);
  EXPECT_EQ(title()->screenAlpha, 0);
}

TEST_F(TitleSceneTest, TheStandInListTakesKeysRefusesAnEmptySlotAndLoadsASavedOne) {
  start();
  saveSlot(0);
  toMenu();
  press(SDL_SCANCODE_RETURN);  // Continue: the list waits for its keys
  frames(3);
  EXPECT_EQ(title()->state, State::CONTINUE);
  press(SDL_SCANCODE_ESCAPE);  // cancelled: back to the menu
  EXPECT_EQ(title()->state, State::TITLE);
  EXPECT_EQ(sounds, (std::vector<std::string>{"decide", "cancel"}));

  // Slot 2 holds no save: refused with the cancel sound.
  sounds.clear();
  press(SDL_SCANCODE_RETURN);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(title()->list->selected(), 2);
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(title()->state, State::TITLE);
  EXPECT_EQ(sounds, (std::vector<std::string>{"decide", "cancel"}));

  // The cursor stays where it was and wraps past the first slot to the last.
  sounds.clear();
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(title()->list->selected(), 2);
  press(SDL_SCANCODE_UP);
  press(SDL_SCANCODE_UP);
  press(SDL_SCANCODE_UP);
  EXPECT_EQ(title()->list->selected(), 39);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // slot 0: loaded
  EXPECT_EQ(title()->state, State::FADEOUT_FOR_CONTINUE);
  EXPECT_EQ(title()->selectedSaveIndex, 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{"decide", "decide"}));
  while (game->getScenes() == Scenes::TITLE) frame();
  EXPECT_EQ(game->getScenes(), Scenes::MAP);
}

TEST_F(TitleSceneTest, TheConfigurationWindowAppliesEachChangeAndClosesOnCancel) {
  std::vector<std::string> log;
  Orvel::Engine::ConfigWindow* config = nullptr;
  windows.config = [&](GameMain&) {
    auto c = std::make_unique<ScriptedConfig>(log);
    config = c.get();
    return c;
  };
  start();
  toMenu();
  press(SDL_SCANCODE_UP);  // Option
  press(SDL_SCANCODE_RETURN);
  ASSERT_EQ(title()->state, State::CONFIG);
  config->setResult(1);  // a decided row: applied, the window stays
  frame();
  config->setResult(4);  // restore defaults: the item sound, the window stays
  frame();
  EXPECT_EQ(config->result(), -1);
  EXPECT_EQ(title()->state, State::CONFIG);
  config->setResult(-2);  // cancelled: applied, closed, back to the menu
  frame();
  EXPECT_EQ(title()->state, State::TITLE);
  EXPECT_EQ(log, (std::vector<std::string>{"show", "apply", "restore", "apply", "hide"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"select", "decide", "item", "cancel"}));
}

TEST_F(TitleSceneTest, TheWindowsBorrowTheMenusDrawingSetAtTheirFixedPlaces) {
  std::vector<std::string> placed;
  PlacedList* list = nullptr;
  windows.list = [&](GameMain&) {
    auto l = std::make_unique<PlacedList>(placed);
    list = l.get();
    return l;
  };
  const Common::Guid menuFrame = *Common::Guid::Parse("f0a00000-0000-0000-0000-000000000001");
  const Common::Guid selected = *Common::Guid::Parse("f0a00000-0000-0000-0000-000000000002");
  edit = [&](Common::Rom::GameSettings& gs) {
    gs.menuWindow = menuFrame;
    gs.systemGraphics.menuSelected = selected;
  };
  start();
  for (const Common::Guid& g : {menuFrame, selected}) {
    auto w = std::make_unique<Common::Rom::Window>();
    w->guId = g;
    w->left = 7;
    catalog->addItem(std::move(w), Common::Catalog::OVERWRITE_RULES::ALWAYS);
  }
  frames(2);
  ASSERT_NE(list, nullptr);
  // Without a field menu: a set of the project's frames; a GUID that names none gives a
  // drawer without a record.
  ASSERT_NE(list->set, nullptr);
  const auto& set = *list->set;
  ASSERT_TRUE(set.window && set.selBox && set.unselBox && set.textDrawer);
  EXPECT_EQ(set.window->window, catalog->getItemFromGuid<Common::Rom::Window>(menuFrame));
  EXPECT_EQ(set.window->paddingLeft(), 7);
  EXPECT_EQ(set.selBox->window, catalog->getItemFromGuid<Common::Rom::Window>(selected));
  EXPECT_EQ(set.unselBox->window, nullptr);
  EXPECT_EQ(set.unselBox->windowImageId, -1);
  EXPECT_EQ(set.textDrawer->fontId, 1);
  EXPECT_EQ(set.gs, catalog->getGameSettings());
  EXPECT_EQ(set.owner, nullptr);
  EXPECT_EQ(set.pageImgId, 0);  // the game has no page icons
  // Made once: the same set every time, shared with the windows.
  EXPECT_EQ(game->getMenuParamSet(), list->set);

  // Every change to the title places the windows again (the list re-reads the slots).
  while (game->getScenes() == Scenes::LOGO) frame();
  EXPECT_EQ(placed, (std::vector<std::string>{"164 260 312 486", "164 260 312 486"}));

  // Once the field's menu has a set of its own, that one is lent.
  auto menuSet = std::make_shared<Orvel::Engine::CommonWindow::ParamSet>();
  auto* map = dynamic_cast<RecordingMap*>(game->mapScene.get());
  ASSERT_NE(map, nullptr);
  map->menu.set = menuSet;
  EXPECT_EQ(game->getMenuParamSet(), menuSet);
}

}  // namespace
}  // namespace app_test
