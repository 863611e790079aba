// The slot summary: an empty slot's dashes, a saved slot's date, map and party (the menu's
// own faces untouched), a damaged slot's date without a party, reading only on a change of
// slot, the return box clearing it, and the state it reports.
#include <stdlib.h>
#include <optional>

#include "data/map.h"
#include "data/start_settings.h"
#include "host/kv_store.h"
#include "menu_fixture.h"
#include "json_sink.h"
#include "support/english_locale.h"
#include "support/temp_dir.h"
#include "ui/save_data_detail.h"
#include "ui/title_windows.h"

namespace ui_test {
namespace {

using Orvel::UI::SaveDataDetail;

class SaveDataDetailTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    host::KvStore::setShared(host::KvStore::open(saves.path().string()));
    locale_.emplace();
    map = record<Rom::Map>("3a900000-0000-0000-0000-000000000001", "Harbour");
    game->data->start = std::make_unique<Orvel::Common::StartSettings>();
    game->data->start->map = map->guId;
  }
  void TearDown() override {
    host::KvStore::setShared(nullptr);
    locale_.reset();
    MenuTest::TearDown();
  }
  static std::string key(int index) {
    char name[32];
    snprintf(name, sizeof name, "savedata/Save_%02d.qsv", index);
    return name;
  }
  // The play saved into slot index with a fixed date, as the save store keeps it.
  void saveSlot(int index, const std::string& date) {
    ASSERT_TRUE(Orvel::Common::GameDataManager::Save(*game->data, index));
    host::KvStore::shared()->set(key(index) + ".date", date);
  }
  void open(SaveDataDetail& d) {
    d.Initialize(pset, 640, 260, 624, 486);
    d.Show();
    EXPECT_EQ(d.windowState, CommonWindow::WindowState::OPENING_WINDOW);
    for (int i = 0; i < 9; ++i) d.Update();
  }

  testing_support::TempDir saves;
  std::optional<testing_support::EnglishLocale> locale_;
  Rom::Map* map = nullptr;
};

TEST_F(SaveDataDetailTest, EmptySavedAndDamagedSlotsAndTheReturnBox) {
  // The saved party is two heroes; the play goes on with four.
  Party saved(catalog);
  saved.AddMember(heroes[2]);
  saved.AddMember(heroes[3]);
  std::unique_ptr<Party> play = std::move(game->data->party);
  game->data->party = std::make_unique<Party>(catalog);
  game->data->party->AddMember(heroes[2]);
  game->data->party->AddMember(heroes[3]);
  saveSlot(3, "2024-03-07 18:05:09");
  game->data->party = std::move(play);
  host::KvStore::shared()->set(key(5), "not a save");
  host::KvStore::shared()->set(key(5) + ".date", "2023-11-02 07:08:09");

  SaveDataDetail d;
  open(d);
  struct Case {
    int slot;
    bool exist;
    std::string text;
    size_t members;
  } const cases[] = {
      {0, false, "-----", 0},
      {3, true, "03/07/24 18:05:09\nHarbour", 2},
      {5, true, "11/02/23 07:08:09\n", 0},  // damaged: the date, no map, no party
      {-1, false, "", 0},                   // the return box
  };
  for (const Case& c : cases) {
    d.CurrentIndex(c.slot);
    EXPECT_EQ(d.CurrentIndex(), c.slot);
    EXPECT_EQ(d.isExisted(), c.exist) << c.slot;
    EXPECT_EQ(d.dataInfo, c.text) << c.slot;
    EXPECT_EQ(d.currentData && d.currentData->party ? d.currentData->party->members.size() : 0u, c.members) << c.slot;
    d.Draw();  // every kind of slot draws
  }
}

TEST_F(SaveDataDetailTest, ReadsOnlyOnAChangeAndKeepsTheMenusFacesApart) {
  saveSlot(0, "2024-01-02 03:04:05");
  SaveDataDetail d;
  open(d);
  EXPECT_NE(d.p, pset) << "a private copy of the drawing set";
  EXPECT_EQ(d.p->window, pset->window);
  d.CurrentIndex(0);
  ASSERT_TRUE(d.currentData);
  const Orvel::Common::GameDataManager* first = d.currentData.get();
  // A new save under the same slot is not read while the slot stays the same.
  host::KvStore::shared()->set(key(0) + ".date", "2025-05-06 07:08:09");
  d.CurrentIndex(0);
  EXPECT_EQ(d.currentData.get(), first);
  EXPECT_EQ(d.dataInfo, "01/02/24 03:04:05\nHarbour");
  d.CurrentIndex(1);
  d.CurrentIndex(0);
  EXPECT_EQ(d.dataInfo, "05/06/25 07:08:09\nHarbour");
  EXPECT_EQ(pset->partyChars, nullptr) << "the menu's set is not given the saved faces";
  EXPECT_EQ(d.p->partyChars->size(), 4u);

  orvel_tools::JsonWriter out;
  orvel_tools::JsonFieldSink sink(out);
  out.beginObject();
  d.describe(sink);
  out.endObject();
  const std::string json = out.text();
  EXPECT_NE(
      json.find("\"text\":\"05/06/25 07:08:09\\nHarbour\",\"slot\":0,\"exist\":true,\"items\":[{\"text\":\"Hero0\""),
      std::string::npos)
      << json;

  d.Hide();
  EXPECT_EQ(d.CurrentIndex(), -1);
  EXPECT_FALSE(d.currentData);
}

TEST_F(SaveDataDetailTest, TheTitlesViewClearsTheSummaryOnTheReturnBoxAndRefusesADamagedSlot) {
  saveSlot(1, "2024-03-07 18:05:09");
  host::KvStore::shared()->set(key(2), "not a save");
  host::KvStore::shared()->set(key(2) + ".date", "2024-01-02 03:04:05");
  Orvel::UI::TitleSaveFileList list;
  Orvel::UI::TitleSaveDataDetail detail;
  list.Initialize(pset, 164, 260, 312, 486);
  detail.Initialize(pset, 640, 260, 624, 486);
  EXPECT_EQ(list.availableDataCount(), 2);
  list.window.selected = 1;
  EXPECT_EQ(list.selected(), 1);
  list.window.returnSelected = Orvel::UI::SaveFileList::RETURN_DOWN;
  EXPECT_EQ(list.selected(), -1) << "the return box shows no summary";
  detail.Show();
  detail.CurrentIndex(1);
  EXPECT_TRUE(detail.exist());
  detail.CurrentIndex(2);
  EXPECT_TRUE(detail.window.exist) << "its date is shown";
  EXPECT_FALSE(detail.exist()) << "but there is nothing to continue";
  detail.CurrentIndex(-1);
  EXPECT_EQ(detail.window.dataInfo, "");
}

TEST_F(SaveDataDetailTest, ARefusedSaveSaysSoAndLeavesTheSlotEmpty) {
  // No field: the play has no map and hero to save.
  SaveDataDetail d;
  open(d);
  d.CurrentIndex(4);
  EXPECT_FALSE(d.DoSave());
  EXPECT_FALSE(d.isExisted());
  EXPECT_EQ(d.dataInfo, "-----");
}

}  // namespace
}  // namespace ui_test
