// The battle list window's cursor: the key moves over pages and the cancel button, the
// memory of the last choice per battler and state, and the cursor outside the list.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "app/game_main.h"
#include "battle/choice_window_drawer.h"
#include "battle_fixture.h"
#include "binding/scene_util.h"
#include "binding/sound.h"
#include "data/game_data_manager.h"
#include "data/bgm.h"
#include "data/system_data.h"
#include "host/audio_clip_library.h"
#include "host/audio_mixer.h"
#include "host/scene_manager.h"
#include "services/audio.h"
#include "services/input.h"
#include "support/wav_bytes.h"

namespace battle_test {
namespace {

using Battle::BattleState;
using Battle::ChoiceWindowDrawer;
using Engine::Audio;
using Engine::Input;
using ItemType = ChoiceWindowDrawer::ItemType;
using Keys = Input::KeyStates;

// Drives a real ChoiceWindowDrawer frame by frame and checks where its cursor lands, how pages and
// rows are counted, and which choice it remembers. window() builds a list on a grid, SelectItem or
// SelectDefaultItem places the cursor, and press() sends one key through the static Input and
// reports whether the select sound started. The remembered choices, audio and input are shared by
// the whole process, so the fixture resets the table and rebuilds the services around each test.
class ChoiceWindowTest : public BattleTest {
 protected:
  // The base class goes first because resources comes from it. The mixer and the clip reader are
  // in place before Audio::LoadSound, so the select sound can be served from the in-memory WAV.
  void SetUp() override {
    BattleTest::SetUp();
    // A clip of 44100 samples gives press() something that can still be playing when it asks right
    // after the update.
    resources.add("res/se/select.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 1000)));
    host::AudioMixer::setShared(&mixer);
    host::SceneManager::instance().reset();
    SceneUtil::Initialize();
    VantorAudio::Sound::sRefDic.clear();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader([this](const std::string& name) { return resources.readBytes(name); });
    Audio::Initialize();
    game = std::make_unique<Engine::GameMain>();
    selectSe.guId = Guid::NewGuid();
    selectSe.path = "res/se/select.wav";
    game->se.select = Audio::LoadSound(&selectSe);
    game->data = std::make_unique<Common::GameDataManager>();
    game->data->system = std::make_unique<Common::GameData::SystemData>();
    Input::Initialize(nullptr);
    // The table of remembered choices is static. An entry left by an earlier test would break the
    // check that it starts out empty.
    ChoiceWindowDrawer::reset();
  }
  // Releases things while what they rely on still exists: the game with its sound goes before
  // Audio, and the base class with its resources goes last.
  void TearDown() override {
    ChoiceWindowDrawer::reset();
    game.reset();
    Audio::reset();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    host::AudioClipLibrary::shared().clear();
    // The reader captured this fixture, so it must not stay installed after the fixture is gone.
    host::AudioClipLibrary::shared().setReader({});
    // The shared pointer refers to a member of this fixture and would dangle in the next test.
    host::AudioMixer::setShared(nullptr);
    Engine::GameMain::reset();
    BattleTest::TearDown();
  }

  // A window of count entries ("e0", "e1", ...) on a grid of rows x columns.
  ChoiceWindowDrawer window(int count, int rows, int columns, bool cancelButton) {
    // The window gets a raw pointer to the game, so windows are locals of a test and die before
    // TearDown releases it.
    ChoiceWindowDrawer w(game.get(), nullptr, nullptr, rows, columns, 0);
    // Every entry is enabled, so a false CurrentSelectItemEnable in these tests means the cursor
    // is on no entry, not on a disabled one.
    for (int i = 0; i < count; ++i) w.AddChoiceData("e" + std::to_string(i), true);
    // Setting the text is what gives the window its cancel button; without it UP and DOWN wrap
    // inside the page.
    if (cancelButton) w.CancelButtonText = "Back";
    return w;
  }

  // One frame with the key held; whether the select sound played.
  bool press(ChoiceWindowDrawer& w, Keys key) {
    // Silence first, so that a sound left from an earlier press is not taken for this one.
    Audio::StopAllSound();
    Input::ChangeInput(key);
    w.Update();
    // The key is released after its single update, so no later Update sees it as still held.
    Input::ChangeInput(Keys::NONE);
    const bool heard = Audio::IsSePlaying(game->se.select);
    Audio::StopAllSound();
    return heard;
  }

  host::AudioMixer mixer;
  std::unique_ptr<Engine::GameMain> game;
  // A member and not a local of SetUp, because LoadSound is given its address.
  Common::Rom::Se selectSe;
};

// Entries are numbered row by row, page after page. With 13 entries on 6 x 2, RIGHT from entry 5
// (row 2, last column) aims at row 2 of page 2, which would start at 12 + 2 * 2 = 16; the list
// ends at 12, so the cursor lands there. With 14 entries on 3 x 3, page 2 holds 9 to 11 and 12 to
// 13, so LEFT from row 1 ends on 13.
TEST_F(ChoiceWindowTest, KeysMoveOverPagesTheCancelButtonAndWrap) {
  struct Case {
    const char* what;
    int count, rows, columns;
    bool cancelButton;
    int start;
    std::vector<Keys> keys;
    // Expected after the last key. While the cancel button is selected the index keeps the entry
    // the cursor came from, which preserves the column: from 1, UP selects the button with index
    // 1, and UP again gives 5 * 2 + 1 = 11.
    int index;
    ItemType type;
  } const cases[] = {
      // 13 skills in the 6 x 2 skill window: entry 12 alone on page 2.
      {"RIGHT on the 13th goes back to the first", 13, 6, 2, true, 12, {Keys::RIGHT}, 0, ItemType::Item},
      {"UP from the top row selects the cancel button", 13, 6, 2, true, 0, {Keys::UP}, 0, ItemType::Cancel},
      {"UP again goes to the page's bottom row", 13, 6, 2, true, 0, {Keys::UP, Keys::UP}, 10, ItemType::Item},
      {"... in the cursor's column", 13, 6, 2, true, 1, {Keys::UP, Keys::UP}, 11, ItemType::Item},
      {"DOWN from the button goes to the page's top row", 13, 6, 2, true, 0, {Keys::UP, Keys::DOWN}, 0, ItemType::Item},
      {"DOWN from the bottom row selects the button", 13, 6, 2, true, 10, {Keys::DOWN}, 10, ItemType::Cancel},
      {"on page 2 DOWN selects the button, DOWN again its top row",
       13,
       6,
       2,
       true,
       12,
       {Keys::DOWN, Keys::DOWN},
       12,
       ItemType::Item},
      {"on page 2 UP from its top row selects the button", 13, 6, 2, true, 12, {Keys::UP}, 12, ItemType::Cancel},
      {"LEFT off the first page lands on the short last page's entry",
       13,
       6,
       2,
       true,
       0,
       {Keys::LEFT},
       12,
       ItemType::Item},
      {"LEFT on page 2 goes to page 1's last column", 13, 6, 2, true, 12, {Keys::LEFT}, 1, ItemType::Item},
      {"RIGHT off page 1 goes to the same row of page 2, or its last",
       13,
       6,
       2,
       true,
       5,
       {Keys::RIGHT},
       12,
       ItemType::Item},
      {"RIGHT in a row moves one column", 13, 6, 2, true, 4, {Keys::RIGHT}, 5, ItemType::Item},
      {"LEFT off page 1 with a full row on the last page", 16, 6, 2, true, 2, {Keys::LEFT}, 15, ItemType::Item},
      {"RIGHT on the last entry of a partly filled row", 15, 6, 2, true, 14, {Keys::RIGHT}, 13, ItemType::Item},
      {"RIGHT on the last entry of a full row", 16, 6, 2, true, 15, {Keys::RIGHT}, 2, ItemType::Item},
      // Without a cancel button UP and DOWN wrap within the page.
      {"UP wraps to the bottom row", 13, 6, 2, false, 0, {Keys::UP}, 10, ItemType::Item},
      {"DOWN wraps to the top row", 13, 6, 2, false, 10, {Keys::DOWN}, 0, ItemType::Item},
      {"DOWN on page 2 wraps to its own top row", 13, 6, 2, false, 12, {Keys::DOWN}, 12, ItemType::Item},
      // The command window: one column, one page.
      {"LEFT in one column stays", 4, 5, 1, false, 2, {Keys::LEFT}, 2, ItemType::Item},
      {"RIGHT in one column stays", 4, 5, 1, false, 2, {Keys::RIGHT}, 2, ItemType::Item},
      {"RIGHT on the last command stays", 4, 5, 1, false, 3, {Keys::RIGHT}, 3, ItemType::Item},
      {"UP on the first command wraps to the last", 4, 5, 1, false, 0, {Keys::UP}, 3, ItemType::Item},
      // Three columns (3 x 3 pages): the last column holding an entry in the landing row.
      {"3 columns: LEFT from row 0 to the last page's full row", 14, 3, 3, false, 0, {Keys::LEFT}, 11, ItemType::Item},
      {"3 columns: LEFT from row 1 to the short row's last entry",
       14,
       3,
       3,
       false,
       3,
       {Keys::LEFT},
       13,
       ItemType::Item},
      {"3 columns: LEFT from row 2 to the last page's last row", 14, 3, 3, false, 6, {Keys::LEFT}, 13, ItemType::Item},
      {"3 columns: a last page of one entry", 10, 3, 3, false, 3, {Keys::LEFT}, 9, ItemType::Item},
  };
  for (const Case& c : cases) {
    // A new window for each case, so no cursor or item type carries over from the case before.
    ChoiceWindowDrawer w = window(c.count, c.rows, c.columns, c.cancelButton);
    w.SelectItem(c.start);
    // The sound is expected even when the cursor ends where it was, as with RIGHT in a single
    // column.
    for (Keys key : c.keys) EXPECT_TRUE(press(w, key)) << c.what << ": every move plays the select sound";
    EXPECT_EQ(w.CurrentSelectItemIndex(), c.index) << c.what;
    // The index alone cannot tell entry 0 from the cancel button reached from entry 0, so the type
    // is compared too.
    EXPECT_EQ(w.CurrentSelectItemType, c.type) << c.what;
  }
}

// Pages count from 1, but rows count from 0 through the whole list. Entry 12 in two columns is in
// row 12 / 2 = 6, which is both the top and the last row of page 2, while page 1 ends at row 5.
TEST_F(ChoiceWindowTest, PagesAndRowsFollowTheCursor) {
  ChoiceWindowDrawer w = window(13, 6, 2, true);
  EXPECT_EQ(w.TotalPageCount(), 2);
  w.SelectItem(12);
  EXPECT_EQ(w.CurrentPageCount(), 2);
  EXPECT_EQ(w.CurrentPageTopRowCount(), 6);
  EXPECT_EQ(w.CurrentPageLastRowCount(), 6);
  w.SelectItem(1);
  EXPECT_EQ(w.CurrentPageCount(), 1);
  EXPECT_EQ(w.CurrentPageLastRowCount(), 5);
  // Exactly full: 12 entries fill 6 x 2 and must not add an empty second page.
  ChoiceWindowDrawer one = window(12, 6, 2, true);
  EXPECT_EQ(one.TotalPageCount(), 1);
}

TEST_F(ChoiceWindowTest, TheLastChoiceIsRememberedPerBattlerAndStateWhenKept) {
  Battle::BattleEnemyData hero, other;
  // Different ids give the two combatants different digests.
  hero.UniqueID = 1;
  other.UniqueID = 2;
  std::stringstream out;
  // saveSelected prints to std::cout. Only EXPECT checks stand before the buffer is put back,
  // since an ASSERT returning early would leave std::cout on a destroyed stream.
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  ChoiceWindowDrawer w = window(20, 6, 2, true);
  w.saveSelected();  // no key yet: nothing
  EXPECT_TRUE(ChoiceWindowDrawer::recentBattleMenuSelected().empty());
  // Besides placing the cursor, this call sets the battler and state under which the next
  // saveSelected stores, so it has to come before it.
  w.SelectDefaultItem(&hero, BattleState::SelectPlayerBattleCommand);
  w.SelectItem(14);
  w.saveSelected();
  // Same battler, other state: this 5 must not overwrite the 14, as the two reads below show.
  w.SelectDefaultItem(&hero, BattleState::SetPlayerBattleCommand);
  w.SelectItem(5);
  w.saveSelected();
  std::cout.rdbuf(old);
  // Two lines for three calls: the first save, made without a key, printed nothing either.
  EXPECT_EQ(out.str(), "save 14\nsave 5\n");

  // Another window of the run reads the same table.
  ChoiceWindowDrawer skills = window(20, 6, 2, true);
  // Starts on the cancel button to show that SelectDefaultItem also moves the selection back to
  // the entries.
  skills.CurrentSelectItemType = ItemType::Cancel;
  skills.SelectDefaultItem(&hero, BattleState::SelectPlayerBattleCommand);
  EXPECT_EQ(skills.CurrentSelectItemIndex(), 14);
  EXPECT_EQ(skills.CurrentPageCount(), 2) << "a remembered 14 opens on the second page";
  EXPECT_EQ(skills.CurrentSelectItemType, ItemType::Item);
  skills.SelectDefaultItem(&hero, BattleState::SetPlayerBattleCommand);
  EXPECT_EQ(skills.CurrentSelectItemIndex(), 5);
  // The cursor stood on 5 just before, so the 0 is really set here and not left over.
  skills.SelectDefaultItem(&other, BattleState::SetPlayerBattleCommand);
  EXPECT_EQ(skills.CurrentSelectItemIndex(), 0) << "another battler";
  skills.SelectDefaultItem(nullptr, BattleState::SetPlayerBattleCommand);
  EXPECT_EQ(skills.CurrentSelectItemIndex(), 0) << "no battler";

  // The table still has 5 for this battler and state, so the setting must be checked when the
  // choice is read.
  game->data->system->cursorPosition = Common::GameData::SystemData::CursorPosition::NOT_KEEP;
  skills.SelectDefaultItem(&hero, BattleState::SetPlayerBattleCommand);
  EXPECT_EQ(skills.CurrentSelectItemIndex(), 0) << "NOT_KEEP";
}

TEST_F(ChoiceWindowTest, ACursorOutsideTheListReadsNoEntry) {
  Battle::BattleEnemyData hero;
  ChoiceWindowDrawer w = window(20, 6, 2, true);
  w.SelectDefaultItem(&hero, BattleState::SelectPlayerBattleCommand);
  w.SelectItem(14);
  w.saveSelected();
  // The hero's list is shorter now: the remembered index lies past it until the next update.
  w.ClearChoiceListData();
  for (int i = 0; i < 13; ++i) w.AddChoiceData("s" + std::to_string(i), true);
  // Restoring does not clamp: 14 is taken as it is although the list now ends at 12.
  w.SelectDefaultItem(&hero, BattleState::SelectPlayerBattleCommand);
  EXPECT_EQ(w.CurrentSelectItemIndex(), 14);
  // Has to test the range before looking at the entry, because entry 14 of 13 does not exist.
  EXPECT_FALSE(w.CurrentSelectItemEnable());
  w.Update();
  EXPECT_EQ(w.CurrentSelectItemIndex(), 12) << "pulled back to the last entry";
  EXPECT_TRUE(w.CurrentSelectItemEnable());

  // Same battler and state as above, so the remembered 14 meets a list without entries. The type
  // stays Item until Update finds nothing to select and falls back to the cancel button.
  ChoiceWindowDrawer empty = window(0, 6, 2, true);
  empty.SelectDefaultItem(&hero, BattleState::SelectPlayerBattleCommand);
  EXPECT_FALSE(empty.CurrentSelectItemEnable());
  EXPECT_EQ(empty.CurrentSelectItemType, ItemType::Item);
  empty.Update();
  EXPECT_EQ(empty.CurrentSelectItemType, ItemType::Cancel);
  for (Keys key : {Keys::UP, Keys::LEFT, Keys::DOWN, Keys::RIGHT}) {
    // The result is ignored: what counts is that no key leads away from the button when there is
    // no entry.
    press(empty, key);
    EXPECT_EQ(empty.CurrentSelectItemType, ItemType::Cancel);
    EXPECT_FALSE(empty.CurrentSelectItemEnable());
  }
}

}  // namespace
}  // namespace battle_test
