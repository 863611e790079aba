// The shop on a field scene made with the player's makers: the question (with and without
// goods, cancelled), buying and selling with the quantity rules and their wraps, the trade
// notices, the placeholder row of an empty inventory, the list closing when no stack is free
// or nothing is left to sell, refused rows, the quantity box's touch bands, the layout, the
// equipment comparison (the heroes left as they were), the cut goods names and the totals
// held at the money cap.
#include <climits>

#include "binding/controller.h"
#include "field/map_scene.h"
#include "json_sink.h"
#include "menu_fixture.h"
#include "ui/choices_window.h"
#include "ui/field_window_list.h"
#include "ui/field_window_makers.h"
#include "ui/money_window.h"
#include "ui/shop_window.h"
#include "ui/toast_window.h"

namespace ui_test {
namespace {

using Orvel::Field::MapScene;
using Orvel::UI::ShopWindow;
using State = ShopWindow::WindowState;

// Runs the shop inside a whole field scene, so its question, list, money window and notice are
// stepped together as in play. The usual path of a test is open, answer, listOpen, buyRow and
// confirmOpen; each waits for the state the next one needs and most forget the sounds made on the
// way.
class ShopTest : public MenuTest {
 protected:
  void addFiles() override {
    MenuTest::addFiles();
    // Each sound holds a full second of samples, long enough to be still playing when shopSounds
    // asks a frame or so later.
    add("res/se/decide.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 5000)));
    add("res/se/buy.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 6000)));
    add("updown.png", image(48, 14));
  }

  void SetUp() override {
    MenuTest::SetUp();
    decideSe.guId = *Guid::Parse("5e1ec700-0000-0000-0000-000000000005");
    decideSe.path = "assets/resources/res/se/decide.wav";
    buySe.guId = *Guid::Parse("5e1ec700-0000-0000-0000-000000000006");
    buySe.path = "assets/resources/res/se/buy.wav";
    // The sounds are loaded before the scene is made, and their ids kept in game->se are what
    // shopSounds later asks about.
    game->se.decide = Orvel::Engine::Audio::LoadSound(&decideSe);
    game->se.buy = Orvel::Engine::Audio::LoadSound(&buySe);
    auto& g = *settings.glossary;
    g.buy = "Buy";
    g.sell = "Sell";
    g.shopCancel = "Leave";
    g.inventoryFull = "Your bag is full.";
    g.tradeComplete = "Bought {0}.";
    g.sellComplete = "Sold {0}.";
    g.moneyName = "G";
    g.weapon = "Weapon";
    g.shield = "Shield";
    g.head = "Head";
    g.armor = "Body";
    g.accessory = "Trinket";
    g.expendableItem = "Consumable";
    g.attrNames[1] = "Fire";
    tonic = item("17e00000-0000-0000-0000-000000000001", "Tonic", Rom::ItemType::EXPENDABLE);
    tonic->description = "Restores a little.";
    elixir = item("17e00000-0000-0000-0000-000000000002", "Elixir", Rom::ItemType::EXPENDABLE);
    pebble = item("17e00000-0000-0000-0000-000000000003", "Pebble", Rom::ItemType::NO_EFFECT);
    pebble->price = 7;
    // The limit counts stacks, not single items: a test that sets it to 2 fills it with one pebble
    // and one elixir.
    party().inventoryMax = 10;
    party().SetMoney(250);

    // The scene owns the windows; the pointers taken below only borrow them and end with it. Each
    // dynamic_cast gives null if the makers supplied another class, which the asserts catch before
    // a test uses the pointer.
    scene = std::make_unique<MapScene>(Orvel::UI::fieldWindowMakers());
    shop = dynamic_cast<ShopWindow*>(scene->shopWindow.get());
    ASSERT_NE(shop, nullptr) << "the makers give the real shop";
    choices = dynamic_cast<Orvel::UI::ChoicesWindow*>(scene->choicesWindow.get());
    money = dynamic_cast<Orvel::UI::MoneyWindow*>(scene->moneyWindow.get());
    toast = dynamic_cast<Orvel::UI::ToastWindow*>(scene->toastWindow.get());
    ASSERT_TRUE(choices && money && toast);
    // The fixture's frames (12-pixel edges) and drawing set.
    shop->setMenuSet(pset);
    // The shop is initialised again here, after the drawing set is given, so the layout numbers in
    // the tests follow from these frames' 12-pixel edges.
    shop->Initialize(&frameRecord, frameImage, &frameRecord, frameImage, nullptr, -1, nullptr, -1);
  }
  void TearDown() override {
    // The scene goes first, while the data made by the base fixture still exists. The controller's
    // touch flags are static, so without the reset they would leak into the next test.
    scene.reset();
    VantorIO::Controller::reset();
    MenuTest::TearDown();
  }

  // One field window step per frame, with keys held.
  void steps(int n, Keys keys = Keys::NONE) {
    // The keys are pressed and let go within each frame, so n steps with DOWN are n separate
    // moves, not one long hold.
    for (int i = 0; i < n; ++i) {
      press(keys);
      scene->UpdateWindows();
      release();
    }
  }
  template <class Pred>
  void until(Pred done, const char* what) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // limit of 300 turns a window that never gets there into a failure instead of an endless loop.
    for (int i = 0; i < 300 && !done(); ++i) steps(1);
    ASSERT_TRUE(done()) << what;
  }
  // The shop shown and its question open, the sounds forgotten.
  void open(const std::vector<const Rom::Item*>& goods, const std::vector<int>& prices) {
    // The question needs several frames to open, and a key pressed before SHOW_CHOICES would not
    // be a fair answer, hence the wait.
    scene->ShowShop(goods, prices);
    until([&] { return choices->getWindowState() == Orvel::UI::ChoicesWindow::WindowState::SHOW_CHOICES; },
          "the question opens");
    shopSounds();
  }
  // The answer at that row of the question, then the list open.
  void answer(int row) {
    // The row is counted from the top of the question as shown, so the same number means different
    // answers with and without goods: row 0 is "Buy" in the one case and "Sell" in the other.
    // Leaving SHOW_SHOPMENU does not yet mean that the list is open; listOpen waits for that.
    for (int i = 0; i < row; ++i) steps(1, Keys::DOWN);
    steps(1, Keys::DECIDE);
    until([&] { return shop->windowState != State::SHOW_SHOPMENU; }, "the question answered");
  }
  // The list open, the sounds forgotten.
  void listOpen() {
    until([&] { return shop->windowState == State::SHOW_WINDOW; }, "the list opens");
    shopSounds();
  }
  void buyRow(int row) {
    // The cursor is set directly, so no select sound mixes with the one under test. Despite the
    // name it serves the sell list as well.
    shop->itemList.selected = row;
    steps(1, Keys::DECIDE);
  }
  void confirmOpen() {
    until([&] { return shop->windowState == State::SHOW_CONFIRM_WINDOW; }, "the quantity window opens");
    shopSounds();
  }
  void noticeGone() {
    until([&] { return !toast->isVisible(); }, "the notice closes");
  }

  // Which of the shop's four sounds play now; all are stopped afterwards.
  std::string shopSounds() {
    // The names come out in the order of the table, not in the order of playing: a select followed
    // by a buy reads "select+buy". Stopping everything at the end means the next call reports only
    // newer sounds. A sound played twice is reported once.
    std::string out;
    const std::pair<int, const char*> all[] = {
        {game->se.decide, "decide"}, {game->se.cancel, "cancel"}, {game->se.select, "select"}, {game->se.buy, "buy"}};
    for (const auto& [id, name] : all)
      if (Orvel::Engine::Audio::IsSePlaying(id)) out += (out.empty() ? "" : "+") + std::string(name);
    Orvel::Engine::Audio::StopAllSound();
    return out;
  }
  std::string json() {
    orvel_tools::JsonWriter out;
    orvel_tools::JsonFieldSink sink(out);
    out.beginObject();
    // The state goes through the same window list and JSON sink for the whole field, so the shop
    // is found among the other windows by its name.
    const Orvel::UI::FieldWindowList list(*scene);
    Orvel::UI::describeWindows(sink, &list);
    out.endObject();
    return out.text();
  }

  Rom::Se decideSe;
  Rom::Se buySe;
  // Owns the windows that the plain pointers below refer to.
  std::unique_ptr<MapScene> scene;
  ShopWindow* shop = nullptr;
  Orvel::UI::ChoicesWindow* choices = nullptr;
  Orvel::UI::MoneyWindow* money = nullptr;
  Orvel::UI::ToastWindow* toast = nullptr;
  Rom::Item *tonic = nullptr, *elixir = nullptr, *pebble = nullptr;
};

TEST_F(ShopTest, WithoutGoodsTheQuestionOffersSellAndLeaveAndTheNextShopBuysAgain) {
  open({}, {});
  EXPECT_EQ(choices->choices, (std::vector<std::string>{"Sell", "Leave"}));
  EXPECT_TRUE(shop->sellOnly);
  EXPECT_TRUE(scene->IsShopVisible());
  EXPECT_NE(money->windowState, Orvel::UI::MoneyWindow::WindowState::HIDE_WINDOW);
  // The shop has to shift the answer by one when "Buy" is missing, otherwise row 0 would open the
  // buying list.
  answer(0);  // "Sell", counted as the second answer
  EXPECT_EQ(shop->type, ShopWindow::ShopType::SELL);
  EXPECT_EQ(shopSounds(), "decide");
  listOpen();
  steps(1, Keys::CANCEL);  // back to the question
  until([&] { return shop->windowState == State::SHOW_SHOPMENU; }, "asked again");
  until([&] { return choices->getWindowState() == Orvel::UI::ChoicesWindow::WindowState::SHOW_CHOICES; },
        "the question shows");
  answer(1);  // "Leave"
  // The shop itself hides at once, but IsShopVisible stays true until the question has closed, so
  // a script waiting on it does not go on too early.
  EXPECT_EQ(shop->windowState, State::HIDE_WINDOW);
  EXPECT_EQ(money->windowState, Orvel::UI::MoneyWindow::WindowState::CLOSING_WINDOW);
  EXPECT_FALSE(scene->GetShopResult());
  until([&] { return !scene->IsShopVisible(); }, "the shop and its question gone");

  // The second shop runs on the same window, so this shows that sellOnly is worked out anew and
  // not left over from the first.
  open({tonic}, {100});
  EXPECT_EQ(choices->choices, (std::vector<std::string>{"Buy", "Sell", "Leave"}));
  answer(0);
  EXPECT_EQ(shop->type, ShopWindow::ShopType::BUY);
}

TEST_F(ShopTest, CancelOnTheQuestionClosesTheShopAndTheMoneyWindow) {
  open({tonic}, {100});
  // Cancel on the question ends in the same state as choosing "Leave", only with the cancel sound.
  steps(1, Keys::CANCEL);
  EXPECT_EQ(shop->windowState, State::HIDE_WINDOW);
  EXPECT_EQ(shopSounds(), "cancel");
  EXPECT_EQ(money->windowState, Orvel::UI::MoneyWindow::WindowState::CLOSING_WINDOW);
  EXPECT_TRUE(scene->IsShopVisible()) << "while the question closes";
  until([&] { return !scene->IsShopVisible(); }, "the question closes");
  EXPECT_EQ(party().GetMoney(), 250);
}

TEST_F(ShopTest, TheLargestQuantityFollowsMoneyPriceAndRoomInTheStack) {
  // The largest quantity is the smaller of money / price and maxNum - held. With 250 at 100 each
  // and 97 of 99 held, both give 2; with 1000 at 100 the money allows 10 but a stack of 5 allows
  // 5. A price of 0 must skip the division, leaving the room in the stack alone.
  struct Case {
    const char* what;
    int money, price, maxNum, held, most;
  } const cases[] = {
      {"money for two, room for two", 250, 100, 99, 97, 2},   {"money for two, much room", 250, 100, 99, 0, 2},
      {"a free price: the room alone", 250, 0, 99, 97, 2},    {"a free price with nothing held", 0, 0, 99, 0, 99},
      {"room for five of a small stack", 1000, 100, 5, 0, 5}, {"the stack full", 1000, 100, 5, 5, 0},
  };
  for (const Case& c : cases) {
    // One scene serves all cases, so the stock, the stack size and the money are set anew before
    // each one.
    party().items.clear();
    tonic->maxNum = c.maxNum;
    if (c.held > 0) party().AddItem(tonic->guId, c.held);
    party().SetMoney(c.money);
    open({tonic}, {c.price});
    answer(0);
    listOpen();
    buyRow(0);
    EXPECT_EQ(shopSounds(), "decide") << c.what;
    confirmOpen();
    steps(1);  // the first step wraps a start past the largest
    EXPECT_EQ(shop->maxConfirmNum, c.most) << c.what;
    EXPECT_EQ(shop->confirmNum, c.most == 0 ? 0 : 1) << c.what << ": starts at 1 (wrapped to 0 past the largest)";
    // Three cancels back out through the quantity window, the list and the question, so that the
    // next case opens a hidden shop.
    steps(1, Keys::CANCEL);
    until([&] { return shop->windowState == State::SHOW_WINDOW; }, "the quantity window closes");
    steps(1, Keys::CANCEL);
    until([&] { return shop->windowState == State::SHOW_SHOPMENU; }, "back at the question");
    steps(1, Keys::CANCEL);
    until([&] { return !scene->IsShopVisible(); }, "the shop closes");
    // Nothing was traded on the way, so the shop's result is false even though goods could be
    // bought.
    EXPECT_FALSE(scene->GetShopResult()) << c.what;
  }
}

TEST_F(ShopTest, BuyingWrapsTheQuantityBothWaysRefusesZeroAndTradesTheChosenNumber) {
  party().AddItem(tonic->guId, 97);
  open({tonic}, {100});
  answer(0);
  listOpen();
  buyRow(0);
  confirmOpen();
  shopSounds();
  // Money for two and room for two give the range 0..2, and the quantity starts at 1. The keys
  // then walk 1, 2, 0, 2, 1, 0.
  ASSERT_EQ(shop->maxConfirmNum, 2);
  steps(1, Keys::UP);
  EXPECT_EQ(shop->confirmNum, 2);
  EXPECT_EQ(shopSounds(), "select");
  steps(1, Keys::UP);
  EXPECT_EQ(shop->confirmNum, 0) << "up from the largest";
  steps(1, Keys::DOWN);
  EXPECT_EQ(shop->confirmNum, 2) << "down from 0";
  steps(2, Keys::DOWN);
  ASSERT_EQ(shop->confirmNum, 0);
  shopSounds();
  // A quantity of 0 counts as a refusal: the window closes as if cancelled, with no notice, no
  // payment and traded still false.
  steps(1, Keys::DECIDE);
  EXPECT_EQ(shopSounds(), "cancel") << "0 trades nothing";
  EXPECT_EQ(shop->windowState, State::CLOSING_CONFIRM_WINDOW);
  EXPECT_FALSE(toast->isVisible());
  EXPECT_EQ(party().GetMoney(), 250);
  EXPECT_FALSE(shop->traded);

  until([&] { return shop->windowState == State::SHOW_WINDOW; }, "back in the list");
  // The list is unlocked again once the quantity window has gone; if it stayed locked, the next
  // buyRow would do nothing.
  EXPECT_FALSE(shop->itemList.locked);
  buyRow(0);
  confirmOpen();
  // From 1 up to 2, so the trade costs 200 of the 250 and fills the stack from 97 to 99.
  steps(1, Keys::UP);
  steps(1, Keys::DECIDE);
  // Both sounds appear because none were read between the move and the decision.
  EXPECT_EQ(shopSounds(), "select+buy");
  EXPECT_EQ(party().GetMoney(), 50);
  EXPECT_EQ(party().GetItemNum(tonic->guId, false), 99);
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->text, "Bought Tonic.");
  EXPECT_TRUE(scene->GetShopResult());
  // The notice holds the shop with its quantity window half closed.
  const float size = shop->confirmSize.Y;
  // Ten frames would be ample to change the size if the shop were running, so an equal height
  // proves that it waits for the notice.
  steps(10);
  EXPECT_EQ(shop->windowState, State::CLOSING_CONFIRM_WINDOW);
  EXPECT_EQ(shop->confirmSize.Y, size);
  noticeGone();
  until([&] { return shop->windowState == State::SHOW_WINDOW; }, "back in the list");
  EXPECT_EQ(shop->itemList.flags, (std::vector<bool>{false})) << "100 costs more than the 50 left";
}

TEST_F(ShopTest, ARowDearerThanTheMoneyIsGreyAndRefused) {
  open({tonic, elixir}, {100, 300});
  answer(0);
  listOpen();
  // The flags follow the money of 250: 100 can be paid, 300 cannot. The price itself is still
  // listed.
  EXPECT_EQ(shop->itemList.flags, (std::vector<bool>{true, false}));
  EXPECT_EQ(shop->itemList.nums, (std::vector<int>{100, 300}));
  buyRow(1);
  EXPECT_EQ(shopSounds(), "cancel");
  EXPECT_EQ(shop->windowState, State::SHOW_WINDOW);
  // The refused choice is cleared back to -1, so the list is ready for another decision and the
  // row is not taken up later.
  EXPECT_EQ(shop->itemList.result, -1);
  // The recorded draw calls are emptied first, so the search sees this frame alone.
  SpriteBatch::drawCalls.clear();
  scene->DrawWindows();
  ASSERT_FALSE(textCalls("Elixir").empty());
  EXPECT_TRUE(sameColor(textCalls("Elixir").back().style.textColor, xna::Color::Gray));
}

TEST_F(ShopTest, SellingStartsAtZeroPaysHalfThePriceAndTheLastStackClosesTheList) {
  party().AddItem(pebble->guId, 5);
  open({tonic}, {100});
  answer(1);
  listOpen();
  EXPECT_EQ(shop->itemList.strs, (std::vector<std::string>{"Pebble"}));
  EXPECT_EQ(shop->itemList.nums, (std::vector<int>{5}));
  buyRow(0);
  confirmOpen();
  // Selling starts at 0, unlike buying, which starts at 1, so a hurried decision sells nothing.
  EXPECT_EQ(shop->confirmNum, 0);
  EXPECT_EQ(shop->maxConfirmNum, 5);
  steps(2, Keys::UP);
  steps(1, Keys::DECIDE);
  // The half is taken per item and rounded down before multiplying: 2 x 3 = 6, where half of 2 x 7
  // would give 7.
  EXPECT_EQ(party().GetMoney(), 256) << "two at 7 / 2 = 3 each";
  EXPECT_EQ(party().GetItemNum(pebble->guId, false), 3);
  EXPECT_EQ(toast->text, "Sold Pebble.");
  noticeGone();
  until([&] { return shop->windowState == State::SHOW_WINDOW; }, "back in the list");
  EXPECT_EQ(shop->itemList.nums, (std::vector<int>{3}));

  // The last three: the list takes the placeholder, then closes with the quantity window.
  buyRow(0);
  confirmOpen();
  steps(1, Keys::DOWN);  // 0 wraps to the largest
  ASSERT_EQ(shop->confirmNum, 3);
  steps(1, Keys::DECIDE);
  // Three more at 3 each: 256 + 9 = 265.
  EXPECT_EQ(party().GetMoney(), 265);
  EXPECT_TRUE(party().items.empty());
  // The row that was chosen no longer stands for a stack, so the remembered cursor is at 0, inside
  // the one-row list.
  EXPECT_EQ(shop->nowSelected, 0);
  noticeGone();
  until([&] { return shop->windowState != State::CLOSING_CONFIRM_WINDOW; }, "the quantity window closes");
  // With nothing left to sell, the list closes and the question comes back, instead of the list
  // staying open on the placeholder.
  EXPECT_EQ(shop->windowState, State::CLOSING_WINDOW);
  EXPECT_EQ(shop->itemList.strs, (std::vector<std::string>{"No items"}));
  EXPECT_EQ(shop->itemList.nums, (std::vector<int>{0}));
  EXPECT_EQ(shop->itemList.flags, (std::vector<bool>{false}));
  until([&] { return shop->windowState == State::SHOW_SHOPMENU; }, "asked again");
  EXPECT_TRUE(scene->GetShopResult());
}

TEST_F(ShopTest, TheEmptyInventoryPlaceholderHasNoPriceAndIsRefused) {
  shop->priceList = {40, 50};  // left from buying: the sell list must not read them
  open({tonic}, {100});
  answer(1);
  listOpen();
  ASSERT_EQ(shop->items.size(), 1u);
  EXPECT_EQ(shop->items[0]->name, "No items");
  EXPECT_EQ(shop->numList, (std::vector<int>{0}));
  EXPECT_TRUE(shop->priceList.empty());
  // The list has one row but no prices, so reading a price by row must allow for an index past the
  // end.
  EXPECT_EQ(shop->priceOf(0), 0) << "a missing price reads 0";
  buyRow(0);
  EXPECT_EQ(shopSounds(), "cancel");
  EXPECT_EQ(shop->windowState, State::SHOW_WINDOW);
  // Drawing must cope with an item that is not in the catalogue of real goods: it has neither kind
  // nor count to show.
  scene->DrawWindows();  // the placeholder's detail: no kind, nothing held
  EXPECT_EQ(party().GetMoney(), 250);
}

TEST_F(ShopTest, AFullInventoryAtTheBuyAnswerShowsTheNoticeAndAsksAgain) {
  party().inventoryMax = 1;
  // One pebble uses up the only stack allowed, so the answer "Buy" is refused before the list
  // opens.
  party().AddItem(pebble->guId, 1);
  open({tonic}, {100});
  steps(1, Keys::DECIDE);
  until([&] { return shop->windowState != State::SHOW_SHOPMENU; }, "the question answered");
  EXPECT_EQ(shopSounds(), "cancel");
  // The shop waits in OPEN_SHOPMENU while the notice is up; the first step after it has gone asks
  // the question again.
  EXPECT_EQ(shop->windowState, State::OPEN_SHOPMENU);
  EXPECT_TRUE(toast->isVisible());
  EXPECT_EQ(toast->text, "Your bag is full.");
  noticeGone();
  steps(1);
  EXPECT_EQ(shop->windowState, State::SHOW_SHOPMENU);
  EXPECT_EQ(choices->choices, (std::vector<std::string>{"Buy", "Sell", "Leave"}));
}

TEST_F(ShopTest, APurchaseThatTakesTheLastFreeStackClosesTheList) {
  party().inventoryMax = 2;
  party().AddItem(pebble->guId, 1);
  open({tonic, elixir}, {10, 10});
  answer(0);
  listOpen();
  buyRow(1);
  confirmOpen();
  // The quantity starts at 1, so deciding at once buys one elixir. It fills the second and last
  // stack, while 240 is left in money, so only the full inventory can be the reason that the list
  // closes.
  steps(1, Keys::DECIDE);
  EXPECT_EQ(party().GetItemNum(elixir->guId, false), 1);
  noticeGone();
  until([&] { return shop->windowState != State::CLOSING_CONFIRM_WINDOW; }, "the quantity window closes");
  EXPECT_EQ(shop->windowState, State::CLOSING_WINDOW);
  until([&] { return shop->windowState == State::SHOW_SHOPMENU; }, "asked again");
}

TEST_F(ShopTest, ATouchOnTheQuantityBoxRepeatsItsHalfAndOneOutsideClosesWithoutATrade) {
  open({tonic}, {100});
  answer(0);
  listOpen();
  buyRow(0);
  confirmOpen();
  // The quantity window: 480 x 136 around (480, 270), so x 240..720, y 202..338; inside its
  // 12-pixel edges the box is 80 x 48 at (240 + 12 + 456 - 96, 202 + 12 + 8) = (612, 222).
  const xna::Vector2 box(612, 222), boxSize(80, 48);
  // The box spans y 222..270 with its middle at 246, and touches count up to one box height above
  // it, from y 174. Cancelling depends on x as well: at x 100 the tap is clear of the window, but
  // a tap in the box's own column does not cancel even below the window.
  struct Case {
    float x, y;
    bool up, down, cancel;
  } const cases[] = {
      {650, 230, true, false, false},   // the upper half
      {650, 180, true, false, false},   // above the window, within a box's height
      {650, 260, false, true, false},   // the lower half
      {650, 330, false, true, false},   // below the box, inside the window
      {650, 246, false, false, false},  // the middle line: neither
      {300, 300, false, false, false},  // inside the window, left of the box
      {100, 300, false, false, true},   // outside the window
      {650, 400, false, false, false},  // under the box's column, below the window
  };
  for (const Case& c : cases) {
    // The repeat flags and the touch state outlast a call, so both are cleared to let each case
    // show its own effect.
    VantorIO::Controller::reset();
    shop->confilmTouchState = ShopWindow::ConfilmTouchState::NONE;
    shop->ChangeConfirmNumByTouch(box, boxSize, xna::Vector2(c.x, c.y));
    EXPECT_EQ(VantorIO::Controller::repeatTouchUp, c.up) << c.x << "," << c.y;
    EXPECT_EQ(VantorIO::Controller::repeatTouchDown, c.down) << c.x << "," << c.y;
    EXPECT_EQ(shop->confilmTouchState == ShopWindow::ConfilmTouchState::CANCEL, c.cancel) << c.x << "," << c.y;
  }
  // A tap outside: the next update closes the window, trading nothing.
  shop->ChangeConfirmNumByTouch(box, boxSize, xna::Vector2(100, 300));
  // Only the repeat flags are cleared here; the CANCEL is kept in the shop and is what the next
  // update acts on.
  VantorIO::Controller::reset();
  shopSounds();
  steps(1);
  EXPECT_EQ(shop->windowState, State::CLOSING_CONFIRM_WINDOW);
  // Cancelling by touch sets the quantity to 0, so the closing path finds nothing to trade.
  EXPECT_EQ(shop->confirmNum, 0);
  EXPECT_EQ(shopSounds(), "cancel");
  EXPECT_EQ(party().GetMoney(), 250);
  EXPECT_FALSE(shop->traded);
}

TEST_F(ShopTest, TheWindowsAreLaidOutFromTheViewport) {
  // The two columns are 400 + 536 = 936 wide and centred, so at 1280 the left edge is (1280 - 936)
  // / 2 = 172 and the list's centre 172 + 200 = 372. The detail then starts at 572, with its
  // centre at 840.
  struct Case {
    int w, h;
    xna::Vector2 list, detail, desc, confirm;
  } const cases[] = {
      // 960 x 540: the list x 12..412 and the detail 412..948, both y 70..470; the
      // description 12..948 x 470..534.
      {960, 540, {212, 270}, {680, 270}, {480, 502}, {480, 270}},
      {1280, 720, {372, 360}, {840, 360}, {640, 592}, {640, 360}},
  };
  for (const Case& c : cases) {
    // The viewport is shared by everything drawn, so it is set before Initialize reads it and put
    // back to 960 x 540 after the loop.
    Graphics::SetViewport(0, 0, c.w, c.h);
    ShopWindow w;
    w.setMenuSet(pset);
    w.Initialize(&frameRecord, frameImage, &frameRecord, frameImage, nullptr, -1, nullptr, -1);
    EXPECT_EQ(w.windowPos, c.list) << c.w;
    EXPECT_EQ(w.detailPos, c.detail) << c.w;
    EXPECT_EQ(w.descPos, c.desc) << c.w;
    EXPECT_EQ(w.confirmPos, c.confirm) << c.w;
    EXPECT_EQ(w.maxWindowSize, xna::Vector2(400, 400));
    EXPECT_EQ(w.maxDetailSize, xna::Vector2(536, 400));
    EXPECT_EQ(w.maxDescSize, xna::Vector2(936, 64));
    EXPECT_EQ(w.maxConfirmSize, xna::Vector2(480, 136)) << "112 and the frame's top and bottom edges";
    EXPECT_EQ(w.itemList.windowPos, c.list);
    EXPECT_EQ(w.itemList.maxWindowSize, xna::Vector2(400, 400));
  }
  Graphics::SetViewport(0, 0, 960, 540);
  ShopWindow bare;
  bare.setMenuSet(pset);
  // Without a frame record there are no edges to add, and Initialize must not read the missing
  // one.
  bare.Initialize(nullptr, -1, nullptr, -1, nullptr, -1, nullptr, -1);
  EXPECT_EQ(bare.maxConfirmSize, xna::Vector2(480, 112)) << "no frame, no edges";
}

TEST_F(ShopTest, GoodsNamesAreCutToTheRowMeasuredInTheRealFont) {
  // The list's 400 less the 12-pixel edges leaves 376; a price of "100" takes 3 x 12 x 0.75
  // = 27, so a name has 376 - 27 - 64 = 285 pixels at 0.9: 26 letters of 10.8 (280.8) fit,
  // 27 do not; cut, the ellipsis's 3 x 10.8 leaves 252.6, room for 23 letters (248.4).
  const float letter = pset->textDrawer->MeasureString("W").X;
  const float dots = pset->textDrawer->MeasureString("...").X;
  ASSERT_EQ(letter, 12);
  ASSERT_EQ(dots, 36);
  const int room = 376 - static_cast<int>(pset->textDrawer->MeasureString("100").X * 0.75f) - 64;
  ASSERT_EQ(room, 285);
  // Gives the number of whole letters that fit in a width, rounded down: 285 / 10.8 = 26.4 gives
  // 26.
  const auto fit = [&](float width) { return static_cast<size_t>(width / (letter * 0.9f)); };
  // The two names lie on either side of the limit: the one that just fits must stay whole, and one
  // letter more must bring the cut.
  tonic->name = std::string(fit(room), 'W');
  elixir->name = std::string(fit(room) + 1, 'W');
  open({tonic, elixir}, {100, 100});
  answer(0);
  EXPECT_EQ(shop->itemList.strs[0], tonic->name);
  EXPECT_EQ(shop->itemList.strs[1], std::string(fit(room - dots * 0.9f), 'W') + "...");
  // The plain number checks the computed one above, which would follow along if the font's widths
  // changed.
  EXPECT_EQ(shop->itemList.strs[1], std::string(23, 'W') + "...");
}

// Adds three pieces of equipment and a party in which each hero meets a different case: able to
// change weapon, already wielding it, not allowed to, or fixed to what he has.
class ShopComparisonTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    auto& g = *settings.glossary;
    g.holdNum = "Held";
    club = item("17e00000-0000-0000-0000-000000000010", "Club", Rom::ItemType::WEAPON);
    club->weapon->attack = 5;
    sword = item("17e00000-0000-0000-0000-000000000011", "Sword", Rom::ItemType::WEAPON);
    sword->weapon->attack = 12;
    // Attribute 1 is the one the glossary calls "Fire", and its attack of 8 is kept apart from the
    // plain 12.
    sword->weapon->attribute = 1;
    sword->weapon->attrAttack = 8;
    sword->equipable->power = 2;
    buckler = item("17e00000-0000-0000-0000-000000000012", "Buckler", Rom::ItemType::SHIELD);
    buckler->equipable->defense = 3;
    // Above 100 on purpose, to show the limit on the compared evasion.
    buckler->equipable->evasion = 150;
    // Hero 0 wields the club, hero 1 the sword; hero 2 may not wield the sword, hero 3's
    // weapon is fixed.
    wear(0, club);
    wear(1, sword);
    heroes[2]->availableItemsList.set(sword->guId, false);
    heroes[3]->fixEquipments[0] = true;
    // Equal vitality gives a known starting defense of 6, from which the shield's 3 leads to 9.
    for (auto& m : party().members) m->vitality = 6;
  }
  void wear(int index, const Rom::Item* weapon) {
    // The slot is filled directly, so the equipment effect has to be refreshed by hand; otherwise
    // the comparison would start from the bare hero's values.
    hero(index).equipments[0] = weapon;
    hero(index).refreshEquipmentEffect(false);
  }
  Rom::Item *club = nullptr, *sword = nullptr, *buckler = nullptr;
};

TEST_F(ShopComparisonTest, EachMemberIsComparedGreyedOrMarkedAndNoHeroChanges) {
  // A stored effect that no longer matches the items (a record changed since the save): a
  // try-on that recomputes the effect would not put this hero back as he was.
  hero(3).equipmentEffect->power = 4;
  hero(3).power = 14;
  // Holds the values that trying on equipment could disturb, the equipment effect among them. The
  // defaulted comparison covers every field, so one added later is checked too.
  struct Snapshot {
    int power, vitality, magic, speed, maxHp, maxMp, hp, mp, attack, effectPower;
    const Rom::Item* weapon;
    bool operator==(const Snapshot&) const = default;
  };
  const auto snapshot = [&] {
    std::vector<Snapshot> out;
    for (auto& m : party().members)
      out.push_back({m->power, m->vitality, m->magic, m->speed, m->maxHitpoint, m->maxMagicpoint, m->hitpoint,
                     m->magicpoint, m->equipmentEffect->attack, m->equipmentEffect->power, m->equipments[0]});
    return out;
  };
  // Taken after the mismatch is planted, so the odd values themselves are what must survive.
  const std::vector<Snapshot> before = snapshot();

  // Enough for every row, so no item is greyed for its price and the colours checked below come
  // from the heroes alone.
  party().SetMoney(5000);
  open({sword, club, buckler}, {500, 50, 80});
  answer(0);
  listOpen();
  std::vector<ShopWindow::MemberCell> cells = shop->memberCells(*sword);
  ASSERT_EQ(cells.size(), 4u);
  // Hero 0: attack 10 + 5 now; with the sword 10 + 2 + 12; element 0, then 8.
  EXPECT_TRUE(cells[0].usable);
  EXPECT_FALSE(cells[0].equipped);
  ASSERT_EQ(cells[0].values.size(), 2u);
  EXPECT_EQ(cells[0].values[0].label, "Attack");
  EXPECT_EQ(cells[0].values[0].now, 15);
  EXPECT_EQ(cells[0].values[0].next, 24);
  EXPECT_EQ(cells[0].values[1].label, "Element");
  EXPECT_EQ(cells[0].values[1].now, 0);
  EXPECT_EQ(cells[0].values[1].next, 8);
  EXPECT_TRUE(cells[1].equipped);
  // A hero who already wields the item gets the mark instead of numbers, since there would be no
  // difference to show.
  EXPECT_TRUE(cells[1].values.empty());
  EXPECT_FALSE(cells[2].usable) << "may not wield it";
  EXPECT_TRUE(cells[2].values.empty());
  EXPECT_FALSE(cells[3].usable) << "the slot is fixed";

  // The club against the sword's wielder: 24 down to 15, drawn pink; the shield's evasion
  // held at 100.
  cells = shop->memberCells(*club);
  EXPECT_TRUE(cells[0].equipped);
  // The sword's power goes when the club is tried on: 10 + 2 + 12 = 24 becomes 10 + 5 = 15, not
  // 17.
  EXPECT_EQ(cells[1].values[0].now, 24);
  EXPECT_EQ(cells[1].values[0].next, 15);
  cells = shop->memberCells(*buckler);
  ASSERT_EQ(cells[0].values.size(), 2u);
  EXPECT_EQ(cells[0].values[0].label, "Defense");
  EXPECT_EQ(cells[0].values[0].now, 6);
  EXPECT_EQ(cells[0].values[0].next, 9);
  // The shield's 150 is cut to 100.
  EXPECT_EQ(cells[0].values[1].next, 100);

  shop->itemList.selected = 0;
  // One step lets the shop take up the new row before it is drawn.
  steps(1);
  SpriteBatch::drawCalls.clear();
  scene->DrawWindows();
  ASSERT_FALSE(textCalls(" \u2192 24").empty());
  EXPECT_TRUE(sameColor(textCalls(" \u2192 24").back().style.textColor, xna::Color::LightBlue));
  ASSERT_FALSE(textCalls("    E").empty());
  EXPECT_TRUE(sameColor(textCalls("    E").back().style.textColor, xna::Color::Green));
  ASSERT_FALSE(textCalls("Hero2  ").empty());
  EXPECT_TRUE(sameColor(textCalls("Hero2  ").back().style.textColor, xna::Color::Gray));
  EXPECT_FALSE(textCalls("Weapon\nAttack : 12 + 8\nFire").empty());
  EXPECT_FALSE(textCalls("Held : 0").empty());
  shop->itemList.selected = 1;
  steps(1);
  SpriteBatch::drawCalls.clear();
  scene->DrawWindows();
  // Hero 1 goes down to 15 (pink), hero 2 up from 10 to 15 (blue).
  const auto drawnIn = [&](const std::string& text, xna::Color color) {
    for (const SpriteBatch::DrawCall& c : textCalls(text))
      if (sameColor(c.style.textColor, color)) return true;
    return false;
  };
  EXPECT_TRUE(drawnIn(" \u2192 15", xna::Color::LightPink));
  EXPECT_TRUE(drawnIn(" \u2192 15", xna::Color::LightBlue));

  const std::string state = json();
  EXPECT_NE(state.find("\"kind\":\"ShopWindow\",\"name\":\"field.shopWindow\",\"state\":\"SHOW_WINDOW\",\"type\":"
                       "\"BUY\",\"traded\":false"),
            std::string::npos)
      << state;
  // The club has no element, so its text stops after the plain attack, without the "+ 8" and the
  // element's name that the sword shows.
  EXPECT_NE(state.find("\"detail\":\"Weapon\\nAttack : 5\""), std::string::npos) << state;
  EXPECT_NE(state.find("{\"name\":\"Hero1\",\"usable\":true,\"equipped\":false,\"values\":[{\"label\":\"Attack\","
                       "\"now\":24,\"new\":15}"),
            std::string::npos)
      << state;
  EXPECT_NE(state.find("\"parts\":{\"list\":{\"center\":[212,270],\"size\":[400,400]}"), std::string::npos) << state;
  EXPECT_NE(state.find("\"kind\":\"ShopWindow.ItemList\",\"name\":\"shop.itemList\""), std::string::npos) << state;
  // Compared only now, after the cells were worked out directly, drawn and written to the state,
  // so that none of these ways may leave a trace.
  EXPECT_EQ(snapshot(), before) << "every hero as he was";
}

TEST_F(ShopTest, TotalsAndMoneyStayWithinTheCapForHugePrices) {
  // 99 sold at INT_MAX / 2 each: the product needs 64 bits; the drawn total and the money
  // both stop at 9999999.
  pebble->maxNum = 99;
  // The stack must allow 99 before they are added, so that they make up a single row.
  party().AddItem(pebble->guId, 99);
  pebble->price = INT_MAX;
  open({tonic}, {100});
  answer(1);
  listOpen();
  buyRow(0);
  confirmOpen();
  // Down from the starting 0 wraps to the largest, 99. The product is 99 x 1073741823 =
  // 106300440477, far above what an int holds.
  steps(1, Keys::DOWN);
  ASSERT_EQ(shop->confirmNum, 99);
  SpriteBatch::drawCalls.clear();
  scene->DrawWindows();
  EXPECT_FALSE(textCalls("9999999G").empty());
  EXPECT_FALSE(textCalls("x99").empty());
  steps(1, Keys::DECIDE);
  // The 250 already held is added before the limit, so the sum stops at the same cap, while the
  // goods are still taken away in full.
  EXPECT_EQ(party().GetMoney(), 9999999);
  EXPECT_EQ(party().GetItemNum(pebble->guId, false), 0);
}

}  // namespace
}  // namespace ui_test
