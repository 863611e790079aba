#pragma once
// A small game written as a game folder for the tests of the field and the scripts: project
// settings, heroes, flat maps without chips (height 0 everywhere), events placed on them and
// the scripts their pages run, written with the project's own record writers.
//
//   testing_support::FixtureGame game;
//   Rom::Map& town = game.addMap("Town", 8, 6);  // the first map is the start map
//   ScriptBuilder talk(Rom::Script::Trigger::TALK);
//   talk.add("MESSAGE", "Hello");
//   game.addEvent("Guard", town, 3, 2).page(game.addScript(talk));
//   game.write(dir.path());
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/binary_writer.h"
#include "data/catalog.h"
#include "data/character.h"
#include "data/event.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/rom_hero.h"
#include "data/script.h"
#include "data/script_builder.h"

namespace testing_support {

class FixtureGame {
 public:
  using Event = Orvel::Common::Rom::Event;
  using Script = Orvel::Common::Rom::Script;

  // An event of the game, with a helper that adds pages.
  class EventEntry {
   public:
    explicit EventEntry(Event& ev) : ev_(ev) {}
    // A page named name running script (none: a page without a script); the page to adjust.
    Event::Sheet& page(const Script* script, const std::string& name = "page") {
      Event::Sheet& sheet = ev_.sheetList.emplace_back();
      sheet.name = name;
      if (script != nullptr) sheet.script = script->guId;
      return sheet;
    }
    Event& record() { return ev_; }

   private:
    Event& ev_;
  };

  // Settings named "Fixture" with one hero "Hero" in the starting party.
  FixtureGame() {
    settings_ = std::make_unique<Orvel::Common::Rom::GameSettings>();
    settings_->name = "Fixture";
    settings_->party.push_back(addHero("Hero").guId);
  }

  Orvel::Common::Rom::GameSettings& settings() { return *settings_; }

  // A hero record (not in the party unless added to settings().party).
  Orvel::Common::Rom::Hero& addHero(const std::string& name) {
    auto& hero = heroes_.emplace_back(std::make_unique<Orvel::Common::Rom::Hero>());
    hero->name = name;
    return *hero;
  }

  // A flat map of w x h cells at height 0 without chips. The first map is the start map,
  // the party starting on its cell (0, 0).
  Orvel::Common::Rom::Map& addMap(const std::string& name, int w, int h) {
    auto& map = maps_.emplace_back(std::make_unique<Orvel::Common::Rom::Map>());
    map->name = name;
    map->setSize(w, h);
    for (int x = 0; x < w; ++x)
      for (int z = 0; z < h; ++z) map->setTerrainHeight(x, z, 0);
    if (maps_.size() == 1) settings_->startMap = map->guId;
    return *map;
  }

  // A character-graphic record of a sheet packaged at path (a data path such as
  // "res/chr/hero.png"), and the sheet's bytes.
  Orvel::Common::Rom::Character& addCharacter(const std::string& name, const std::string& path,
                                              std::vector<std::uint8_t> bytes) {
    auto& c = characters_.emplace_back(std::make_unique<Orvel::Common::Rom::Character>());
    c->name = name;
    c->path = path;
    assets_.emplace_back(path, std::move(bytes));
    return *c;
  }

  // Any other record of the game (items, monsters, faces, battle commands, ...), written to
  // Records.qrm.
  template <class T>
  T& addRecord(const std::string& name) {
    auto record = std::make_unique<T>();
    record->name = name;
    T& ref = *record;
    others_.push_back(std::move(record));
    return ref;
  }

  // A file of the game beside its records (an image, a sound), at a path below the game's
  // folder such as "res/monster/slime.png".
  void addFile(const std::string& path, std::vector<std::uint8_t> bytes) {
    assets_.emplace_back(path, std::move(bytes));
  }

  // A script record of the game, as built.
  Script* addScript(Orvel::Common::ScriptBuilder& builder) { return addScript(builder.take()); }
  Script* addScript(std::unique_ptr<Script> script) { return scripts_.emplace_back(std::move(script)).get(); }

  // An event record, placed on map at (x, z) when a map is given.
  EventEntry addEvent(const std::string& name) {
    auto& ev = events_.emplace_back(std::make_unique<Event>());
    ev->name = name;
    return EventEntry(*ev);
  }
  EventEntry addEvent(const std::string& name, Orvel::Common::Rom::Map& map, int x, int z) {
    EventEntry entry = addEvent(name);
    place(map, entry.record(), x, z);
    return entry;
  }
  static void place(Orvel::Common::Rom::Map& map, const Event& ev, int x, int z) {
    auto ref = std::make_unique<Orvel::Common::Rom::Map::EventRef>();
    ref->x = x;
    ref->y = z;
    ref->guId = ev.guId;
    map.addEvent(std::move(ref));
  }

  // Writes the game into folder (made when missing): GameSettings.qrm, Hero.qrm, Event.qrm,
  // Script.qrm, ResourceItem.qrm, one map/Map_NNN.qrm per map, the packaged sheets and the
  // index "assets".
  void write(const std::filesystem::path& folder) const {
    std::vector<std::string> files;
    writeRecords(folder, "GameSettings.qrm", {settings_.get()}, files);
    writeRecords(folder, "Hero.qrm", list(heroes_), files);
    writeRecords(folder, "Event.qrm", list(events_), files);
    writeRecords(folder, "Script.qrm", list(scripts_), files);
    writeRecords(folder, "ResourceItem.qrm", list(characters_), files);
    writeRecords(folder, "Records.qrm", list(others_), files);
    for (std::size_t i = 0; i < maps_.size(); ++i) {
      std::string number = std::to_string(i + 1);
      writeRecords(folder, "map/Map_" + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number + ".qrm",
                   {maps_[i].get()}, files);
    }
    std::string index = maps_.empty() ? "" : "D\tmap\n";
    std::set<std::string> folders;
    for (const auto& [path, bytes] : assets_) {
      std::filesystem::create_directories((folder / path).parent_path());
      std::ofstream(folder / path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      for (std::size_t s = path.find('/'); s != std::string::npos; s = path.find('/', s + 1))
        folders.insert(path.substr(0, s));
      files.push_back(path);
    }
    for (const std::string& f : folders) index += "D\t" + f + "\n";
    for (const std::string& f : files) {
      std::size_t slash = f.rfind('/');
      index += "F\t" + f + "\t" + (slash == std::string::npos ? std::string() : f.substr(0, slash + 1)) + "\n";
    }
    std::ofstream(folder / "assets", std::ios::binary) << index;
  }

 private:
  template <class T>
  static std::vector<Orvel::Common::Rom::RomItem*> list(const std::vector<std::unique_ptr<T>>& records) {
    std::vector<Orvel::Common::Rom::RomItem*> out;
    for (const auto& r : records) out.push_back(r.get());
    return out;
  }

  static void writeRecords(const std::filesystem::path& folder, const std::string& file,
                           const std::vector<Orvel::Common::Rom::RomItem*>& records, std::vector<std::string>& files) {
    if (records.empty()) return;
    Orvel::Common::Catalog writer;
    Orvel::Common::BinaryWriter out;
    writer.save(records, out, true);  // with the (empty) missing-record list: reading logs nothing
    std::filesystem::create_directories((folder / file).parent_path());
    std::ofstream(folder / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data().data()), static_cast<std::streamsize>(out.Length()));
    files.push_back(file);
  }

  std::unique_ptr<Orvel::Common::Rom::GameSettings> settings_;
  std::vector<std::unique_ptr<Orvel::Common::Rom::Hero>> heroes_;
  std::vector<std::unique_ptr<Orvel::Common::Rom::Map>> maps_;
  std::vector<std::unique_ptr<Event>> events_;
  std::vector<std::unique_ptr<Script>> scripts_;
  std::vector<std::unique_ptr<Orvel::Common::Rom::Character>> characters_;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> assets_;
  std::vector<std::unique_ptr<Orvel::Common::Rom::RomItem>> others_;
};

}  // namespace testing_support
