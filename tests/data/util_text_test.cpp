/*
 * Checks how a slot's save date is parsed, shown in the two language forms and fetched from the
 * store, and how slot keys are named. Parsing never reports an error: unusable text becomes the
 * first day of year one. The store test changes the process's locale variables, because the
 * language is taken from them.
 */
#include "data/util_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "data/game_data_manager.h"
#include "host/kv_store.h"
#include "support/temp_dir.h"

namespace {

using namespace Orvel::Common;

TEST(SaveDate, BothLanguageForms) {
  Util::DateTime d = Util::parseSaveDate("2024-03-07 18:05:09");
  EXPECT_EQ(Util::formatSaveDate(d, false, false), "03/07/24 18:05:09");
  EXPECT_EQ(Util::formatSaveDate(d, true, true), "24/03/07\n18:05:09");
  EXPECT_EQ(Util::formatSaveDate(d, true, false), "03/07/24\n18:05:09");
  EXPECT_EQ(Util::formatSaveDate(d, false, true), "24/03/07 18:05:09");
}

TEST(SaveDate, ParsesTheStoredFormsAndFallsBackToYearOne) {
  // The shown year has two digits, so year one appears as 01. 29 February passes in 2000, a leap
  // year, and fails in 1999. 12 AM is hour 0, while 24:00:00 and trailing text are refused.
  struct Case {
    const char* text;
    const char* shown;  // English, one line
  } cases[] = {
      {"2024-03-07 18:05:09", "03/07/24 18:05:09"},
      {"2024/12/31 00:00:00", "12/31/24 00:00:00"},
      {"3/7/2024 6:05:09 PM", "03/07/24 18:05:09"},
      {"3/7/2024 12:00:00 AM", "03/07/24 00:00:00"},
      {"2000-02-29 23:59:59", "02/29/00 23:59:59"},
      {"1999-02-29 10:00:00", "01/01/01 00:00:00"},  // no such day
      {"2024-13-01 10:00:00", "01/01/01 00:00:00"},
      {"2024-03-07 24:00:00", "01/01/01 00:00:00"},
      {"2024-03-07 18:05:09 trailing", "01/01/01 00:00:00"},
      {"yesterday", "01/01/01 00:00:00"},
      {"", "01/01/01 00:00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Util::formatSaveDate(Util::parseSaveDate(c.text), false, false), c.shown) << c.text;
}

TEST(SaveDate, FromTheStore) {
  testing_support::TempDir dir;
  auto store = host::KvStore::open(dir.path().string());
  ASSERT_TRUE(store);
  const char* oldLang = getenv("LANG");
  // Copied at once, because the pointer from getenv may not survive the setenv calls below.
  std::string saved = oldLang ? oldLang : "";
  const char* oldAll = getenv("LC_ALL");
  std::string savedAll = oldAll ? oldAll : "";
  // These two take precedence over LANG, so LANG decides the language only once they are gone.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "ja_JP.UTF-8", 1);

  EXPECT_EQ(Util::getSaveDate(2, false, *store), "");  // no slot
  store->set("savedata/Save_02.qsv.date", "2024-03-07 18:05:09");
  EXPECT_EQ(Util::getSaveDate(2, false, *store), "");  // a date without its slot shows nothing
  store->set("savedata/Save_02.qsv", "x");
  EXPECT_EQ(Util::getSaveDate(2, true, *store), "24/03/07\n18:05:09");
  setenv("LANG", "en_US.UTF-8", 1);
  EXPECT_EQ(Util::getSaveDate(2, false, *store), "03/07/24 18:05:09");
  store->set("savedata/Save_03.qsv", "x");  // a slot without a date: the current time
  // The current time cannot be predicted, so just the length is compared with that of a full date.
  EXPECT_EQ(GameDataManager::LoadDate(3, *store).size(), std::string("2024-03-07 18:05:09").size());
  EXPECT_NE(Util::getSaveDate(3, false, *store), "01/01/01 00:00:00");

  if (oldLang)
    setenv("LANG", saved.c_str(), 1);
  else
    unsetenv("LANG");
  if (oldAll) setenv("LC_ALL", savedAll.c_str(), 1);
}

TEST(SlotKeys, NamesAndDates) {
  EXPECT_EQ(GameDataManager::GetDataPath(1, false), "savedata/Save_01.qsv");
  // The number is padded to two digits but not cut to them. Passing true leaves out the folder.
  EXPECT_EQ(GameDataManager::GetDataPath(123, false), "savedata/Save_123.qsv");
  EXPECT_EQ(GameDataManager::GetDataPath(3, true), "Save_03.qsv");
}

}  // namespace
