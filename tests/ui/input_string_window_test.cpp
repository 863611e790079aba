// The name input: the layout table, the cancel key a page gets, rows padded, the moves over
// two-slot keys, the page switch and its clamping, the keyboard's slot and touch geometry on
// frames with 12-pixel edges (the demo game's), and the text window's reactions and sounds.
#include "ui/input_string_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/host_input.h"
#include "host/input_state.h"
#include "json_sink.h"
#include "support/sdl_events.h"
#include "ui/window_list.h"
#include "ui/window_system.h"
#include "ui_fixture.h"

namespace {

using Orvel::UI::InputObject;
using Orvel::UI::InputStringWindow;
using Orvel::UI::InputWindow;
using Kind = InputObject::InputType;
using ui_test::Audio;
using ui_test::Graphics;
using ui_test::Keys;
namespace Rom = Orvel::Common::Rom;

class NameInputTest : public ui_test::WindowTest {
 protected:
  void addFiles() override {
    for (const char* name : {"back", "delete", "end", "type0", "type1", "type2", "type3"})
      add(std::string("res/system/") + name + ".png", image(64, 32));
    for (const char* name : {"text_input", "text_delete", "decide"})
      add(std::string("res/se/") + name + ".wav",
          testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 3000)));
  }
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* name : {"text_input", "text_delete", "decide"}) {
      const std::string path = std::string("res/se/") + name + ".wav";
      Rom::Se& se = extraSe.emplace_back();
      se.guId = *Orvel::Common::Guid::Parse("5e1ec700-0000-0000-0000-00000000001" + std::to_string(extraSe.size()));
      se.path = "assets/resources/" + path;
    }
    game->se.textInput = Audio::LoadSound(&extraSe[0]);
    game->se.textDelete = Audio::LoadSound(&extraSe[1]);
    game->se.decide = Audio::LoadSound(&extraSe[2]);

    Graphics::sViewportWidth = 960;
    Graphics::sViewportHeight = 540;
    n.Initialize(&frameRecord, frameImage, &frameRecord, frameImage, &frameRecord, frameImage, nullptr, -1, nullptr);
  }
  void TearDown() override {
    VantorIO::useHostInput(nullptr);
    WindowTest::TearDown();
  }

  // The name input loaded, moved as the field moves it at height step 1, shown and opened.
  void start(const std::vector<std::string>& layouts, int length = 10, const std::string& text = "") {
    n.LoadStrings(layouts);
    n.SetStringLength(length);
    n.SetInputString(text);
    n.Move(480, 170);
    n.Show();
    for (int i = 0; i < 9; ++i) n.Update();
    ASSERT_EQ(kb().windowState, Orvel::UI::CommonWindow::WindowState::SHOW_WINDOW);
  }
  InputWindow& kb() { return n.inputWindow; }
  void key(Keys k) {
    press(k);
    n.Update();
    release();
  }
  // Every sound heard since the last call, in a fixed order.
  std::string heard() {
    std::string out;
    const std::pair<int, const char*> extra[] = {
        {game->se.textInput, "textInput"}, {game->se.textDelete, "textDelete"}, {game->se.decide, "decide"}};
    for (const auto& [id, name] : extra)
      if (Audio::IsSePlaying(id)) out += (out.empty() ? "" : "+") + std::string(name);
    const std::string menu = sounds();  // stops them all
    return menu.empty() ? out : out.empty() ? menu : menu + "+" + out;
  }
  // The id of a packaged image (loaded images are shared by path) and its reference count.
  static int imageOf(const std::string& file) {
    const int id = Graphics::LoadImage("./res/system/" + file);
    Graphics::UnloadImage(id);
    return id;
  }
  static int references(int id) {
    const auto* def = Graphics::sInstance->find(id);
    return def ? def->refCount : 0;
  }
  // The shown page as the state lists it: each slot's character or kind, "" for empty ones.
  std::vector<std::vector<std::string>> rows() {
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < kb().rowCount(); ++r) {
      auto& row = out.emplace_back();
      for (int c = 0; c < kb().slotsPerRow(); ++c) {
        const InputObject s = kb().slotAt(r, c);
        if (s.inputState == Kind::NONE || s.character == 0)
          row.push_back("");
        else if (s.inputState == Kind::CHARACTER)
          row.push_back(std::string(1, static_cast<char>(s.character)));
        else
          row.push_back(Orvel::UI::inputTypeName(s.inputState));
      }
    }
    return out;
  }
  std::vector<int> cursor() { return {kb().selectingRow, kb().selectingColumn}; }
  void at(int row, int column) {
    kb().selectingRow = row;
    kb().selectingColumn = column;
  }

  std::vector<Rom::Se> extraSe = std::vector<Rom::Se>();
  InputStringWindow n;
};

TEST_F(NameInputTest, TheLayoutTable) {
  kb().LoadStrings({"a\\\\\\sb\\x \xE3\x80\x80z\r\n\\c\\d\\e\\t"});
  EXPECT_EQ(kb().maxListIndex, 1);
  EXPECT_EQ(kb().maxRow, 2);
  using Row = std::vector<std::string>;
  EXPECT_EQ(rows(), (std::vector<Row>{{"a", "\\", " ", "b", "", "", "", "", "z"},
                                      {"CANCEL", "", "DELETE", "", "END", "", "TYPE", "", ""}}));
  const InputObject blank = kb().slotAt(0, 2);
  EXPECT_EQ(blank.GetInputState(), Kind::CHARACTER) << "\\s types a blank";
  EXPECT_EQ(blank.GetImageId(), 0);
  EXPECT_EQ(kb().slotAt(0, 4).GetInputState(), Kind::NONE) << "a backslash and another letter: two empty slots";
  EXPECT_EQ(kb().slotAt(0, 5).GetInputState(), Kind::NONE);
  EXPECT_EQ(kb().slotAt(0, 6).GetInputState(), Kind::NONE) << "a blank";
  EXPECT_EQ(kb().slotAt(0, 7).GetInputState(), Kind::NONE) << "an ideographic blank";
  // Command keys: the letter and the image, then a second slot of the same kind.
  const std::pair<int, const char*> images[] = {{0, "back.png"}, {2, "delete.png"}, {4, "end.png"}, {6, "type0.png"}};
  for (const auto& [column, file] : images) {
    const InputObject first = kb().slotAt(1, column), second = kb().slotAt(1, column + 1);
    EXPECT_EQ(first.GetImageId(), imageOf(file)) << file;
    EXPECT_EQ(second.GetInputState(), first.GetInputState());
    EXPECT_EQ(second.GetCharacter(), 0u);
    EXPECT_EQ(second.GetImageId(), 0);
  }
  EXPECT_EQ(kb().slotAt(1, 0).GetCharacter(), U'c');
  EXPECT_EQ(kb().slotAt(1, 6).GetCharacter(), U't');
  // The page-switch key's image follows the page's index.
  kb().LoadStrings({"a\\e", "b\\t"});
  kb().selectListIndex = 1;
  EXPECT_EQ(kb().slotAt(0, 1).GetImageId(), imageOf("type1.png"));
  // Loading again releases the images of the load before.
  const int back = kb().slotAt(0, 3).GetImageId();
  EXPECT_EQ(back, imageOf("back.png"));
  EXPECT_EQ(references(back), 1);
  kb().LoadStrings({"a\\e", "b\\t"});
  EXPECT_EQ(references(kb().slotAt(0, 3).GetImageId()), 1) << "not 2";
  // A kana key holds its whole code point.
  kb().selectListIndex = 0;
  kb().LoadStrings({"\xE3\x81\x82"});
  EXPECT_EQ(kb().slotAt(0, 0).GetCharacter(), U'\u3042');
}

TEST_F(NameInputTest, APageWithoutCancelOrEndGetsACancelKeyAndRowsArePadded) {
  // The edge case: three characters over two: "abc" + cancel = 5 slots, "de" + 3 empty.
  EXPECT_EQ(kb().LoadCharacter("abc\nde", 0), 2);
  kb().maxListIndex = 1;
  using Row = std::vector<std::string>;
  EXPECT_EQ(rows(), (std::vector<Row>{{"a", "b", "c", "CANCEL", ""}, {"d", "e", "", "", ""}}));
  // An end key anywhere is enough; an empty row is a row of empty slots.
  kb().LoadStrings({"ab\n\ncd\\e"});
  EXPECT_EQ(rows(), (std::vector<Row>{{"a", "b", "", ""}, {"", "", "", ""}, {"c", "d", "END", ""}}));
  // An escaped backslash followed by c is no cancel key.
  kb().LoadStrings({"\\\\c"});
  EXPECT_EQ(rows(), (std::vector<Row>{{"\\", "c", "CANCEL", ""}}));
  // An empty first layout: one page holding only the cancel key, whatever follows.
  kb().LoadStrings({"", "abc", "def"});
  EXPECT_EQ(kb().maxListIndex, 1);
  EXPECT_EQ(rows(), (std::vector<Row>{{"CANCEL", ""}}));
  kb().LoadStrings({});
  EXPECT_EQ(rows(), (std::vector<Row>{{"CANCEL", ""}}));
  // Empty later layouts are skipped; at most four pages.
  kb().LoadStrings({"a", "", "b", "c", "d", "e"});
  EXPECT_EQ(kb().maxListIndex, 4);
  kb().selectListIndex = 1;
  EXPECT_EQ(rows()[0][0], "b");
}

TEST_F(NameInputTest, RightFromTheThirdCharacterReachesTheCancelKeyAndWraps) {
  start({"abc\nde"});
  at(0, 2);
  key(Keys::RIGHT);
  EXPECT_EQ(cursor(), (std::vector<int>{0, 3}));
  EXPECT_EQ(heard(), "select");
  key(Keys::RIGHT);
  EXPECT_EQ(cursor(), (std::vector<int>{0, 0})) << "the second slot is skipped";
  key(Keys::LEFT);
  EXPECT_EQ(cursor(), (std::vector<int>{0, 3}));
  // On the second row, left from d wraps over the empty slots to e.
  at(1, 0);
  key(Keys::LEFT);
  EXPECT_EQ(cursor(), (std::vector<int>{1, 1}));
  // A row with one key only: no move, no sound.
  kb().LoadStrings({"a\n\\e"});
  at(1, 0);
  heard();
  key(Keys::RIGHT);
  EXPECT_EQ(cursor(), (std::vector<int>{1, 0}));
  EXPECT_EQ(heard(), "");
}

TEST_F(NameInputTest, UpAndDownOverTwoSlotKeys) {
  struct Case {
    const char* layout;
    std::vector<int> from;
    Keys key;
    std::vector<int> to;
  } const cases[] = {
      // Rows "ab" + END, "cdef": down from END reaches e below it; up from f lands on END's
      // first slot.
      {"ab\\e\ncdef", {0, 2}, Keys::DOWN, {1, 2}},
      {"ab\\e\ncdef", {1, 3}, Keys::UP, {0, 2}},
      // "a" END "b", "c d" (c, empty, d, empty), "wxyz": END's first column is empty below it,
      // its second column is not, so down goes to d; up from d reaches END's first slot.
      {"a\\eb\nc d\nwxyz", {0, 1}, Keys::DOWN, {1, 2}},
      {"a\\eb\nc d\nwxyz", {1, 2}, Keys::UP, {0, 1}},
      {"a\\eb\nc d\nwxyz", {2, 1}, Keys::UP, {0, 1}},
      // Down wraps from the last row.
      {"ab\\e\ncdef", {1, 0}, Keys::DOWN, {0, 0}},
      // "a b" (a, empty, b), "c" END, "xy": down from END goes to y in the row below, not up to
      // b past the wrap (the nearer row in the direction of the move).
      {"a b\nc\\e\nxy", {1, 1}, Keys::DOWN, {2, 1}},
      {"a b\nc\\e\nxy", {1, 1}, Keys::UP, {0, 2}},
      // A column with no other key: no move.
      {"a\\e\nb", {0, 0}, Keys::DOWN, {1, 0}},
      {"ab\\e\nc", {0, 1}, Keys::DOWN, {0, 1}},
  };
  for (const Case& c : cases) {
    start({c.layout});
    at(c.from[0], c.from[1]);
    heard();
    key(c.key);
    EXPECT_EQ(cursor(), c.to) << c.layout << " from " << c.from[0] << "," << c.from[1];
    EXPECT_EQ(heard(), c.to == c.from ? "" : "select") << c.layout;
  }
}

TEST_F(NameInputTest, AFullTextRefusesCharactersAndDeleteRemovesTheLast) {
  start({"abc\nde\\d"}, 4, "wxyz");
  EXPECT_EQ(n.GetInputString(), "wxyz");
  key(Keys::DECIDE);  // a
  EXPECT_EQ(kb().GetInputState(), Kind::CHARACTER);
  EXPECT_EQ(n.GetInputString(), "wxyz");
  EXPECT_EQ(heard(), "textDelete");
  at(1, 2);
  key(Keys::DECIDE);  // the delete key
  EXPECT_EQ(n.GetInputString(), "wxy");
  EXPECT_EQ(heard(), "textDelete");
  at(0, 1);
  key(Keys::DECIDE);
  EXPECT_EQ(n.GetInputString(), "wxyb");
  EXPECT_EQ(heard(), "textInput");
  n.Update();
  EXPECT_EQ(kb().GetInputState(), Kind::NONE) << "one kind a frame";
  EXPECT_EQ(n.GetInputString(), "wxyb");
  // Deleting an empty text still sounds.
  start({"a"}, 4, "");
  key(Keys::CANCEL);
  EXPECT_EQ(heard(), "textDelete");
  // A kana counts as one character.
  start({"\xE3\x81\x82"}, 2, "\xE3\x81\x82");
  key(Keys::DECIDE);
  EXPECT_EQ(n.GetInputString(), "\xE3\x81\x82\xE3\x81\x82");
  EXPECT_EQ(n.outputStringWindow.inputLength(), 2);
  key(Keys::CANCEL);
  EXPECT_EQ(n.GetInputString(), "\xE3\x81\x82");
}

TEST_F(NameInputTest, TheBackKeyRestoresTheTextAndFinishesTheLogicalCancelDeletesOne) {
  start({"abc\\e\nde"}, 8, "Ann");
  key(Keys::DECIDE);
  EXPECT_EQ(n.GetInputString(), "Anna");
  key(Keys::CANCEL);
  key(Keys::CANCEL);
  EXPECT_EQ(n.GetInputString(), "An");
  EXPECT_FALSE(n.haveFinisedInputing()) << "the cancel key only deletes";
  // "abc" END: no back key on this page; load one with both.
  start({"abc\\e\\c"}, 8, "Ann");
  key(Keys::DECIDE);
  at(0, 5);
  heard();
  key(Keys::DECIDE);
  EXPECT_EQ(n.GetInputString(), "Ann");
  EXPECT_TRUE(n.haveFinisedInputing());
  EXPECT_EQ(heard(), "cancel");
  // End keeps the text, with the decide sound.
  start({"abc\\e\\c"}, 8, "Ann");
  key(Keys::DECIDE);
  at(0, 3);
  key(Keys::DECIDE);
  EXPECT_EQ(n.GetInputString(), "Anna");
  EXPECT_TRUE(n.haveFinisedInputing());
  EXPECT_EQ(heard(), "textInput+decide");
  n.Hide();
  EXPECT_FALSE(n.haveFinisedInputing()) << "hiding clears the kind";
}

TEST_F(NameInputTest, ATooLongInitialTextIsDropped) {
  start({"ab"}, 3, "abcd");
  EXPECT_EQ(n.GetInputString(), "");
  key(Keys::DECIDE);
  at(0, 2);
  key(Keys::DECIDE);  // the cancel key appended to the page
  EXPECT_EQ(n.GetInputString(), "") << "cancel restores the empty text";
  start({"ab"}, 3, "abc");
  EXPECT_EQ(n.GetInputString(), "abc");
}

TEST_F(NameInputTest, ThePageSwitchShowsTheNextPageAndClampsTheCursor) {
  start({"ab\\t\\e\nabcdef\nabcdef", "a\\tb\\e\nghijkl\nghijkl", "\\t\\e"});
  EXPECT_EQ(kb().maxListIndex, 3);
  EXPECT_FLOAT_EQ(kb().offsetWidth, 440.f / 5);
  at(0, 2);
  key(Keys::DECIDE);
  EXPECT_EQ(kb().selectListIndex, 1);
  EXPECT_EQ(kb().GetInputState(), Kind::TYPE);
  EXPECT_EQ(cursor(), (std::vector<int>{0, 1})) << "back from the second slot of the page key";
  EXPECT_EQ(heard(), "") << "the page key plays nothing";
  key(Keys::DECIDE);
  EXPECT_EQ(kb().selectListIndex, 2);
  EXPECT_FLOAT_EQ(kb().offsetWidth, 440.f / 3);
  // Row 0 of a one-row page is its last row: the cursor goes to the page's first key.
  EXPECT_EQ(cursor(), (std::vector<int>{0, 0}));
  key(Keys::DECIDE);
  EXPECT_EQ(kb().selectListIndex, 0) << "after the last page, the first";
  EXPECT_EQ(cursor(), (std::vector<int>{0, 0}));
  // From a low row into a page with fewer rows: clamped, then onto the first key.
  start({"abcdef\nabcdef\nab\\t\\e", "\\t\\e\nxy"});
  at(2, 2);
  key(Keys::DECIDE);
  EXPECT_EQ(kb().selectListIndex, 1);
  EXPECT_EQ(cursor(), (std::vector<int>{0, 0}));
  // With two pages the key goes to the second page and back.
  start({"ab\\t\\e", "cd\\t\\e"});
  at(0, 2);
  key(Keys::DECIDE);
  EXPECT_EQ(kb().selectListIndex, 1);
  at(0, 2);
  key(Keys::DECIDE);
  EXPECT_EQ(kb().selectListIndex, 0);
}

TEST_F(NameInputTest, TheKeyboardsSlotAndTouchGeometryOnTheDemoFrames) {
  // At height step 1: the text window centred at (480, 170), the keyboard's top at 240.
  start({"abc\nde"});
  const InputWindow& k = kb();
  EXPECT_EQ(n.outputStringWindow.windowPos, xna::Vector2(480, 170));
  EXPECT_EQ(n.outputStringWindow.maxWindowSize, xna::Vector2(500, 100));
  EXPECT_EQ(k.maxWindowSize, xna::Vector2(500, 97.5f));  // 7.5 + 3 x 30
  EXPECT_EQ(k.windowPos, xna::Vector2(480, 240 + 48.75f));
  EXPECT_FLOAT_EQ(k.offsetWidth, 110);  // (500 - 60) / 4
  EXPECT_EQ(k.firstCharacterPositionTopAndLeft, xna::Vector2(235, 255));
  EXPECT_EQ(k.slotPosition(1, 3), xna::Vector2(340, 5 - 48.75f + 30));
  // The contents origin: the full frame from (230.5, 240.5), centred on its 476 x -24
  // contents, is (242, 301); e (row 1, column 1) is drawn at it + (120, 5 - 48.75 + 30).
  VantorGfx::SpriteBatch::drawCalls.clear();
  kb().Draw();
  const VantorGfx::SpriteBatch::DrawCall* e = nullptr;
  for (const auto& c : VantorGfx::SpriteBatch::drawCalls)
    if (c.type == VantorGfx::SpriteBatch::DrawCall::CallType::TEXT && c.text == "e" && !e) e = &c;
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(e->dest.x, 242 + 120, 2);
  EXPECT_NEAR(e->dest.y, 301 + 5 - 48.75f + 30, 2);

  struct Touch {
    xna::Vector2 at;
    bool onKey;
    std::vector<int> cursor;
  } const touches[] = {
      {{235 + 110 + 10, 255 + 30 + 5}, true, {1, 1}},  // e
      {{235 + 45, 256}, true, {0, 0}},                 // a, at its right limit
      {{235 + 46, 256}, false, {0, 0}},                // past a character key's 45 pixels
      {{235 + 330 + 90, 256}, true, {0, 3}},           // the cancel key, its 90 pixels
      {{235 + 440 + 10, 256}, true, {0, 3}},           // its second slot: the key itself
      {{235 + 440 + 10, 256 + 30}, false, {0, 3}},     // an empty slot below it
      {{234, 256}, false, {0, 3}},                     // left of the keys
      {{300, 254}, false, {0, 3}},                     // above
      {{300, 255 + 61}, false, {0, 3}},                // below the last row
      {{235 + 550 + 1, 256}, false, {0, 3}},           // right of the last slot
  };
  for (const Touch& t : touches) {
    kb().UpdateSelectRowColumnByTouch(t.at);
    EXPECT_EQ(kb().canExecute, t.onKey) << t.at.X << "," << t.at.Y;
    EXPECT_EQ(cursor(), t.cursor) << t.at.X << "," << t.at.Y;
  }
}

TEST_F(NameInputTest, AReleaseExecutesTheKeyUnderTheFingerAndOutsideNothing) {
  host::InputState in;
  VantorIO::useHostInput(&in);
  int frame = 0;
  const auto step = [&](Uint32 type, float x, float y) {
    in.setClock(++frame, 0);
    in.handleEvent(testing_support::scriptTouchEvent(type, 1, x, y));
    // The live path reads touch 0 from the pad; the test hands the position over.
    if (Orvel::UI::pointerHeld()) kb().UpdateSelectRowColumnByTouch({x, y});
    kb().UpdateInput();
    n.outputStringWindow.UpdateCallback();
  };
  start({"abc\nde"}, 10, "");
  step(SDL_FINGERDOWN, 235 + 10, 256);  // on a
  EXPECT_EQ(n.GetInputString(), "");
  step(SDL_FINGERMOTION, 235 + 110 + 10, 256 + 30);  // over e
  EXPECT_EQ(n.GetInputString(), "") << "nothing before the release";
  step(SDL_FINGERUP, 235 + 110 + 10, 256 + 30);
  EXPECT_EQ(n.GetInputString(), "e");
  EXPECT_EQ(heard(), "textInput");
  step(SDL_FINGERDOWN, 235 + 10, 256);
  step(SDL_FINGERMOTION, 900, 500);
  step(SDL_FINGERUP, 900, 500);
  EXPECT_EQ(n.GetInputString(), "e") << "released outside any key";
  EXPECT_EQ(heard(), "");
}

TEST_F(NameInputTest, TheStateShowsTheTextAndTheShownPage) {
  start({"ab\\t\\e", "cd\\t\\e"}, 6, "Zo");
  at(0, 2);
  key(Keys::DECIDE);
  class Owner : public Orvel::UI::WindowOwner {
   public:
    explicit Owner(const InputStringWindow& n) : n_(n) {}
    std::vector<Orvel::UI::NamedWindow> windows() const override {
      return {{"nameInput.outputStringWindow", &n_.outputStringWindow}, {"nameInput.inputWindow", &n_.inputWindow}};
    }
    const InputStringWindow& n_;
  } owner(n);
  orvel_tools::JsonWriter out;
  orvel_tools::JsonFieldSink sink(out);
  out.beginObject();
  Orvel::UI::describeWindows(sink, &owner);
  out.endObject();
  const std::string json = out.text();
  EXPECT_NE(json.find("\"kind\":\"OutputStringWindow\",\"name\":\"nameInput.outputStringWindow\""), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"text\":\"Zo\",\"length\":6"), std::string::npos) << json;
  EXPECT_NE(json.find("\"page\":1,\"pages\":2,\"rows\":[[\"c\",\"d\",\"TYPE\",\"\",\"END\",\"\"]],\"cursor\":[0,0],"
                      "\"input\":\"TYPE\""),
            std::string::npos)
      << json;
}

}  // namespace
