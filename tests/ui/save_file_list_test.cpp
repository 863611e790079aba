// The save slot list: labels 1 to 40 five to a page, the slots' two-line dates from the save
// store, the count of slots holding a save, and the list rebuilt after a save.
#include <stdlib.h>
#include <optional>

#include "host/kv_store.h"
#include "support/english_locale.h"
#include "support/temp_dir.h"
#include "ui/save_file_list.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using Orvel::UI::SaveFileList;

class SaveFileListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    host::KvStore::setShared(host::KvStore::open(saves.path().string()));
    locale_.emplace();
    settings.glossary->saveData = "File ";
  }
  void TearDown() override {
    host::KvStore::setShared(nullptr);
    locale_.reset();
    WindowTest::TearDown();
  }
  // A slot with a save and a fixed date, as the save store keeps them.
  static void storeSlot(int index, const std::string& date) {
    char name[32];
    snprintf(name, sizeof name, "savedata/Save_%02d.qsv", index);
    host::KvStore::shared()->set(name, "x");
    host::KvStore::shared()->set(std::string(name) + ".date", date);
  }

  testing_support::TempDir saves;
  std::optional<testing_support::EnglishLocale> locale_;
};

TEST_F(SaveFileListTest, LabelsOneToFortyWithTheStoredDatesFiveToAPage) {
  storeSlot(0, "2024-03-07 18:05:09");
  storeSlot(39, "2025-12-31 23:59:58");
  SaveFileList list;
  list.Initialize(pset, 300, 270, 560, 500);
  ASSERT_EQ(list.saveFileList.size(), 40u);
  EXPECT_EQ(list.saveFileList[0], "File 1");
  EXPECT_EQ(list.saveFileList[9], "File 10");
  EXPECT_EQ(list.saveFileList[39], "File 40");
  EXPECT_EQ(list.saveDateList[0], "03/07/24\n18:05:09");
  EXPECT_EQ(list.saveDateList[1], "");
  EXPECT_EQ(list.saveDateList[39], "12/31/25\n23:59:58");
  EXPECT_EQ(list.availableDataCount, 2);
  for (bool flag : list.saveFileFlag) EXPECT_TRUE(flag);
  EXPECT_EQ(list.maxItems, 40);
  EXPECT_EQ(list.itemNumPerPage, 5);
  EXPECT_EQ(list.itemHeight, 68);
  EXPECT_EQ(list.marginRow, 1);

  list.Show();
  for (int i = 0; i < 10; ++i) list.Update();  // opened: the list logic runs
  EXPECT_EQ(list.maxPage, 8);
  const std::vector<Orvel::UI::ListItem> items = list.stateItems();
  ASSERT_EQ(items.size(), 40u);
  EXPECT_EQ(items[39].text, "File 40");
}

TEST_F(SaveFileListTest, ASaveShowsAfterRefreshingAndEmptySlotsCountNothing) {
  SaveFileList list;
  list.Initialize(pset, 300, 270, 560, 500);
  EXPECT_EQ(list.availableDataCount, 0);
  storeSlot(4, "2024-01-02 03:04:05");
  EXPECT_EQ(list.saveDateList[4], "");  // built at Initialize only
  list.refreshList();
  EXPECT_EQ(list.saveDateList[4], "01/02/24\n03:04:05");
  EXPECT_EQ(list.availableDataCount, 1);
  // A date kept without its slot is no save.
  host::KvStore::shared()->set("savedata/Save_07.qsv.date", "2024-01-02 03:04:05");
  list.refreshList();
  EXPECT_EQ(list.availableDataCount, 1);
}

TEST_F(SaveFileListTest, DrawsEachFilledSlotsDateLinesAndNoDecideByTouchOffTheTitle) {
  storeSlot(0, "2024-03-07 18:05:09");
  SaveFileList list;
  list.Initialize(pset, 300, 270, 560, 500);
  list.Show();
  for (int i = 0; i < 10; ++i) list.Update();
  list.Draw();  // must not fail on empty or filled slots
  EXPECT_EQ(list.result, -1);
}

}  // namespace
}  // namespace ui_test
