// The field scene's windows made by this library: the message window the scene makes through
// its makers answers the hub, takes one count of the scene's lock word while it is open, is
// kept open only under active choices and is listed in the `windows` state as
// "field.messageWindow"; the windows that stay stand-ins are not listed.
#include <gtest/gtest.h>

#include "field/map_scene.h"
#include "field/stand_ins.h"
#include "json_sink.h"
#include "ui/field_window_list.h"
#include "ui/field_window_makers.h"
#include "ui/choices_window.h"
#include "ui/input_string_window.h"
#include "ui/message_window.h"
#include "ui/money_window.h"
#include "ui/toast_window.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using Orvel::Field::MapScene;
using Type = Orvel::Field::MessageWindow::WindowType;
using Speed = Orvel::Common::GameData::SystemData::MessageSpeed;

// describeWindows writes its "windows" field into an object that is already open, so the braces
// are made around it here.
std::string json(const Orvel::UI::WindowOwner& owner) {
  orvel_tools::JsonWriter out;
  orvel_tools::JsonFieldSink sink(out);
  out.beginObject();
  Orvel::UI::describeWindows(sink, &owner);
  out.endObject();
  return out.text();
}

class FieldWindowsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The icon must exist before the scene is made, because the message window takes its page-wait
    // image while it is being initialised.
    resources.add("res/system/message_wait.png", image(96, 32));
    // Text shown at once keeps the update counts below free of the message's length.
    game->data->system->messageSpeed = Speed::IMMEDIATE;
    scene = std::make_unique<MapScene>(Orvel::UI::fieldWindowMakers());
  }
  void TearDown() override {
    scene.reset();
    WindowTest::TearDown();
  }
  // Holds the keys through all n updates and lets go only afterwards, so a single press is step(1,
  // key). The next step starts with no keys unless it is given some.
  void step(int n, Keys keys = Keys::NONE) {
    Input::ChangeInput(keys);
    for (int i = 0; i < n; ++i) scene->UpdateWindows();
    Input::ChangeInput(Keys::NONE);
  }

  std::unique_ptr<MapScene> scene;
};

TEST_F(FieldWindowsTest, TheMessageWindowOpensThroughTheHubAndGivesTheLockBackWhenItCloses) {
  auto* window = dynamic_cast<Orvel::UI::MessageWindow*>(scene->messageWindow.get());
  ASSERT_NE(window, nullptr) << "the makers give the real message window";
  ASSERT_NE(window->pageRes, nullptr) << "initialised with the scene's page-wait icon";
  EXPECT_EQ(window->pageImgId, scene->windowResources.pageWaitIconImageId);
  // Made once and asked again after each stage, so it has to read the scene's windows as they
  // stand at that moment.
  const Orvel::UI::FieldWindowList list(*scene);
  std::vector<std::string> names;
  for (const auto& w : list.windows()) names.push_back(w.name);
  EXPECT_EQ(names, (std::vector<std::string>{"field.messageWindow",
                                             "field.choicesWindow",
                                             "field.moneyWindow",
                                             "field.shopWindow",
                                             "shop.itemList",
                                             "menu.mainMenu",
                                             "menu.itemList",
                                             "menu.detail",
                                             "menu.digest",
                                             "menu.itemNum",
                                             "menu.skillList",
                                             "menu.equip",
                                             "menu.equipItem",
                                             "menu.status",
                                             "menu.save",
                                             "menu.saveList",
                                             "menu.ask",
                                             "menu.config",
                                             "field.toastWindow",
                                             "nameInput.outputStringWindow",
                                             "nameInput.inputWindow",
                                             "trash.guide",
                                             "trash.itemList",
                                             "trash.ask"}))
      << "in drawing order; the stand-ins are not listed";
  // The list names 24 windows, yet the state is empty: a window that is not on the screen is left
  // out.
  EXPECT_EQ(json(list), R"({"windows":[]})");

  // Only queues the message: nothing opens and no lock is taken before the first update.
  const int id = scene->PushMessage("Hello", 2, Type::MESSAGE);
  EXPECT_TRUE(scene->IsQueuedMessage(id));
  step(1);
  EXPECT_EQ(scene->playerLocked(), 1) << "one count at the first opening step";
  EXPECT_TRUE(scene->isMessageWindowVisible());
  step(13);
  EXPECT_EQ(window->getWndowState(), Orvel::UI::MessageWindow::WindowState::SHOW_PAGEMARK);
  const std::string shown = json(list);
  EXPECT_NE(shown.find(R"("kind":"MessageWindow","name":"field.messageWindow","state":"SHOW_PAGEMARK")"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find(R"("text":"Hello")"), std::string::npos) << shown;

  // The key takes the message off the queue at once, but the window still has to shrink. This
  // update and the 12 after it make 13, and only then is the lock count seen back at 0.
  step(1, Keys::DECIDE);
  EXPECT_FALSE(scene->IsQueuedMessage(id));
  EXPECT_EQ(scene->playerLocked(), 1) << "held while the window shrinks";
  step(12);
  EXPECT_FALSE(scene->isMessageWindowVisible());
  EXPECT_EQ(scene->playerLocked(), 0);
  EXPECT_EQ(json(list), R"({"windows":[]})");
}

// A choice list and a notice the test switches on and off.
class Choices : public Orvel::Field::StandIn::ChoicesWindow {
 public:
  bool IsActive() const override { return active; }
  bool active = false;
};

class Notice : public Orvel::Field::StandIn::Window<Orvel::Field::ToastWindow> {
 public:
  // Empty, so that the test's flag alone decides whether the notice shows.
  void show(const std::string&) override {}
  bool isVisible() const override { return visible; }
  bool visible = false;
};

TEST_F(FieldWindowsTest, ActiveChoicesKeepTheWindowOpenUntilItIsClosed) {
  Choices* choices = nullptr;
  MapScene::Makers makers = Orvel::UI::fieldWindowMakers();
  // The scene owns what the maker returns. The pointer kept on the side is filled while the scene
  // is constructed and holds good only as long as that scene lives.
  makers.choices = [&choices](MapScene&) {
    auto made = std::make_unique<Choices>();
    choices = made.get();
    return made;
  };
  scene = std::make_unique<MapScene>(std::move(makers));
  auto* window = dynamic_cast<Orvel::UI::MessageWindow*>(scene->messageWindow.get());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(choices, nullptr);

  choices->active = true;
  scene->PushMessage("Which?", 2, Type::DIALOGUE);
  step(14);
  EXPECT_TRUE(window->isKeepWindow());
  step(1, Keys::DECIDE);
  // More than twice the 13 updates a closing takes, so the window would be gone by now if the key
  // had closed it.
  step(30);
  EXPECT_TRUE(scene->isMessageWindowVisible()) << "kept open under the choices";
  EXPECT_EQ(scene->playerLocked(), 1);

  // Ending the choices only lifts the hold; the window stays open until CloseMessageWindow asks it
  // to go.
  choices->active = false;
  step(1);
  EXPECT_FALSE(window->isKeepWindow()) << "set again every frame";
  scene->CloseMessageWindow();
  // The close is asked for between updates, so all 13 are counted from here: still visible after
  // 12.
  step(12);
  EXPECT_TRUE(scene->isMessageWindowVisible());
  step(1);
  EXPECT_FALSE(scene->isMessageWindowVisible()) << "hidden in the 13th update";
  EXPECT_EQ(scene->playerLocked(), 0);
}

TEST_F(FieldWindowsTest, TheMessageWindowWaitsWhileANoticeShows) {
  Notice* notice = nullptr;
  MapScene::Makers makers = Orvel::UI::fieldWindowMakers();
  makers.toast = [&notice](MapScene&) {
    auto made = std::make_unique<Notice>();
    notice = made.get();
    return made;
  };
  scene = std::make_unique<MapScene>(std::move(makers));
  ASSERT_NE(notice, nullptr);
  auto* window = dynamic_cast<Orvel::UI::MessageWindow*>(scene->messageWindow.get());
  ASSERT_NE(window, nullptr);

  notice->visible = true;
  scene->PushMessage("Later", 2, Type::MESSAGE);
  step(20);
  EXPECT_FALSE(scene->isMessageWindowVisible()) << "not stepped under the notice";
  EXPECT_EQ(scene->playerLocked(), 0);
  notice->visible = false;
  // The full 14 updates are still needed: those under the notice counted for nothing, and the
  // message was kept, not lost.
  step(14);
  EXPECT_EQ(window->getWndowState(), Orvel::UI::MessageWindow::WindowState::SHOW_PAGEMARK);
  EXPECT_EQ(scene->playerLocked(), 1);
}

// The choice list, the money window, the notice and the name input are ours too, initialised
// with the scene's frames; the notice is stepped first and, while it shows, nothing else is,
// so the key that closes it reaches no other window.
TEST_F(FieldWindowsTest, TheSmallWindowsAreOursAndWaitWhileANoticeShows) {
  auto* choices = dynamic_cast<Orvel::UI::ChoicesWindow*>(scene->choicesWindow.get());
  auto* money = dynamic_cast<Orvel::UI::MoneyWindow*>(scene->moneyWindow.get());
  auto* toast = dynamic_cast<Orvel::UI::ToastWindow*>(scene->toastWindow.get());
  auto* input = dynamic_cast<Orvel::UI::InputStringWindow*>(scene->inputStringWindow.get());
  ASSERT_TRUE(choices && money && toast && input);
  // Each frame is compared with the scene's own resource: the list uses one for its window and
  // another for its selection box, while the money window and the notice share the general one.
  EXPECT_EQ(choices->window->WindowResource(), scene->windowResources.choices.window);
  EXPECT_EQ(choices->selBox->WindowResource(), scene->windowResources.selected.window);
  EXPECT_EQ(money->window->WindowResource(), scene->windowResources.general.window);
  EXPECT_EQ(toast->window->WindowResource(), scene->windowResources.general.window);
  EXPECT_EQ(input->res->unselBox->WindowResource(), scene->windowResources.selectable.window);

  scene->ShowChoices({"A", "B"});
  EXPECT_FALSE(scene->isChoicesWindowVisible());
  step(1);
  EXPECT_TRUE(scene->isChoicesWindowVisible());
  step(12);
  EXPECT_EQ(scene->playerLocked(), 1);
  scene->ShowToast("Hi");
  // DOWN is held for five updates and would move an open list off row 0.
  step(5, Keys::DOWN);
  EXPECT_EQ(choices->nowSelected, 0) << "the list waits while the notice shows";
  step(1, Keys::DECIDE);
  EXPECT_TRUE(scene->isToastVisible()) << "closing";
  EXPECT_EQ(choices->getWindowState(), Orvel::UI::ChoicesWindow::WindowState::SHOW_CHOICES)
      << "the key that closes the notice reaches no other window";
  // The notice takes 12 more updates to shrink; until it is gone the list gets no keys.
  step(12);
  EXPECT_FALSE(scene->isToastVisible());
  step(1, Keys::DOWN);
  step(1, Keys::DECIDE);
  // The result stays -1 until the list has closed: the DECIDE update, these 11 and one more make
  // 13, and then the result, the hiding and the lock's release are seen together.
  step(11);
  EXPECT_EQ(scene->GetChoicesResult(), -1);
  step(1);
  EXPECT_EQ(scene->GetChoicesResult(), 1);
  EXPECT_FALSE(scene->isChoicesWindowVisible());
  EXPECT_EQ(scene->playerLocked(), 0);

  scene->ShowMoneyWindow(true);
  step(13);
  EXPECT_EQ(money->windowState, Orvel::UI::MoneyWindow::WindowState::SHOW_WINDOW);
  // One page with the keys a and b, at most 4 characters, and Zed as the text to start from.
  scene->SetInputData({"ab"}, 4, "Zed");
  scene->ShowInputWindow(true, 1);
  EXPECT_EQ(input->outputStringWindow.windowPos, xna::Vector2(480, 170));
  step(9);
  EXPECT_EQ(input->inputWindow.windowState, Orvel::UI::CommonWindow::WindowState::SHOW_WINDOW);
  // The cursor starts on the first key, so this types a: Zed becomes Zeda, which reaches the limit
  // of 4 without ending the input.
  step(1, Keys::DECIDE);
  EXPECT_EQ(scene->GetInputString(), "Zeda");
  EXPECT_FALSE(scene->haveFinshedInputing());
  // Hiding takes 9 updates, like the opening, fewer than the 13 of the message window.
  scene->ShowInputWindow(false, 0);
  step(9);
  EXPECT_FALSE(input->isVisible());
}

}  // namespace
}  // namespace ui_test
