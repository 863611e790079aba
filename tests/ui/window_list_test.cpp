// The `windows` state: only windows that are not hidden, in the owner's order, each with
// its kind, name, state, centre, size and lock, and a list window's items, cursor and
// result; a paged list adds its page, page count and return box, a text window its texts.
#include "ui/window_list.h"

#include <gtest/gtest.h>

#include "json_sink.h"
#include "ui/ask_window.h"
#include "ui/detail_window.h"
#include "ui/paged_select_window.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using Orvel::UI::AskWindow;
using Orvel::UI::DetailWindow;
using Orvel::UI::ListItem;
using Orvel::UI::NamedWindow;
using Orvel::UI::PagedSelectWindow;

// Supplies two fixed rows to a paged list. Rope is disabled and carries a num of -1, and the JSON
// expected below has no "num" key for it, while Potion's 3 is written.
class Listing : public PagedSelectWindow {
 public:
  std::vector<ListItem> stateItems() const override { return {{"Potion", true, 3}, {"Rope", false, -1}}; }
};

// Returns whatever the test put in `list`, in that order. The entries point at windows on the
// test's stack, so those windows must still be alive when the owner is described.
class Owner : public Orvel::UI::WindowOwner {
 public:
  std::vector<NamedWindow> windows() const override { return list; }
  std::vector<NamedWindow> list;
};

// describeWindows writes its "windows" member into an object that is already open, so the braces
// are opened and closed here around the call.
std::string json(const Orvel::UI::WindowOwner* owner) {
  orvel_tools::JsonWriter out;
  orvel_tools::JsonFieldSink sink(out);
  out.beginObject();
  Orvel::UI::describeWindows(sink, owner);
  out.endObject();
  return out.text();
}

using WindowListTest = WindowTest;

TEST_F(WindowListTest, HiddenWindowsAreLeftOutAndTheOthersListTheirFields) {
  AskWindow ask;
  ask.Initialize(pset, 480, 270, 640, 160);
  ask.setInfo("Leave?", "Yes", "No");
  DetailWindow detail;
  detail.Initialize(pset, 634, 49, 624, 66);
  Listing list;
  list.Initialize(pset, 480, 270, 424, 424);
  list.maxItems = 2;
  list.setColumnNum(1);
  list.setRowNum(6, true, 0);
  Owner owner;
  owner.list = {{"bench.ask", &ask}, {"bench.detail", &detail}, {"bench.list", &list}};
  // Initialised but not yet shown, the three windows count as hidden. A null owner gives the same
  // empty array, so the key is still present.
  EXPECT_EQ(json(&owner), R"({"windows":[]})");
  EXPECT_EQ(json(nullptr), R"({"windows":[]})");

  ask.Show();
  list.Show();
  list.Lock();
  // Only the list is updated, which takes it to SHOW_WINDOW at its full 424 by 424. The other two
  // get no update and stay at OPENING_WINDOW with size 0. The lock is set first, so this also
  // shows that a locked window still finishes opening.
  for (int i = 0; i < 9; ++i) list.Update();
  detail.Show();
  detail.detail = "A rope";
  detail.detail_right = "x1";
  EXPECT_EQ(json(&owner),
            R"({"windows":[)"
            R"({"kind":"AskWindow","name":"bench.ask","state":"OPENING_WINDOW","center":[480,270],"size":[0,0],)"
            R"("locked":false,"items":[{"text":"Yes","enabled":true},{"text":"No","enabled":true}],"cursor":0,)"
            R"("result":-1,"text":"Leave?"},)"
            R"({"kind":"DetailWindow","name":"bench.detail","state":"OPENING_WINDOW","center":[634,49],)"
            R"("size":[0,0],"locked":false,"text":"A rope","rightText":"x1"},)"
            R"({"kind":"PagedSelectWindow","name":"bench.list","state":"SHOW_WINDOW","center":[480,270],)"
            R"("size":[424,424],"locked":true,"items":[{"text":"Potion","enabled":true,"num":3},)"
            R"({"text":"Rope","enabled":false}],"cursor":0,"result":-1,"page":0,"pages":0,"returnBox":0,)"
            R"("returnText":"Back"}]})");
}

}  // namespace
}  // namespace ui_test
