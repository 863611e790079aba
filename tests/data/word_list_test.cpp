// The reader's translation word lists (a mode of the authoring side; the player never
// selects it, but the reader keeps it working).
#include <gtest/gtest.h>

#include <fstream>

#include "data/binary_reader.h"
#include "fixture_bytes.h"
#include "support/temp_dir.h"

using namespace Orvel::Common;
using Dict = BinaryReaderWrapper::DictionaryType;

namespace {

// Encodes the text as the format stores it and reads it back, since translation happens inside
// ReadString.
std::string readThrough(const std::string& text) {
  fixture::Bytes b;
  b.str(text);
  BinaryReaderWrapper r(b.b);
  return r.ReadString();
}

class WordList : public ::testing::Test {
 protected:
  // The word lists and the current GUID are static members of the reader, so a list left selected
  // would translate texts in later tests.
  void TearDown() override {
    BinaryReaderWrapper::SetToUseDictionary(Dict::NOT_USE, std::optional<std::string>());
    BinaryReaderWrapper::userDic.reset();
    BinaryReaderWrapper::currentGuid = Guid();
  }
};

TEST_F(WordList, SystemListTranslatesWholeTextsAndTabFields) {
  testing_support::TempDir dir;
  // Each line is a key, a tab and its translation. The doubled backslash puts a backslash and an n
  // into the file, not a line break, and the lookup below uses the same two characters.
  std::ofstream(dir.file("dic.txt"), std::ios::binary)
      << "Hello\tBonjour\nTwo\\nLines\tDeux\\nLignes\nKeep\tFirst\nKeep\tSecond\n";
  BinaryReaderWrapper::SetToUseDictionary(Dict::SYSTEM, dir.path().string());
  ASSERT_NE(BinaryReaderWrapper::wordDic, nullptr);
  EXPECT_EQ(readThrough("Hello"), "Bonjour");
  EXPECT_EQ(readThrough("Keep"), "First");  // the first line of a key wins
  // The whole text has no entry, so its tab-separated fields are looked up one by one; "x" has
  // none and stays.
  EXPECT_EQ(readThrough("x\tHello"), "x\tBonjour");
  EXPECT_EQ(readThrough("x\tTwo\\nLines"), "x\tDeux\\nLignes");
  EXPECT_EQ(readThrough("Unknown"), "Unknown");
  BinaryReaderWrapper::SetToUseDictionary(Dict::NOT_USE, std::optional<std::string>());
  EXPECT_EQ(BinaryReaderWrapper::wordDic, nullptr);
  EXPECT_EQ(readThrough("Hello"), "Hello");
}

TEST_F(WordList, UserListTranslatesByRecord) {
  Guid g = *Guid::Parse("66666666-0000-0000-0000-000000000001");
  // User entries are keyed by record and text together.
  auto dict = std::make_shared<BinaryReaderWrapper::UserDictionary>();
  (*dict)[{g, "Hi"}] = "Yo";
  BinaryReaderWrapper::SetToUseDictionary(Dict::USER, dict);
  BinaryReaderWrapper::currentGuid = g;
  EXPECT_EQ(readThrough("Hi"), "Yo");
  // With another record current, the same whole text finds no entry.
  BinaryReaderWrapper::currentGuid = Guid();
  EXPECT_EQ(readThrough("Hi"), "Hi");
  EXPECT_EQ(readThrough("a\tHi"), "a\tYo");  // fields match whatever the record
}

}  // namespace
