#pragma once
// Window doubles for the message, shop, dialogue and system command tests: each records what
// it was given and answers what the test sets, and the fixture puts them into the scene.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "ui/choices_window.h"

namespace script_test {

using WindowType = Orvel::Field::MessageWindow::WindowType;

// A marker line (COMMENT) as the fixture's begin() records it.
inline Command marker(int indent = 0) { return at(indent, Kind::COMMENT); }
// 0 the line, 1 then, 2 ELSE, 3 else, 4 ENDIF, 5 after.
inline std::vector<Command> withElse(Command first) {
  return {std::move(first), marker(1), at(0, Kind::ELSE), marker(1), at(0, Kind::ENDIF), marker()};
}

// Messages stay queued until the test dismisses them, oldest first.
class MessageDouble : public Orvel::Field::StandIn::MessageWindow {
 public:
  struct Pushed {
    std::string text;
    int align;
    WindowType type;
    int id;
  };
  int PushMessage(const std::string& text, int align, WindowType type) override {
    pushed.push_back({text, align, type, ++lastId});
    queued.push_back(lastId);
    return lastId;
  }
  bool IsQueuedMessage(int id) const override { return std::find(queued.begin(), queued.end(), id) != queued.end(); }
  bool isVisible() const override { return !queued.empty(); }
  void dismiss() {
    if (!queued.empty()) queued.pop_front();
  }
  std::vector<Pushed> pushed;
  std::deque<int> queued;
  int lastId = 0;
};

// Choosing until the test sets result; Show records the texts and the statics at that time.
class ChoicesDouble : public Orvel::Field::StandIn::ChoicesWindow {
 public:
  void Show(const std::vector<std::string>& texts) override {
    shown.push_back(texts);
    position = Orvel::UI::ChoicesWindow::nextPosition;
    topMargin = Orvel::UI::ChoicesWindow::topMarginForMoneyWindow;
    choice = -1;
  }
  int result() const override { return choice; }
  std::vector<std::vector<std::string>> shown;
  int position = -100;
  bool topMargin = false;
  int choice = -1;
};

class MoneyDouble : public Orvel::Field::StandIn::MoneyWindow {
 public:
  void show() override { visible = true; }
  void hide() override { visible = false; }
  bool isVisible() const override { return visible; }
  bool visible = false;
};

// Open from Show until the test closes it, with or without a trade.
class ShopDouble : public Orvel::Field::StandIn::ShopWindow {
 public:
  void Show(const std::vector<const Common::Rom::Item*>& i, const std::vector<int>& p) override {
    items = i;
    prices = p;
    position = Orvel::UI::ChoicesWindow::nextPosition;
    topMargin = Orvel::UI::ChoicesWindow::topMarginForMoneyWindow;
    visible = true;
    tradedFlag = false;
  }
  bool isVisible() const override { return visible; }
  bool GetTraded() const override { return tradedFlag; }
  void close(bool withTrade) {
    visible = false;
    tradedFlag = withTrade;
  }
  std::vector<const Common::Rom::Item*> items;
  std::vector<int> prices;
  int position = -100;
  bool topMargin = false;
  bool visible = false;
  bool tradedFlag = false;
};

// A menu whose screens record themselves and that is closing while the test says.
class MenuDouble : public Orvel::Field::StandIn::MenuController {
 public:
  void ShowItemScreen() override { screens.push_back("item"); }
  void ShowSaveScreen() override { screens.push_back("save"); }
  bool isClosing() const override { return closing; }
  std::vector<std::string> screens;
  bool closing = false;
};

class WindowCommandTest : public CommandTest {
 protected:
  void TearDown() override {
    CommandTest::TearDown();
    Orvel::UI::ChoicesWindow::reset();
  }
  // The fixture map with the doubles in the scene.
  MapScene& open() {
    MapScene& s = begin();
    message = put<MessageDouble>(s.messageWindow);
    choices = put<ChoicesDouble>(s.choicesWindow);
    money = put<MoneyDouble>(s.moneyWindow);
    shop = put<ShopDouble>(s.shopWindow);
    menu = put<MenuDouble>(s.menuWindow_);
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  template <class D, class Slot>
  static D* put(std::unique_ptr<Slot>& slot) {
    auto d = std::make_unique<D>();
    D* raw = d.get();
    slot = std::move(d);
    return raw;
  }

  MessageDouble* message = nullptr;
  ChoicesDouble* choices = nullptr;
  MoneyDouble* money = nullptr;
  ShopDouble* shop = nullptr;
  MenuDouble* menu = nullptr;
};

}  // namespace script_test
