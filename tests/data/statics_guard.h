#pragma once
// Puts the process-wide reading state back after each test, so tests never see each
// other's catalog loads.
#include <gtest/gtest.h>

#include "data/binary_reader.h"
#include "data/catalog.h"
#include "data/resource_item.h"

namespace fixture {

class CatalogStatics : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    using namespace Orvel::Common;
    Catalog::sRomVersion = 9;
    Catalog::sInstance = nullptr;
    Catalog::sResourceDir = "assets/resources/";
    Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Catalog::sDlcDir = "assets/resources/samples/";
    Catalog::sDlcDictionary.clear();
    Catalog::sProgressListener = nullptr;
    Rom::ResourceItem::sCurrentSourceMode = ResourceSource::RES_USER;
    BinaryReaderWrapper::dictType = BinaryReaderWrapper::DictionaryType::NOT_USE;
    BinaryReaderWrapper::currentGuid = Guid();
  }
};

}  // namespace fixture
