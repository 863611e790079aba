// The throw-away flow on a field scene: plain and add modes, only sellable stacks chosen, the
// question starting on "no", yes emptying the stack and then adding the new item, the abandon
// button refused for an item that cannot be sold (unless nothing listed could go), a GUID
// naming no item running as the plain flow, and the lock word back to what it was after
// every way out.
#include "field/map_scene.h"
#include "json_sink.h"
#include "menu_fixture.h"
#include "ui/field_window_list.h"
#include "ui/field_window_makers.h"
#include "ui/item_trash_controller.h"

namespace ui_test {
namespace {

using Orvel::Field::MapScene;
using Orvel::UI::ItemTrashController;
using State = ItemTrashController::TrashState;

class TrashTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    auto& g = *settings.glossary;
    g.inventoryFull = "Your bag is full.";
    g.inventoryWitchItemThrowAway = "Throw which away?";
    g.inventoryAllOfStackThrowAway = "Throw away every {0}?";
    g.inventoryAbandonItem = "Give up {0}";
    g.yes = "Yes";
    g.no = "No";
    g.noItem = "No items";
    herb = item("17e00000-0000-0000-0000-000000000001", "Herb", Rom::ItemType::EXPENDABLE);
    relic = item("17e00000-0000-0000-0000-000000000002", "Relic", Rom::ItemType::EXPENDABLE);
    // A price of 0 is what makes an item unsellable. Relic plays the stack that cannot go, Key the
    // new item that cannot be given up.
    relic->price = 0;
    gem = item("17e00000-0000-0000-0000-000000000003", "Gem", Rom::ItemType::EXPENDABLE);
    gem->maxNum = 5;
    key = item("17e00000-0000-0000-0000-000000000004", "Key", Rom::ItemType::EXPENDABLE);
    key->price = 0;
    scene = std::make_unique<MapScene>(Orvel::UI::fieldWindowMakers());
    // The scene owns the controller; this pointer is borrowed and must not be used once the scene
    // is reset.
    trash = dynamic_cast<ItemTrashController*>(scene->trashWindow.get());
    ASSERT_NE(trash, nullptr) << "the makers give the real flow";
    trash->res = pset;  // the fixture's drawing set and glossary
    trash->initialize(scene.get());
  }
  void TearDown() override {
    // The scene goes first because its windows use the drawing set and glossary that belong to the
    // fixture.
    scene.reset();
    MenuTest::TearDown();
  }
  // The key is pressed and released around each update, so n steps with a key are n separate
  // presses, not one held down. With no key they simply let n frames pass.
  void steps(int n, Keys keys = Keys::NONE) {
    for (int i = 0; i < n; ++i) {
      press(keys);
      scene->UpdateWindows();
      release();
    }
  }
  // Shown and opened, the sounds forgotten.
  void open(const Guid& newItem, int num) {
    // An empty GUID starts the plain flow; a GUID that names an item starts the add flow with num
    // of that item.
    scene->ShowTrashWindow(newItem, num);
    steps(10);
    // Reading the log also empties it, so later checks hear just what the test itself caused.
    heard();
  }
  void chooseRow(int row) {
    // The cursor is set directly instead of moved, so no select sound gets into the log before the
    // decision.
    trash->itemList.selected = row;
    steps(1, Keys::DECIDE);
  }
  void chooseReturnBox() {
    // One UP reaches the button above the list only from the top row, so the cursor must be there
    // when this is called.
    steps(1, Keys::UP);
    steps(1, Keys::DECIDE);
  }
  std::string json() {
    orvel_tools::JsonWriter out;
    orvel_tools::JsonFieldSink sink(out);
    out.beginObject();
    const Orvel::UI::FieldWindowList list(*scene);
    Orvel::UI::describeWindows(sink, &list);
    out.endObject();
    return out.text();
  }

  std::unique_ptr<MapScene> scene;
  ItemTrashController* trash = nullptr;
  Rom::Item *herb = nullptr, *relic = nullptr, *gem = nullptr, *key = nullptr;
};

TEST_F(TrashTest, PlainModeListsEveryStackEnablesTheSellableAndAsksStartingOnNo) {
  // The relic goes in first so that row 0 is the refused one and the herb is row 1.
  party().AddItem(relic->guId, 1);
  party().AddItem(herb->guId, 3);
  open(Guid(), 0);
  EXPECT_EQ(trash->state, State::ITEMSELECT);
  EXPECT_EQ(scene->playerLocked(), 1);
  EXPECT_TRUE(trash->itemList.disableCancel);
  EXPECT_EQ(trash->itemList.flags, (std::vector<bool>{false, true})) << "the relic cannot be sold";
  EXPECT_EQ(trash->guide.detail, "Your bag is full. Throw which away?");

  chooseRow(0);  // the relic: refused
  EXPECT_EQ(heard(), "cancel");
  EXPECT_EQ(trash->state, State::ITEMSELECT);
  // A refused row leaves no result behind, so the controller has nothing to act on and the list
  // stays open.
  EXPECT_EQ(trash->itemList.result, -1);
  steps(1, Keys::CANCEL);
  EXPECT_EQ(trash->state, State::ITEMSELECT) << "the list cannot be cancelled";

  chooseRow(1);  // the herb
  EXPECT_EQ(trash->state, State::ASKSELECT);
  EXPECT_EQ(trash->ask.text, "Throw away every Herb?");
  EXPECT_EQ(trash->ask.selected, 1) << "on no";
  steps(10);
  const std::string shown = json();
  EXPECT_NE(shown.find("\"name\":\"trash.ask\""), std::string::npos) << shown;
  steps(1, Keys::DECIDE);  // no: back to the list
  EXPECT_EQ(trash->state, State::ITEMSELECT);
  // The log was last read at the refusal, so this covers the cancel press, the choice of the herb
  // and the no.
  EXPECT_EQ(heard(), "cancel+item");
  EXPECT_EQ(party().GetItemNum(herb->guId, false), 3);

  steps(10);
  chooseRow(1);
  steps(10, Keys::NONE);
  // The question opens on index 1, no, so one LEFT is needed to reach yes.
  steps(1, Keys::LEFT);
  steps(1, Keys::DECIDE);  // yes
  EXPECT_EQ(trash->state, State::HIDE);
  // Yes removes the whole stack, 3 to 0, and leaves the other stack alone.
  EXPECT_EQ(party().GetItemNum(herb->guId, false), 0);
  EXPECT_EQ(party().GetItemNum(relic->guId, false), 1);
  EXPECT_EQ(scene->playerLocked(), 0);

  // Just the relic is left, so nothing listed can be thrown away and the return box is the way to
  // finish.
  open(Guid(), 0);
  chooseReturnBox();  // plain mode: the return box ends the flow without a change
  EXPECT_EQ(trash->state, State::HIDE);
  EXPECT_EQ(party().GetItemNum(relic->guId, false), 1);
  EXPECT_EQ(scene->playerLocked(), 0);
}

TEST_F(TrashTest, AddModeYesMakesRoomAndTheAbandonButtonFollowsTheNewItemsPrice) {
  // The button is enabled when the new item can be sold or when no listed stack can. Key against
  // Herb gives false; Key against Relic gives true, since otherwise the player would be stuck.
  struct Case {
    const char* what;
    bool newItemSellable;
    bool stackSellable;
    bool abandonEnabled;
  } const cases[] = {
      {"a sellable new item may be given up", true, true, true},
      {"a new item of price 0 must make room", false, true, false},
      {"nothing could go either: the button is the way out", false, false, true},
  };
  for (const Case& c : cases) {
    // The cases share one scene and party, so each starts from an empty inventory and has to end
    // hidden and unlocked before the next one opens.
    party().items.clear();
    const Rom::Item* stack = c.stackSellable ? herb : relic;
    const Rom::Item* newItem = c.newItemSellable ? gem : key;
    party().AddItem(stack->guId, 2);
    open(newItem->guId, 9);
    ASSERT_EQ(trash->mode, ItemTrashController::TrashMode::ADD_NEW_ITEM) << c.what;
    EXPECT_EQ(trash->itemList.abandonEnabled(), c.abandonEnabled) << c.what;
    const std::string shown = json();
    EXPECT_NE(shown.find("\"kind\":\"TrashListWindow\",\"name\":\"trash.itemList\""), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string("\"abandon\":{\"text\":\"Give up ") + newItem->name +
                         "\",\"enabled\":" + (c.abandonEnabled ? "true" : "false") + "}"),
              std::string::npos)
        << shown;
    chooseReturnBox();
    if (c.abandonEnabled) {
      EXPECT_EQ(trash->state, State::HIDE) << c.what;
      // Giving up the new item adds none of the 9 and keeps the old stack of 2.
      EXPECT_EQ(party().GetItemNum(newItem->guId, false), 0) << c.what;
      EXPECT_EQ(party().GetItemNum(stack->guId, false), 2) << c.what;
      EXPECT_EQ(scene->playerLocked(), 0) << c.what;
      // Only the second case goes past this point, the one where room has to be made.
      continue;
    }
    EXPECT_EQ(trash->state, State::ITEMSELECT) << c.what;
    EXPECT_EQ(heard(), "select+cancel") << c.what << ": up onto the button, then refused";
    steps(1, Keys::DOWN);  // back from the button to the stack
    steps(1, Keys::DECIDE);
    // These idle frames let the question open before it is given keys.
    steps(10);
    steps(1, Keys::LEFT);
    steps(1, Keys::DECIDE);  // yes
    EXPECT_EQ(trash->state, State::HIDE) << c.what;
    EXPECT_EQ(party().GetItemNum(stack->guId, false), 0) << c.what;
    // The old stack must be gone before the add. The amount is capped by the item's own maximum,
    // so fewer than 9 may arrive.
    EXPECT_EQ(party().GetItemNum(newItem->guId, false), std::min(9, newItem->maxNum)) << c.what;
    EXPECT_EQ(scene->playerLocked(), 0) << c.what;
  }
}

TEST_F(TrashTest, AGuidThatNamesNoItemRunsAsThePlainFlow) {
  party().AddItem(herb->guId, 2);
  // The GUID is well formed but was never given to an item, so the lookup fails and the requested
  // 4 must have no effect.
  open(*Guid::Parse("17e00000-0000-0000-0000-0000000000ff"), 4);
  EXPECT_EQ(trash->mode, ItemTrashController::TrashMode::JUST_THROW_AWAY);
  EXPECT_FALSE(trash->itemList.addMode());
  EXPECT_EQ(json().find("\"abandon\""), std::string::npos);
  // Drawing has no expectation of its own; it checks that the list can be drawn when there is no
  // new item to name on the button.
  trash->itemList.Draw();
  chooseReturnBox();
  EXPECT_EQ(trash->state, State::HIDE);
  EXPECT_EQ(party().GetItemNum(herb->guId, false), 2);
  EXPECT_EQ(scene->playerLocked(), 0);
}

}  // namespace
}  // namespace ui_test
