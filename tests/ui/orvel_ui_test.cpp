// The window bench on the demo game: its script's mistakes stop it with line and reason, its
// pictures of each window kind match their goldens at 960 x 540 and letterboxed in
// 1024 x 768, and keys, the pad and touch move, turn and decide a list alike at both sizes.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/party.h"
#include "data/util_files.h"
#include "host/kv_store.h"
#include "host/packaged_resources.h"
#include "support/cast_slot.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

// The path ends in a slash, so callers append a bare file name such as list.bench. Bench scripts
// and input files are read from the source tree, not from a copy beside the test binary.
const std::string kBench = std::string(ORVEL_SOURCE_DIR) + "/tests/ui/bench/";
// The offscreen video and dummy audio drivers let SDL run with no display and no sound device, so
// the tests also work on a headless machine.
const std::string kEnv = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";

// Returns the bytes of the whole file. A file that cannot be opened gives an empty string rather
// than an error, so a missing state file shows up later as a failed search in the caller.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs orvel-ui with a fixed step of about 1/60 s. The step does not depend on the machine's
// speed, so a frame number in a script, an input file or a check names the same moment in each
// run.
testing_support::ToolRun bench(const std::string& args) {
  return testing_support::runTool("orvel-ui", "--fixed-dt 0.016666668 " + args, kEnv);
}

// The text of "key":value at its first place after `from` in a JSON text.
std::string field(const std::string& json, const std::string& key, size_t from = 0) {
  const std::string k = "\"" + key + "\":";
  size_t at = json.find(k, from);
  if (at == std::string::npos) return "<none>";
  at += k.size();
  // The value ends at the first comma or closing bracket. Numbers and booleans come back bare,
  // strings keep their quotes ("Ma" with both marks), and an array is cut: [0,1,2] would give
  // "[0". Arrays and texts with commas therefore need a search of their own, as the queue and
  // cursor pairs get below.
  size_t end = json.find_first_of(",}]", at);
  // If no end character follows, end is npos and substr clamps the length, so the rest of the text
  // is returned.
  return json.substr(at, end - at);
}

TEST(OrvelUi, ABenchMistakeStopsWithItsLineAndReason) {
  testing_support::TempDir dir;
  // One script and the message it must cause. The script that makes its window at frame 5 but
  // hides it at frame 2 shows that "by then" goes by frame numbers, not by the order of the lines.
  struct Case {
    const char* text;
    const char* error;
  } const cases[] = {
      {"0 select name=a items=x\nx show name=a\n", "line 2: 'x' is not a frame number (0 or more)"},
      {"# fine\n\n3 open name=a\n", "line 3: unknown command 'open'"},
      {"0 select items=x\n", "line 1: select needs name="},
      {"0 select name=a items=x colour=red\n", "line 1: select takes no 'colour'"},
      {"0 paged name=a items=x rows=many\n", "line 1: rows must be a whole number"},
      {"0 detail name=a text=\"open\n", "line 1: a quoted text is not closed"},
      {"0 ask name=a text=\"\\q\"\n", "line 1: unknown escape \\q"},
      {"5 select name=a items=x\n2 hide name=a\n", "line 2: no window named 'a' is made by then"},
      {"0 select name=a items=x\n1 ask name=a text=y\n", "line 2: a window named 'a' is made twice"},
      {"0 set messageSpeed=7\n", "line 1: messageSpeed must be 0 to 3"},
      {"0 set\n", "line 1: set needs at least one option"},
      {"0 message align=2\n", "line 1: message needs text="},
      {"0 message text=a align=3\n", "line 1: align must be 0 (top), 1 (middle) or 2 (bottom)"},
      {"0 message text=a type=BOX\n", "line 1: type must be NONE, MESSAGE or DIALOGUE"},
      {"0 choices pos=4\n", "line 1: choices needs items="},
      {"0 choices items=a pos=centre\n", "line 1: pos must be a whole number"},
      {"0 choices items=a money-margin=maybe\n", "line 1: money-margin must be true or false"},
      {"0 money\n", "line 1: money needs show="},
      {"0 name-input layouts=a length=-1\n", "line 1: length must be a whole number from 0"},
      {"0 toast\n", "line 1: toast needs text="},
      {"0 item-num num=3\n", "line 1: item-num needs item=, skill= or hero="},
      {"0 equip-items hero=4 slot=0\n", "line 1: hero must be a party index from 0 to 3"},
      {"0 digest states=true|false\n", "line 1: states must be four of true or false joined by '|'"},
      {"0 battle-list name=a preset=shop items=x\n", "line 1: preset must be command, skill or item"},
      {"0 battle-list name=a preset=skill items=x state=Dancing\n", "line 1: state must be a battle state name"},
      {"0 battle-window type=MESSAGE\n", "line 1: type must be a battle window type"},
      {"0 shop pos=2\n", "line 1: shop needs goods="},
      {"0 shop goods=Potion|Ether=5\n", "line 1: goods must be entries of an item name or GUID, '=' and a price"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file("bad.bench");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the bench opens the file. Each case overwrites the same bad.bench.
    std::ofstream(path, std::ios::binary) << c.text;
    // Two frames are enough even for the script whose first command waits for frame 5: its mistake
    // is expected although that frame lies beyond the run.
    auto run = bench("--frames 2 " + path);
    EXPECT_EQ(run.exitCode, 2) << c.text;
    // The whole prefix is matched, program name and script path included, so the reason must be
    // tied to this file and not merely occur somewhere in the error output.
    EXPECT_NE(run.err.find("orvel-ui: " + path + ": " + c.error), std::string::npos) << run.err;
  }
  // A script that does not exist ends with the same code as a faulty one, and the message must
  // name the file.
  auto missing = bench(dir.file("none.bench"));
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("none.bench"), std::string::npos) << missing.err;
  // The script given here is one that other tests run successfully, so the malformed size is the
  // one thing that can stop the tool.
  auto usage = bench("--size 10 " + kBench + "list.bench");
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("--size must be WxH"), std::string::npos) << usage.err;
}

// Compares a screenshot with its golden (ORVEL_REGEN_GOLDEN=1 rewrites the golden instead).
void expectGolden(const std::string& shot, const std::string& name) {
  // Goldens live in the source tree, so a regenerated picture lands directly among the tracked
  // test data instead of in the build directory.
  const std::filesystem::path golden = std::filesystem::path(ORVEL_SOURCE_DIR) / "tests/ui/golden" / name;
  // The check is whether the variable exists, not what it holds: setting it to 0 also rewrites the
  // goldens. In this mode nothing is compared and the function returns early.
  if (std::getenv("ORVEL_REGEN_GOLDEN")) {
    // This overload of copy_file throws when it fails, for example when the bench wrote no
    // screenshot, so a regeneration cannot silently keep the old golden.
    std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
    return;
  }
  int w = 0, h = 0, n = 0, gw = 0, gh = 0;
  // Asking for 4 channels makes both buffers RGBA whatever the PNG files hold, which is what the w
  // * h * 4 loop below relies on. n receives the channel count of the file and is not used
  // further.
  unsigned char* got = stbi_load(shot.c_str(), &w, &h, &n, 4);
  unsigned char* want = stbi_load(golden.string().c_str(), &gw, &gh, &n, 4);
  // A failed ASSERT leaves this function but not the calling test, which goes on to its next
  // picture.
  ASSERT_NE(got, nullptr) << shot;
  ASSERT_NE(want, nullptr) << golden;
  EXPECT_EQ(w, gw) << name;
  EXPECT_EQ(h, gh) << name;
  int differing = 0;
  // The buffers may be walked together only when the sizes agree; otherwise the index would run
  // past the smaller one. A difference of 1 in a channel is tolerated: 10 against 11 passes, 10
  // against 12 counts. The total counts channels, not pixels.
  if (w == gw && h == gh)
    for (int i = 0; i < w * h * 4; ++i) differing += std::abs(got[i] - want[i]) > 1;
  EXPECT_EQ(differing, 0) << name << " (the actual picture: " << shot << ")";
  stbi_image_free(got);
  stbi_image_free(want);
}

// One run per size gives three pictures and one state, so the list, the open windows and the
// question are all seen in the same course of events.
TEST(OrvelUi, EachWindowKindMatchesItsGoldenAtBothSizes) {
  for (const char* size : {"960x540", "1024x768"}) {
    testing_support::TempDir dir;
    const std::string opening = dir.file("opening.png"), open = dir.file("open.png"), ask = dir.file("ask.png"),
                      state = dir.file("state.json");
    // Frames are numbered from 0, so 61 frames are needed to reach the screenshot of frame 60. The
    // state is taken at frame 40 together with the middle picture, so both describe the same
    // moment.
    auto run = bench(std::string("--size ") + size + " --frames 61 --input " + kBench + "windows.input" +
                     " --screenshot 7:" + opening + " --screenshot 40:" + open + " --screenshot 60:" + ask +
                     " --state 40:" + state + " " + kBench + "windows.bench");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string json = readFile(state);
    // The list's cursor went onto the return box; every window is open.
    const size_t list = json.find("\"name\":\"bench.list\"");
    ASSERT_NE(list, std::string::npos) << json;
    EXPECT_EQ(field(json, "returnBox", list), "1");
    EXPECT_EQ(field(json, "pages", list), "2");
    // The search covers the whole state, so a single window still in its opening state at frame 40
    // fails the test.
    EXPECT_EQ(json.find("OPENING_WINDOW"), std::string::npos) << json;
    expectGolden(opening, std::string("windows_opening_") + size + ".png");
    expectGolden(open, std::string("windows_open_") + size + ".png");
    expectGolden(ask, std::string("windows_ask_") + size + ".png");
  }
}

TEST(OrvelUi, KeysThePadAndTouchMoveTurnAndDecideAlikeAtBothSizes) {
  // An input file, the length of its run and what the list must report in the last frame. Touch
  // gets 56 frames where keys and pad get 41. A cancelled list reports result -2 and keeps its
  // cursor at 0, while a decided one reports the chosen index.
  struct Case {
    const char* input;
    int frames;
    const char* cursor;
    const char* result;
  } const cases[] = {
      {"keys.input", 41, "1", "1"},    {"pad.input", 41, "1", "1"},        {"touch.input", 56, "1", "1"},
      {"cancel.input", 25, "0", "-2"}, {"padcancel.input", 25, "0", "-2"},
  };
  for (const Case& c : cases)
    for (const char* size : {"960x540", "1024x768"}) {
      testing_support::TempDir dir;
      const std::string state = dir.file("state.json");
      // The state is taken at frames - 1, the last one drawn: a run of 41 frames is read at frame
      // 40.
      auto run = bench(std::string("--size ") + size + " --frames " + std::to_string(c.frames) + " --input " + kBench +
                       c.input + " --state " + std::to_string(c.frames - 1) + ":" + state + " " + kBench +
                       "list.bench");
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const std::string json = readFile(state);
      const std::string where = std::string(c.input) + " at " + size;
      // No offset is given to field here, so the first "cursor", "result", "page" and "returnBox"
      // in the state must be those of the list. A further window with such keys ahead of it in
      // list.bench would break these checks.
      EXPECT_EQ(field(json, "cursor"), c.cursor) << where << ": " << json;
      EXPECT_EQ(field(json, "result"), c.result) << where;
      // Page 0 and a clear return box show that the list ended on its first page with the cursor
      // off the box, whatever the input did on the way.
      EXPECT_EQ(field(json, "page"), "0") << where;
      EXPECT_EQ(field(json, "returnBox"), "0") << where;
    }
}

TEST(OrvelUi, TheStateHoldsTheFrameThePlayDataAndTheWindows) {
  testing_support::TempDir dir;
  const std::string early = dir.file("early.json"), late = dir.file("late.json");
  // Two states of one run are compared with fixed text: frame 0, when the scene is still NONE, and
  // frame 29, the last of 30.
  auto run = bench("--frames 30 --state 0:" + early + " --state 29:" + late + " " + kBench + "list.bench");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string before = readFile(early);
  // rfind with position 0 can match only at the very start, so this is a starts-with test. It also
  // fixes the order of the leading keys: scene, frame, play.
  EXPECT_EQ(before.rfind("{\"scene\":\"NONE\",\"frame\":0,\"play\":", 0), 0u) << before.substr(0, 80);
  EXPECT_NE(before.find("\"windows\":[]"), std::string::npos) << "nothing is made before the bench starts";
  const std::string after = readFile(late);
  EXPECT_EQ(after.rfind("{\"scene\":\"TITLE\",\"frame\":29,\"play\":{\"party\":", 0), 0u) << after.substr(0, 80);
  // This one string pins the order of kind, name, state, center and size as well as their values.
  // The centre 480,270 is the middle of a 960 x 540 screen.
  EXPECT_NE(after.find("\"kind\":\"PagedSelectWindow\",\"name\":\"bench.list\",\"state\":\"SHOW_WINDOW\","
                       "\"center\":[480,270],\"size\":[624,422]"),
            std::string::npos)
      << after;
  // Five frames are 0 to 4, so the state asked for at frame 9 never comes due. That is known only
  // once the run is over and ends with code 1, where mistakes in a script or in the usage give 2.
  auto unreached = bench("--frames 5 --state 9:" + dir.file("never.json") + " " + kBench + "list.bench");
  EXPECT_EQ(unreached.exitCode, 1);
  EXPECT_NE(unreached.err.find("frame 9 was never drawn"), std::string::npos) << unreached.err;
  // Frame 3 is reached this time, but its directory does not exist, so the write itself is what
  // fails.
  auto unwritable = bench("--frames 5 --state 3:" + dir.file("no/such/dir.json") + " " + kBench + "list.bench");
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("cannot write the state"), std::string::npos) << unwritable.err;
}

TEST(OrvelUi, ThePlayersStateListsTheShownScenesWindows) {
  // The title shows no window at frame 5: the list is there, and empty.
  testing_support::TempDir dir;
  const std::string state = dir.file("state.json");
  // This runs orvel-player, so it cannot go through bench, which names orvel-ui; the same fixed
  // step is therefore spelled out again. Six frames make frame 5 the last.
  auto run = testing_support::runTool("orvel-player", "--fixed-dt 0.016666668 --frames 6 --state 5:" + state, kEnv);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string json = readFile(state);
  EXPECT_NE(json.find("\"windows\":[]"), std::string::npos) << json.substr(0, 200);
}

// The field's message window: a bottom MESSAGE page opening, typing and full with its mark,
// a top DIALOGUE page with every style, a NONE text in the middle.
TEST(OrvelUi, TheMessageWindowMatchesItsGoldensAtBothSizes) {
  for (const char* size : {"960x540", "1024x768"}) {
    testing_support::TempDir dir;
    // The name serves twice: as the file in the temporary directory, without an extension, and as
    // the middle part of the golden's name, such as message_full_960x540.png.
    const std::pair<int, const char*> shots[] = {
        {8, "opening"}, {40, "typing"}, {100, "full"}, {180, "dialogue"}, {250, "none"}};
    std::string args = std::string("--size ") + size + " --frames 251 --input " + kBench + "message.input";
    for (const auto& [frame, name] : shots) args += " --screenshot " + std::to_string(frame) + ":" + dir.file(name);
    // The state is taken at frame 100, the frame of the "full" picture, so the page mark seen in
    // the picture can also be checked as data.
    auto run = bench(args + " --state 100:" + dir.file("state.json") + " " + kBench + "message.bench");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string json = readFile(dir.file("state.json"));
    EXPECT_NE(json.find("\"kind\":\"MessageWindow\",\"name\":\"field.messageWindow\",\"state\":\"SHOW_PAGEMARK\""),
              std::string::npos)
        << json;
    EXPECT_EQ(field(json, "pageMark"), "true") << json;
    // The pictures are compared after the state checks, so a window in the wrong state is reported
    // as such before its pixels are.
    for (const auto& [frame, name] : shots)
      expectGolden(dir.file(name), std::string("message_") + name + "_" + size + ".png");
  }
}

// Pages confirmed by Return and by the pad's decide button, watched frame by frame: the
// revealed text, the mark and the queue of page ids.
TEST(OrvelUi, MessagePagesAreConfirmedByReturnAndByThePad) {
  // What the window must report at a given frame. The text is written as it stands in JSON, with
  // its quotes and with a line break as a backslash and an n, because field does not unescape.
  struct Expect {
    int frame;
    const char* text;
    const char* pageMark;
    const char* queue;
  } const expects[] = {
      {13, "\"\"", "false", "[0,1,2]"},             // still opening
      {19, "\"ab\\nc\"", "false", "[0,1,2]"},       // typing at one letter a frame
      {25, "\"ab\\ncd\\nef\"", "true", "[0,1,2]"},  // the full page waits
      {33, "\"g\"", "false", "[1,2]"},              // the next page types in the open window
      {45, "\"ij\"", "true", "[2]"},                // the next message at the same place
      {55, "\"\"", "false", "[]"},                  // closing
  };
  // Both inputs are held to the same table, so Return and the pad's button must act in the same
  // frames, not merely lead to the same end.
  for (const char* input : {"message_keys.input", "message_pad.input"}) {
    testing_support::TempDir dir;
    std::string args = "--frames 64 --input " + kBench + input;
    // Each state goes to a file named after its frame number, which is how the checks below find
    // it again.
    for (const Expect& e : expects)
      args += " --state " + std::to_string(e.frame) + ":" + dir.file(std::to_string(e.frame));
    // Frame 63 is the last of the 64 and is checked apart from the table, because by then there is
    // no message window left to look up.
    args += " --state 63:" + dir.file("63");
    auto run = bench(args + " " + kBench + "message_pages.bench");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const Expect& e : expects) {
      const std::string json = readFile(dir.file(std::to_string(e.frame)));
      // The window must still be listed in each frame of the table, also at frame 55, when its
      // text and queue are already empty but it is still closing.
      const size_t at = json.find("\"name\":\"field.messageWindow\"");
      ASSERT_NE(at, std::string::npos) << input << " frame " << e.frame << ": " << json;
      EXPECT_EQ(field(json, "text", at), e.text) << input << " frame " << e.frame;
      EXPECT_EQ(field(json, "pageMark", at), e.pageMark) << input << " frame " << e.frame;
      // The queue is cut out by hand because field would stop at its first comma. The key with
      // quotes and colon is 8 characters long; with the key at 100 and the closing bracket at 114,
      // the cut starts at 108 and takes 114 - 100 - 7 = 7 characters, exactly [0,1,2].
      const size_t queue = json.find("\"queue\":", at);
      EXPECT_EQ(json.substr(queue + 8, json.find(']', queue) - queue - 7), e.queue) << input << " frame " << e.frame;
      // The bench's field scene: its lock word holds the window's one count.
      EXPECT_EQ(field(json, "lock", json.find("\"field\":{")), "1") << input << " frame " << e.frame;
    }
    const std::string last = readFile(dir.file("63"));
    EXPECT_NE(last.find("\"windows\":[]"), std::string::npos) << input << ": hidden at last";
    // Matching the object up to the lock shows in one go that no map, hero or event was there and
    // that the count fell from 1 back to 0.
    EXPECT_NE(last.find("\"field\":{\"map\":null,\"loading\":false,\"hero\":null,\"events\":[],\"lock\":0,"),
              std::string::npos)
        << input << ": the lock given back: " << last;
  }
}

// The choice list, the money window, the notice and the name input of the field on the demo
// game: four choices at the centre with the cursor on the third, two at the top right under
// the money window, a notice, the keyboard's second page with a half-typed name.
TEST(OrvelUi, TheFieldsSmallWindowsMatchTheirGoldensAtBothSizes) {
  // input is null for a bench that needs no key presses to reach the pictured state. frame is the
  // one photographed, and the run is made one frame longer to include it.
  struct Shot {
    const char* bench;
    const char* input;
    int frame;
    const char* golden;
  } const shots[] = {
      {"choices.bench", "choices_keys.input", 40, "choices_four"},
      {"shop.bench", nullptr, 30, "choices_shop"},
      {"toast.bench", nullptr, 30, "toast"},
      {"name_input.bench", "name_keys.input", 70, "name_input"},
  };
  for (const Shot& s : shots)
    for (const char* size : {"960x540", "1024x768"}) {
      testing_support::TempDir dir;
      std::string args = std::string("--size ") + size + " --frames " + std::to_string(s.frame + 1);
      // The test for null comes first because appending a null char pointer to a std::string is
      // undefined; without an input the option is left out altogether.
      if (s.input) args += std::string(" --input ") + kBench + s.input;
      auto run = bench(args + " --screenshot " + std::to_string(s.frame) + ":" + dir.file("shot.png") + " " + kBench +
                       s.bench);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      expectGolden(dir.file("shot.png"), std::string(s.golden) + "_" + size + ".png");
    }
}

// Keys, the pad and touch choose the third answer alike at both sizes: the cursor while open,
// the result in the frame the list hides (12 closing frames after the choice at frame 45),
// the list gone from the state the frame after.
TEST(OrvelUi, KeysThePadAndTouchChooseAlikeAtBothSizes) {
  for (const char* input : {"choices_keys.input", "choices_pad.input", "choices_touch.input"})
    for (const char* size : {"960x540", "1024x768"}) {
      testing_support::TempDir dir;
      const std::string open = dir.file("open.json"), chosen = dir.file("chosen.json"), after = dir.file("after.json");
      // The choice falls at frame 45 and closing takes 12 frames, so the result is read at 45 + 12
      // = 57 and the empty window list at 58, the last of the 59 frames. A change to the closing
      // time moves both numbers.
      auto run = bench(std::string("--size ") + size + " --frames 59 --input " + kBench + input + " --state 40:" +
                       open + " --state 57:" + chosen + " --state 58:" + after + " " + kBench + "choices.bench");
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const std::string where = std::string(input) + " at " + size;
      const std::string a = readFile(open), b = readFile(chosen);
      const size_t at = a.find("\"kind\":\"ChoicesWindow\",\"name\":\"field.choicesWindow\"");
      ASSERT_NE(at, std::string::npos) << where << ": " << a;
      EXPECT_EQ(field(a, "state", at), "\"SHOW_CHOICES\"") << where;
      // Indices count from 0, so cursor 2 is the third answer, "Maybe". The result stays -1 as
      // long as nothing has been chosen.
      EXPECT_EQ(field(a, "cursor", at), "2") << where;
      EXPECT_EQ(field(a, "result", at), "-1") << where;
      EXPECT_NE(a.find("\"items\":[\"Yes\",\"No\",\"Maybe\",\"Later\"]", at), std::string::npos) << where;
      // The anchor is the same in both window sizes, because the state speaks in the 960 x 540
      // coordinates of the game and not in pixels of the letterboxed window.
      EXPECT_NE(a.find("\"anchor\":[480,270]", at), std::string::npos) << where;
      // The choice result must be readable in the very frame in which the window reports itself
      // hidden; one frame later it is gone from the state.
      EXPECT_EQ(field(b, "state"), "\"HIDE_WINDOW\"") << where << ": " << b;
      EXPECT_EQ(field(b, "result"), "2") << where;
      EXPECT_NE(readFile(after).find("\"windows\":[]"), std::string::npos) << where << ": " << readFile(after);
    }
}

// The keyboard by keys and by touch (pressed on one key and released on another, released
// outside): the same text, page and cursor at both sizes.
TEST(OrvelUi, KeysAndTouchTypeTheSameNameAtBothSizes) {
  for (const char* input : {"name_keys.input", "name_touch.input"})
    for (const char* size : {"960x540", "1024x768"}) {
      testing_support::TempDir dir;
      const std::string state = dir.file("state.json");
      auto run = bench(std::string("--size ") + size + " --frames 71 --input " + kBench + input +
                       " --state 70:" + state + " " + kBench + "name_input.bench");
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const std::string where = std::string(input) + " at " + size;
      const std::string json = readFile(state);
      // The typed text and the keyboard are two windows with separate entries, so each group of
      // checks starts from the offset of its own name.
      const size_t text = json.find("\"name\":\"nameInput.outputStringWindow\"");
      ASSERT_NE(text, std::string::npos) << where << ": " << json;
      EXPECT_EQ(field(json, "text", text), "\"Ma\"") << where;
      // Two letters have been typed and the length is 8, so this value is not the number of
      // letters entered so far.
      EXPECT_EQ(field(json, "length", text), "8") << where;
      const size_t keys = json.find("\"name\":\"nameInput.inputWindow\"");
      ASSERT_NE(keys, std::string::npos) << where;
      // Pages count from 0: page 1 of 2 is the second and last.
      EXPECT_EQ(field(json, "page", keys), "1") << where;
      EXPECT_EQ(field(json, "pages", keys), "2") << where;
      // The cursor is a pair of numbers, which field would cut at the comma, so the whole pair is
      // searched for as text.
      EXPECT_NE(json.find("\"cursor\":[0,2]", keys), std::string::npos) << where << ": " << json;
      // The command row is nine cells long with its words in cells 0, 2 and 4; the empty cells are
      // part of the expected text, so moving a word by one cell fails here.
      EXPECT_NE(json.find("[\"TYPE\",\"\",\"DELETE\",\"\",\"END\",\"\",\"\",\"\",\"\"]", keys), std::string::npos)
          << where;
    }
}

}  // namespace

namespace menu_bench {

// The demo game is taken from the build tree, so it has to be built before the tests that need a
// save slot can run.
const std::string kDemo = std::string(ORVEL_BINARY_DIR) + "/demo-game";

// Slot 1 of the store in dir, written with the play state's own slot writer: the demo's new
// game with Cael and Dessa joined as the story has them join; unless cast only, with Bram
// poisoned and hurt, Cael knocked out, Dessa at level 99, and the inventory holding five of
// every item of the game.
void writeFixtureSlot(const testing_support::TempDir& dir, bool castOnly = false) {
  namespace Common = Orvel::Common;
  using Hero = Common::GameData::Hero;
  // The callback receives the play state with the cast already joined and edits it for the slot.
  // Aria, Bram, Cael and Dessa are members 0 to 3 in that order, and the tests count on these
  // indices.
  testing_support::writeCastSlot(
      kDemo, dir.path().string(), 1, {"Cael", "Dessa"}, [&](Common::GameDataManager& data, Common::Catalog& catalog) {
        Common::GameData::Party& party = *data.party;
        // The indices 1 to 3 below need four members. A failed ASSERT leaves the callback alone,
        // not the function around it, but stops the indexing.
        ASSERT_EQ(party.members.size(), 4u);
        if (castOnly) return;
        party.members[1]->statusAilments = Hero::POISON;
        // An integer division: with Bram's maximum of 55 this gives 18, low enough that the
        // healing in the item test can be seen.
        party.members[1]->hitpoint = party.members[1]->maxHitpoint / 3;
        // Zero hit points and the DOWN ailment are set together, so the digest has a fallen member
        // to show and the feather one to revive.
        party.members[2]->hitpoint = 0;
        party.members[2]->statusAilments = Hero::DOWN;
        // The level comes first, so the ten points below are taken from the hit points Dessa has
        // at level 99 and not from those of her old level.
        party.members[3]->SetLevel(99, catalog);
        party.members[3]->hitpoint -= 10;
        party.members[0]->hitpoint -= 20;
        // Five of every listed item fill more than one page of the item list, which the
        // page-turning test relies on.
        for (const Common::Rom::Item* item : catalog.getFilteredItemList<Common::Rom::Item>(false))
          party.AddItem(item->guId, 5);
      });
}

// The text between the object of the window named name and the next window.
std::string windowJson(const std::string& json, const std::string& name) {
  // The piece starts at the name, so the window's kind, which stands before it, is not included;
  // tests of the kind search the whole state instead. The closing quote in the needle keeps a name
  // from matching a longer one that begins alike.
  const size_t at = json.find("\"name\":\"" + name + "\"");
  if (at == std::string::npos) return "<none>";
  // The next window is recognised by its leading kind key. For the last window there is none, and
  // the piece runs to the end of the state with whatever follows the windows.
  const size_t end = json.find("{\"kind\":", at);
  return json.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Starts the bench from slot 1 of the given store, the slot that writeFixtureSlot fills, so the
// fixture has to be written before the first call.
testing_support::ToolRun onSlot(const testing_support::TempDir& dir, const std::string& args) {
  return bench("--save-dir " + dir.path().string() + " --slot 1 " + args);
}

}  // namespace menu_bench

TEST(OrvelUi, TheMenuWindowsMatchTheirGoldensAtBothSizes) {
  using namespace menu_bench;
  // The slot is written once and shared by the runs of both sizes, while each size gets a fresh
  // directory for its own pictures and states.
  testing_support::TempDir slot;
  writeFixtureSlot(slot);
  for (const char* size : {"960x540", "1024x768"}) {
    testing_support::TempDir dir;
    const std::string sz = std::string("--size ") + size + " ";
    // The digest choosing the whole party.
    auto digest = onSlot(slot, sz + "--frames 21 --screenshot 20:" + dir.file("digest.png") +
                                   " --state 20:" + dir.file("digest.json") + " " + kBench + "menu_digest.bench");
    ASSERT_EQ(digest.exitCode, 0) << digest.err;
    const std::string d = windowJson(readFile(dir.file("digest.json")), "menu.digest");
    // The expected keys stand side by side, so this checks that level 1 and the enabled flag
    // belong to Bram and not to another member.
    EXPECT_NE(d.find("\"text\":\"Bram\",\"enabled\":true,\"level\":1"), std::string::npos) << d;
    EXPECT_NE(d.find("\"ailment\":\"Poison\""), std::string::npos) << d;
    EXPECT_NE(d.find("\"ailment\":\"Fallen\""), std::string::npos) << d;
    EXPECT_NE(d.find("\"level\":99"), std::string::npos) << d;
    EXPECT_EQ(field(d, "allSelect"), "true");
    expectGolden(dir.file("digest.png"), std::string("menu_digest_") + size + ".png");
    // The status page mid-slide: Right in frame 20 (the clock at 1), the shot 8 frames on.
    auto status = onSlot(slot, sz + "--frames 29 --input " + kBench +
                                   "status_keys.input --screenshot 28:" + dir.file("status.png") +
                                   " --state 28:" + dir.file("status.json") + " " + kBench + "menu_status.bench");
    ASSERT_EQ(status.exitCode, 0) << status.err;
    const std::string s = windowJson(readFile(dir.file("status.json")), "menu.status");
    EXPECT_EQ(field(s, "hero"), "1") << s;
    // The slide stands at 1 in the frame of the key press, frame 20, and gains one a frame: at
    // frame 28 it is 1 + 8 = 9. Moving the shot changes this number and the golden alike.
    EXPECT_EQ(field(s, "slide"), "9") << s;
    expectGolden(dir.file("status.png"), std::string("menu_status_slide_") + size + ".png");
    // The item list: icons, counts, grey rows.
    auto items = onSlot(
        slot, sz + "--frames 21 --screenshot 20:" + dir.file("items.png") + " " + kBench + "menu_items.bench");
    ASSERT_EQ(items.exitCode, 0) << items.err;
    expectGolden(dir.file("items.png"), std::string("menu_items_") + size + ".png");
    // The slots, then the candidates with the panel's rise and fall.
    auto equip = onSlot(slot, sz + "--frames 61 --screenshot 20:" + dir.file("slots.png") +
                                  " --screenshot 60:" + dir.file("candidates.png") +
                                  " --state 60:" + dir.file("equip.json") + " " + kBench + "menu_equip.bench");
    // Two pictures come from one run: the slots at frame 20 and the candidates at frame 60, where
    // the state must also hold the candidate list and the comparison.
    ASSERT_EQ(equip.exitCode, 0) << equip.err;
    const std::string e = readFile(dir.file("equip.json"));
    EXPECT_NE(windowJson(e, "menu.equipItem").find("\"text\":\"Chain Mail\""), std::string::npos) << e;
    EXPECT_EQ(field(windowJson(e, "menu.itemNum"), "showDiff"), "true") << e;
    expectGolden(dir.file("slots.png"), std::string("menu_equip_slots_") + size + ".png");
    expectGolden(dir.file("candidates.png"), std::string("menu_equip_candidates_") + size + ".png");
  }
}

TEST(OrvelUi, KeysThePadAndTouchPickTargetsPageListsAndSwitchHeroesAtBothSizes) {
  using namespace menu_bench;
  testing_support::TempDir slot;
  writeFixtureSlot(slot);
  // Besides cursor and result, each case names one further key that matters for its window: the
  // return box of the digest, the page of the item list, the hero of the status page.
  struct Case {
    const char* bench;
    const char* window;
    const char* input;
    int frames;
    const char* cursor;
    const char* result;
    const char* extraKey;
    const char* extraValue;
  } const cases[] = {
      {"menu_targets.bench", "menu.digest", "digest_keys.input", 32, "3", "3", "returnBox", "0"},
      {"menu_targets.bench", "menu.digest", "digest_pad.input", 32, "3", "3", "returnBox", "0"},
      {"menu_targets.bench", "menu.digest", "digest_touch.input", 43, "3", "3", "returnBox", "0"},
      {"menu_items.bench", "menu.itemList", "items_keys.input", 32, "13", "-1", "page", "1"},
      {"menu_items.bench", "menu.itemList", "items_pad.input", 32, "13", "-1", "page", "1"},
      {"menu_items.bench", "menu.itemList", "items_touch.input", 32, "13", "-1", "page", "1"},
      {"menu_status.bench", "menu.status", "status_keys.input", 84, "0", "-2", "hero", "1"},
      {"menu_status.bench", "menu.status", "status_pad.input", 84, "0", "-2", "hero", "1"},
  };
  for (const Case& c : cases)
    for (const char* size : {"960x540", "1024x768"}) {
      testing_support::TempDir dir;
      const std::string state = dir.file("state.json");
      // All runs start from the same slot, so a bench that saved into it would change the starting
      // point of the cases after it.
      auto run = onSlot(slot, std::string("--size ") + size + " --frames " + std::to_string(c.frames) + " --input " +
                                  kBench + c.input + " --state " + std::to_string(c.frames - 1) + ":" + state + " " +
                                  kBench + c.bench);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      // Values are read from this window's own piece, so a cursor or page of a window listed
      // before it cannot be taken by mistake.
      const std::string w = windowJson(readFile(state), c.window);
      const std::string where = std::string(c.input) + " at " + size;
      EXPECT_EQ(field(w, "cursor"), c.cursor) << where << ": " << w;
      EXPECT_EQ(field(w, "result"), c.result) << where;
      EXPECT_EQ(field(w, c.extraKey), c.extraValue) << where;
    }
}

TEST(OrvelUi, ItemsAndSkillsUsedThroughTheBenchChangeThePartyInThePlayState) {
  using namespace menu_bench;
  testing_support::TempDir slot;
  writeFixtureSlot(slot);
  testing_support::TempDir dir;
  // One state before the uses (frame 4) and one after each (frames 5 to 8).
  std::string args = "--frames 10";
  // Five states of a single run are kept, because each use builds on the party the one before left
  // behind.
  for (int f = 4; f <= 8; ++f) args += " --state " + std::to_string(f) + ":" + dir.file(std::to_string(f) + ".json");
  auto run = onSlot(slot, args + " " + kBench + "menu_use.bench");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Nine entries let the frame number serve as the index; entries 0 to 3 stay empty.
  std::string s[9];
  for (int f = 4; f <= 8; ++f) s[f] = readFile(dir.file(std::to_string(f) + ".json"));
  // Members in order: Aria, Bram (poisoned, 18 of 55), Cael (knocked out), Dessa (level 99).
  const auto member = [](const std::string& json, int i, const char* key) {
    size_t at = json.find("\"members\":");
    for (int k = 0; k <= i && at != std::string::npos; ++k) at = json.find("\"rom\":", at + 1);
    return at == std::string::npos ? std::string("<none>") : field(json.substr(at, json.find('}', at) - at), key);
  };
  // Mend: Bram healed, Dessa paid.
  EXPECT_NE(member(s[5], 1, "hitpoint"), member(s[4], 1, "hitpoint"));
  EXPECT_NE(member(s[5], 3, "magicpoint"), member(s[4], 3, "magicpoint"));
  // The potion: Bram at his maximum.
  EXPECT_EQ(member(s[6], 1, "hitpoint"), "55");
  EXPECT_EQ(member(s[6], 1, "statusAilments"), "1") << "a potion cures no poison";
  // The feather: Cael back with half of his 30 HP.
  EXPECT_EQ(member(s[7], 2, "statusAilments"), "0");
  EXPECT_EQ(member(s[7], 2, "hitpoint"), "15");
  // Again on Aria, who stands: nothing changes.
  EXPECT_EQ(member(s[8], 0, "hitpoint"), member(s[7], 0, "hitpoint"));
  // The comparison begins at the play data because the frame number ahead of it differs between
  // the two states. It covers 2000 characters from there on.
  EXPECT_EQ(s[8].substr(s[8].find("\"play\":"), 2000), s[7].substr(s[7].find("\"play\":"), 2000));
}

namespace save_bench {

// The fixture slot 1 with a fixed date, slot 0 a copy of it saved earlier, slot 3 damaged:
// written through the save store, so the pictures do not depend on the clock.
void writeSaveSlots(const testing_support::TempDir& dir) {
  // The slot must exist before the store is opened here, since its bytes are read back below to
  // make the copy for slot 0.
  menu_bench::writeFixtureSlot(dir);
  auto store = host::KvStore::open(dir.path().string());
  ASSERT_TRUE(store);
  // The store's keys come from the game's own path function, so the fixture follows the naming the
  // game uses; the date sits under the same key with .date added.
  const std::string one = Orvel::Common::GameDataManager::GetDataPath(1, false);
  const std::string zero = Orvel::Common::GameDataManager::GetDataPath(0, false);
  const std::string three = Orvel::Common::GameDataManager::GetDataPath(3, false);
  const std::optional<std::string> saved = store->get(one);
  // The value is dereferenced for the copy, so a missing slot 1 has to stop the helper here.
  ASSERT_TRUE(saved);
  store->set(one + ".date", "2024-03-07 18:05:09");
  // Slots 0 and 1 hold the same bytes and differ in their dates alone, so a row can be told apart
  // in the state by its date.
  store->set(zero, *saved);
  store->set(zero + ".date", "2023-11-02 07:08:09");
  // Text that is no play state stands in for a damaged save; it still gets a date like the others.
  store->set(three, "not a save");
  store->set(three + ".date", "2024-01-02 03:04:05");
  // The bench runs as a separate process on the same directory, so the changes have to be written
  // out before it starts.
  ASSERT_TRUE(store->flush());
}

}  // namespace save_bench

TEST(OrvelUi, TheSaveOptionAndThrowAwayWindowsMatchTheirGoldensAtBothSizes) {
  using namespace menu_bench;
  testing_support::TempDir slots;
  save_bench::writeSaveSlots(slots);
  for (const char* size : {"960x540", "1024x768"}) {
    testing_support::TempDir dir;
    const std::string sz = std::string("--size ") + size + " ";
    auto save = onSlot(slots, sz + "--frames 21 --screenshot 20:" + dir.file("save.png") +
                                  " --state 20:" + dir.file("save.json") + " " + kBench + "save_screen.bench");
    ASSERT_EQ(save.exitCode, 0) << save.err;
    const std::string s = readFile(dir.file("save.json"));
    const std::string list = windowJson(s, "bench.list");
    // Rows are numbered from 1, so "File 1" is slot 0. Its stored date 2023-11-02 07:08:09 appears
    // as month, day and two-digit year with the time on a second line.
    EXPECT_NE(list.find("\"text\":\"File 1\",\"enabled\":true,\"date\":\"11/02/23\\n07:08:09\""), std::string::npos)
        << list;
    // Three slots were written, 0, 1 and 3, and the damaged one is counted with the rest.
    EXPECT_EQ(field(list, "availableDataCount"), "3") << list;
    const std::string detail = windowJson(s, "bench.detail");
    EXPECT_NE(detail.find("\"slot\":1,\"exist\":true,\"items\":[{\"text\":\"Aria\""), std::string::npos) << detail;
    expectGolden(dir.file("save.png"), std::string("save_screen_") + size + ".png");

    // The option window is run through bench and not onSlot, since it needs no party and no saved
    // game.
    auto options = bench(sz + "--frames 21 --screenshot 20:" + dir.file("options.png") +
                         " --state 20:" + dir.file("options.json") + " " + kBench + "options.bench");
    ASSERT_EQ(options.exitCode, 0) << options.err;
    const std::string o = windowJson(readFile(dir.file("options.json")), "bench.config");
    EXPECT_NE(o.find("\"value\":70"), std::string::npos) << o;
    EXPECT_NE(o.find("\"value\":20"), std::string::npos) << o;
    expectGolden(dir.file("options.png"), std::string("options_") + size + ".png");

    // The list is photographed at frame 19 and the question the keys lead to at frame 40, each
    // with a state of the same frame.
    auto trash = onSlot(slots, sz + "--frames 41 --input " + kBench +
                                   "trash_keys.input --screenshot 19:" + dir.file("trash.png") +
                                   " --screenshot 40:" + dir.file("ask.png") + " --state 19:" + dir.file("trash.json") +
                                   " --state 40:" + dir.file("ask.json") + " " + kBench + "trash.bench");
    ASSERT_EQ(trash.exitCode, 0) << trash.err;
    const std::string tj = readFile(dir.file("trash.json"));
    EXPECT_NE(tj.find("\"kind\":\"TrashListWindow\",\"name\":\"trash.itemList\""), std::string::npos) << tj;
    const std::string t = windowJson(tj, "trash.itemList");
    // A disabled row is listed all the same, so the key is expected in the text with its flag off
    // and not left out.
    EXPECT_NE(t.find("{\"text\":\"Lantern Key\",\"enabled\":false"), std::string::npos) << t;
    EXPECT_NE(t.find("\"abandon\":{\"text\":\"You left Wolf Pelt behind.\",\"enabled\":true}"), std::string::npos) << t;
    const std::string a = windowJson(readFile(dir.file("ask.json")), "trash.ask");
    // The question's cursor is read at its second entry, index 1.
    EXPECT_EQ(field(a, "cursor"), "1") << a;
    expectGolden(dir.file("trash.png"), std::string("trash_list_") + size + ".png");
    expectGolden(dir.file("ask.png"), std::string("trash_ask_") + size + ".png");
  }
}

// The battle's list windows by their presets and the battle viewer's command list: each
// picture matches its golden at 960 x 540 and letterboxed in 1024 x 768.
TEST(OrvelUi, TheBattleListsAndCommandWindowMatchTheirGoldensAtBothSizes) {
  struct Shot {
    int frame;
    const char* golden;
  };
  // A bench script, an optional input and the pictures of one run. The shots are a vector because
  // the command window is pictured three times and the others once.
  struct Case {
    const char* bench;
    const char* input;
    std::vector<Shot> shots;
  } const cases[] = {
      // Opened at frame 2: growing at 5, open with the pointer on the left at 15, on the right
      // (a mirrored hero) at 25.
      {"battle_command.bench",
       nullptr,
       {{5, "battle_command_grow"}, {15, "battle_command_open"}, {25, "battle_command_reverse"}}},
      {"battle_skills.bench", "battle_skills.input", {{12, "battle_skills_page2"}}},
      {"battle_items.bench", nullptr, {{5, "battle_items"}}},
      {"battle_command3d.bench", nullptr, {{5, "battle_command_3d"}}},
  };
  for (const Case& c : cases)
    for (const char* size : {"960x540", "1024x768"}) {
      testing_support::TempDir dir;
      // The highest frame photographed in the table is 25, so 26 frames serve all cases; a later
      // shot would need this number raised.
      std::string args = std::string("--size ") + size + " --frames 26";
      if (c.input) args += std::string(" --input ") + kBench + c.input;
      for (const Shot& s : c.shots) args += " --screenshot " + std::to_string(s.frame) + ":" + dir.file(s.golden);
      auto run = bench(args + " " + kBench + c.bench);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      for (const Shot& s : c.shots) expectGolden(dir.file(s.golden), std::string(s.golden) + "_" + size + ".png");
    }
}

// The lists' state: the 13-skill list on page 2 with the cancel button selected; the 3D
// form's taps move the cursor, then decide, on an entry and on the cancel button; the 2D
// form ignores them.
TEST(OrvelUi, BattleListsReportTheirCursorAndTakeTapsOnlyIn3D) {
  testing_support::TempDir dir;
  const std::string skills = dir.file("skills.json");
  auto run = bench("--frames 13 --input " + kBench + "battle_skills.input --state 12:" + skills + " " + kBench +
                   "battle_skills.bench");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string json = readFile(skills);
  const size_t list = json.find("\"kind\":\"ChoiceWindowDrawer\",\"name\":\"bench.skills\"");
  ASSERT_NE(list, std::string::npos) << json;
  // Cursor 12 is the last of the 13 skills, counted from 0, and page 1 the second page. The cancel
  // button is reported by its own flag while the cursor keeps its number.
  EXPECT_EQ(field(json, "cursor", list), "12");
  EXPECT_EQ(field(json, "page", list), "1");
  EXPECT_EQ(field(json, "pages", list), "2");
  EXPECT_EQ(field(json, "onCancel", list), "true");

  // The 3D cases read the same input twice: at frame 14 the first tap has moved the selection
  // without deciding, at frame 20 the second has decided. In 2D the later frame must still show
  // the untouched start: cursor 0, nothing decided.
  struct Case {
    const char* bench;
    const char* input;
    int frame;
    const char* cursor;
    const char* onCancel;
    const char* decided;
  } const cases[] = {
      {"battle_taps_3d.bench", "battle_taps_entry.input", 14, "3", "false", "false"},
      {"battle_taps_3d.bench", "battle_taps_entry.input", 20, "3", "false", "true"},
      {"battle_taps_3d.bench", "battle_taps_cancel.input", 14, "0", "true", "false"},
      {"battle_taps_3d.bench", "battle_taps_cancel.input", 20, "0", "true", "true"},
      {"battle_taps_2d.bench", "battle_taps_entry.input", 20, "0", "false", "false"},
      {"battle_taps_2d.bench", "battle_taps_cancel.input", 20, "0", "false", "false"},
  };
  for (const Case& c : cases) {
    const std::string state = dir.file("taps.json");
    // The runs share one state file, each overwriting the last, and end right after the frame they
    // are read at.
    auto tapped = bench("--frames " + std::to_string(c.frame + 1) + " --input " + kBench + c.input + " --state " +
                        std::to_string(c.frame) + ":" + state + " " + kBench + c.bench);
    ASSERT_EQ(tapped.exitCode, 0) << tapped.err;
    json = readFile(state);
    const std::string where = std::string(c.bench) + " " + c.input + " at " + std::to_string(c.frame);
    EXPECT_EQ(field(json, "cursor"), c.cursor) << where << ": " << json;
    EXPECT_EQ(field(json, "onCancel"), c.onCancel) << where;
    EXPECT_EQ(field(json, "decided"), c.decided) << where;
  }
}

TEST(OrvelUi, TheMainMenuOnTheBenchsFieldMatchesItsGoldenAndGivesItsLockBack) {
  using namespace menu_bench;
  testing_support::TempDir slot;
  writeFixtureSlot(slot);
  for (const char* size : {"960x540", "1024x768"}) {
    testing_support::TempDir dir;
    const std::string sz = std::string("--size ") + size + " ";
    // The command column with the save row greyed, the digest and the information bar.
    auto menu = onSlot(slot, sz + "--frames 21 --screenshot 20:" + dir.file("menu.png") +
                                 " --state 20:" + dir.file("menu.json") + " " + kBench + "menu_main.bench");
    ASSERT_EQ(menu.exitCode, 0) << menu.err;
    const std::string json = readFile(dir.file("menu.json"));
    EXPECT_NE(json.find("\"menu\":{\"state\":\"MAIN\"}"), std::string::npos);
    EXPECT_EQ(field(json, "lock"), "1") << "the menu's count";
    const std::string column = windowJson(json, "menu.mainMenu");
    // The kind is looked for in the whole state, because the piece cut by windowJson begins after
    // it.
    EXPECT_NE(json.find("\"kind\":\"MainMenu\",\"name\":\"menu.mainMenu\""), std::string::npos);
    EXPECT_NE(column.find("{\"text\":\"Save\",\"enabled\":false}"), std::string::npos) << column;
    EXPECT_NE(windowJson(json, "menu.digest"), "<none>");
    EXPECT_NE(windowJson(json, "menu.detail").find("Money : "), std::string::npos) << windowJson(json, "menu.detail");
    expectGolden(dir.file("menu.png"), std::string("menu_main_") + size + ".png");
    // The save row refused (the cursor stays on it), then the menu closed: by keys and pad.
    for (const char* input : {"menu_keys.input", "menu_pad.input"}) {
      // One run serves two moments: frame 41 with the refused save row and frame 60, the last,
      // with the menu closed.
      auto run = onSlot(slot, sz + "--frames 61 --input " + kBench + input + " --state 41:" + dir.file("a.json") +
                                  " --state 60:" + dir.file("b.json") + " " + kBench + "menu_main.bench");
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const std::string a = readFile(dir.file("a.json")), b = readFile(dir.file("b.json"));
      EXPECT_NE(a.find("\"menu\":{\"state\":\"MAIN\"}"), std::string::npos) << input;
      // Cursor 4 is the fifth row, counted from 0. With the state still MAIN it shows that
      // deciding on the greyed row opened nothing and moved nothing.
      EXPECT_EQ(field(windowJson(a, "menu.mainMenu"), "cursor"), "4") << input;
      EXPECT_NE(b.find("\"menu\":{\"state\":\"HIDE\"}"), std::string::npos) << input;
      // The lock has to fall back to 0 when the menu closes; a count left at 1 would mean the menu
      // still holds the field.
      EXPECT_EQ(field(b, "lock"), "0") << input;
      EXPECT_NE(b.find("\"windows\":[]"), std::string::npos) << input;
    }
    // The item and the save screen a script opens, each left by cancel straight to the field.
    auto screens = onSlot(slot, sz + "--frames 80 --input " + kBench +
                                    "screens_cancel.input --state 15:" + dir.file("i.json") +
                                    " --state 30:" + dir.file("i2.json") + " --state 55:" + dir.file("s.json") +
                                    " --state 75:" + dir.file("s2.json") + " " + kBench + "menu_screens.bench");
    ASSERT_EQ(screens.exitCode, 0) << screens.err;
    // A null window means that no window may be left at all. The states alternate between a screen
    // open with one lock and everything closed with none, so the second screen is seen to take the
    // lock anew.
    const struct {
      const char* file;
      const char* state;
      const char* lock;
      const char* window;
    } expected[] = {{"i.json", "ITEM_DIRECT", "1", "menu.itemList"},
                    {"i2.json", "HIDE", "0", nullptr},
                    {"s.json", "SAVE_DIRECT", "1", "menu.saveList"},
                    {"s2.json", "HIDE", "0", nullptr}};
    for (const auto& e : expected) {
      const std::string j = readFile(dir.file(e.file));
      EXPECT_NE(j.find(std::string("\"menu\":{\"state\":\"") + e.state + "\"}"), std::string::npos) << e.file;
      EXPECT_EQ(field(j, "lock"), e.lock) << e.file;
      if (e.window)
        EXPECT_NE(windowJson(j, e.window), "<none>") << e.file;
      else
        EXPECT_NE(j.find("\"windows\":[]"), std::string::npos) << e.file;
      // The direct screens must not bring up the command column, neither while they are open nor
      // after the cancel.
      EXPECT_EQ(windowJson(j, "menu.mainMenu"), "<none>") << "no command column: " << e.file;
    }
  }
}

// The shop on the demo game's new game (120 G) as the shop command opens it: the question
// under the money window, the goods with the wizard hat's comparison (Aria and Dessa compared,
// Bram unable to wear it, Cael wearing it), the quantity window with its arrows and total, and
// the sell list after four potions were bought. Keys, the pad and touch (a held arrow, taps on
// the question, the rows, the box and outside it) give the same quantities, money and items.
TEST(OrvelUi, TheShopMatchesItsGoldensAndKeysThePadAndTouchTradeAlikeAtBothSizes) {
  using menu_bench::windowJson;
  // The whole cast: the new game's Aria and Bram with Cael and Dessa joined.
  testing_support::TempDir slot;
  // With cast only, the party keeps the new game's 120 G and its own inventory; the five of every
  // item in the full fixture would spoil the counts checked below.
  menu_bench::writeFixtureSlot(slot, true);
  for (const char* input : {"shop_keys.input", "shop_pad.input", "shop_touch.input"})
    for (const char* size : {"960x540", "1024x768"}) {
      testing_support::TempDir dir;
      // Pictures are taken for the key input alone, so there is one set of goldens per size; pad
      // and touch are held to the same states instead.
      const bool shots = std::string(input) == "shop_keys.input";
      std::string args = std::string("--size ") + size + " --frames 351 --input " + kBench + input;
      // Frame 48 is in the goods, 135 in the quantity window and 350 in the sell list; the 351
      // frames just reach the last. The three input files have to be at the same point in these
      // frames.
      for (int f : {48, 135, 350})
        args += " --state " + std::to_string(f) + ":" + dir.file(std::to_string(f) + ".json");
      if (shots)
        for (int f : {18, 48, 135, 350})
          args += " --screenshot " + std::to_string(f) + ":" + dir.file(std::to_string(f) + ".png");
      auto run = menu_bench::onSlot(slot, args + " " + kBench + "shop_trade.bench");
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const std::string where = std::string(input) + " at " + size;

      const std::string goods = windowJson(readFile(dir.file("48.json")), "field.shopWindow");
      EXPECT_EQ(field(goods, "state"), "\"SHOW_WINDOW\"") << where << ": " << goods;
      EXPECT_EQ(field(goods, "description"), "\"A pointed hat full of old spells.\"") << where;
      // The values list is empty both for a hero who cannot wear the hat and for the one already
      // wearing it; the two flags tell these cases apart. Aria, who could change to it, has
      // entries.
      EXPECT_NE(goods.find("{\"name\":\"Bram\",\"usable\":false,\"equipped\":false,\"values\":[]}"), std::string::npos)
          << where << ": " << goods;
      EXPECT_NE(goods.find("{\"name\":\"Cael\",\"usable\":true,\"equipped\":true,\"values\":[]}"), std::string::npos)
          << where;
      EXPECT_NE(goods.find("{\"name\":\"Aria\",\"usable\":true,\"equipped\":false,\"values\":[{"), std::string::npos)
          << where;
      const std::string list = windowJson(readFile(dir.file("48.json")), "shop.itemList");
      // In the goods list num is the price: 220 is more than the 120 G at hand, so the row is
      // disabled.
      EXPECT_NE(list.find("{\"text\":\"Iron Sword\",\"enabled\":false,\"num\":220}"), std::string::npos)
          << where << ": " << list;

      const std::string quantity = windowJson(readFile(dir.file("135.json")), "field.shopWindow");
      EXPECT_EQ(field(quantity, "state"), "\"SHOW_CONFIRM_WINDOW\"") << where << ": " << quantity;
      EXPECT_EQ(field(quantity, "quantity"), "4") << where;
      // The most that can be bought is what the money allows: 120 G at 10 a potion makes 12.
      EXPECT_EQ(field(quantity, "maxQuantity"), "12") << where;

      const std::string end = readFile(dir.file("350.json"));
      const std::string sell = windowJson(end, "field.shopWindow");
      EXPECT_EQ(field(sell, "type"), "\"SELL\"") << where << ": " << sell;
      EXPECT_EQ(field(sell, "traded"), "true") << where;
      const size_t party = end.find("\"party\":");
      // Four potions at 10 cost 40, and 120 - 40 leaves 80. The search starts at the party, so a
      // money value shown by a window ahead of it is not read.
      EXPECT_EQ(field(end, "money", party), "80") << where << ": four potions at 10";
      const size_t items = end.find("\"items\":[", party);
      // Two stacks would be joined by "},{" before the closing bracket of the array. Its absence
      // shows that the four potions lie in one entry, whose count the next check reads.
      EXPECT_EQ(end.substr(items, end.find(']', items) - items).find("},{"), std::string::npos)
          << where << ": one stack";
      EXPECT_EQ(field(end, "num", items), "4") << where;
      // The sell list uses the same num key for the count held, 4, where the goods list used it
      // for the price.
      EXPECT_NE(windowJson(end, "shop.itemList").find("{\"text\":\"Potion\",\"enabled\":true,\"num\":4}"),
                std::string::npos)
          << where;
      // The pad and touch runs end here, after the state checks, because they took no screenshots
      // to compare.
      if (!shots) continue;
      expectGolden(dir.file("18.png"), std::string("shop_question_") + size + ".png");
      expectGolden(dir.file("48.png"), std::string("shop_buy_") + size + ".png");
      expectGolden(dir.file("135.png"), std::string("shop_quantity_") + size + ".png");
      expectGolden(dir.file("350.png"), std::string("shop_sell_") + size + ".png");
    }
}
