#pragma once
// A generated game: record files holding records of every kind in the signature table,
// made by their own constructors and written by their own save, spread over a number of
// files like a game's, with the asset index that lists the record files and every asset
// file the resource records name (in folders of 100), plus unrelated asset lines. Every
// resource path is resolved and searched as in a real load. The catalog benchmark and the
// load-order tests use it; one seed gives one set.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/catalog.h"
#include "data/console_log.h"

namespace bench {

struct RecordSetShape {
  std::size_t targetBytes = 50u << 20;  // record bytes, about
  int files = 12;
  std::size_t extraAssets = 0;  // index lines of asset files no record names
  unsigned seed = 1234;
};

struct RecordSet {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;  // name, bytes
  std::string index;
  std::size_t bytes = 0;  // record file bytes
  std::size_t records = 0;
  std::size_t assets = 0;  // asset file lines of the index
};

inline RecordSet makeRecordSet(const RecordSetShape& shape) {
  using namespace Orvel::Common;
  RecordSet s;
  std::mt19937 rng(shape.seed);
  std::vector<const RecordType*> kinds;
  for (const auto& t : recordTypes())
    if (t.signature != Catalog::SIGNATURE_SETTINGS && t.signature != Catalog::SIGNATURE_IGNORE) kinds.push_back(&t);
  std::size_t perFile = shape.targetBytes / static_cast<std::size_t>(shape.files);
  std::string lastFolder;
  for (int f = 0; f < shape.files; ++f) {
    std::vector<std::unique_ptr<Rom::RomItem>> records;
    if (f == 0) {
      auto settings = std::make_unique<Rom::GameSettings>();
      settings->name = "Benchmark game";
      records.push_back(std::move(settings));
    }
    std::size_t size = 0;
    while (size < perFile) {
      const RecordType* kind = kinds[rng() % kinds.size()];
      auto item = Catalog::createItem(kind);
      item->name = std::string(kind->shortName) + " " + std::to_string(s.records) + std::string(rng() % 24, '.');
      if (auto* res = dynamic_cast<Rom::ResourceItem*>(item.get())) {
        std::string folder = "res/bench/k" + std::to_string(kind->signature) + "/" + std::to_string(s.records / 100);
        std::string file = "file_" + std::to_string(s.records) + ".png";
        if (folder != lastFolder) s.index += "D\t" + folder + "\n";
        lastFolder = folder;
        s.index += "F\t" + folder + "/" + file + "\t" + folder + "/\n";
        ++s.assets;
        res->path = ".\\" + folder + "\\" + file;
      }
      BinaryWriter payload;
      item->save(payload);
      size += static_cast<std::size_t>(payload.Length()) + 6;
      records.push_back(std::move(item));
      ++s.records;
    }
    std::vector<Rom::RomItem*> list;
    for (auto& r : records) list.push_back(r.get());
    Catalog writer;
    BinaryWriter file;
    ConsoleLog::Capture quiet;
    writer.save(list, file, false);
    std::string name = "Bench" + std::to_string(f) + ".qrm";
    s.index += "F\t" + name + "\t\n";
    s.bytes += static_cast<std::size_t>(file.Length());
    s.files.emplace_back(name, file.take());
  }
  for (std::size_t i = 0; i < shape.extraAssets; ++i) {
    std::string folder = "res/extra/" + std::to_string(i / 100);
    if (i % 100 == 0) s.index += "D\t" + folder + "\n";
    s.index += "F\t" + folder + "/asset_" + std::to_string(i) + ".png\t" + folder + "/\n";
    ++s.assets;
  }
  return s;
}

}  // namespace bench
