#pragma once
// The command tests' fixture on the script harness: lines with attributes of any kind and an
// indent, the play state (heroes, items, money, variables) of the fixture game, and a trace
// of the marker lines that ran.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/item.h"
#include "data/party.h"
#include "data/rom_hero.h"
#include "data/system_data.h"
#include "field/stand_ins.h"
#include "script_harness.h"

namespace script_test {

// A line of kind at indent with the given attributes (ints, GUIDs, texts).
template <class... A>
Command at(int indent, Kind kind, A&&... attrs) {
  Command c(kind);
  c.indent = indent;
  (c.pushAttr(std::forward<A>(attrs)), ...);
  return c;
}
template <class... A>
Command cmd(Kind kind, A&&... attrs) {
  return at(0, kind, std::forward<A>(attrs)...);
}

// A throw-away flow that shows itself until told.
class TrashDouble : public Orvel::Field::StandIn::ItemTrashController {
 public:
  void show(Mode mode, const Common::Guid& item, int num) override {
    shown.push_back({mode, item, num});
    visible = true;
  }
  bool isVisible() const override { return visible; }
  struct Shown {
    Mode mode;
    Common::Guid item;
    int num;
  };
  std::vector<Shown> shown;
  bool visible = false;
};

class CommandTest : public ScriptHarness {
 protected:
  // The game on the fixture map; COMMENT lines record "line" or "line[loop stack]".
  MapScene& begin(bool withStack = false) {
    MapScene& s = start();
    table.set(Kind::COMMENT, [this, withStack](ScriptRunner& r, const Command&) {
      std::string entry = std::to_string(r.cur);
      if (withStack) {
        entry += "[";
        for (std::size_t i = 0; i < r.stack.size(); ++i) entry += (i ? "," : "") + std::to_string(r.stack[i]);
        entry += "]";
      }
      recorded.push_back(entry);
    });
    return s;
  }
  // A marker line.
  static Command mark(int indent = 0) { return at(indent, Kind::COMMENT); }

  Common::GameData::Party& party() { return *game->data->party; }
  Common::GameData::SystemData& sys() { return *game->data->system; }

  // A hero record in the catalog; with member, an active member of the party.
  Common::GameData::Hero* hero(const std::string& name, bool member = true) {
    auto rom = std::make_unique<Common::Rom::Hero>();
    rom->guId = Common::Guid::NewGuid();
    rom->name = name;
    const Common::Rom::Hero* record = rom.get();
    catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    heroGuids.push_back(record->guId);
    if (!member) return nullptr;
    party().AddMember(record);
    return party().members.back().get();
  }
  // An item record in the catalog.
  const Common::Rom::Item* item(const std::string& name) {
    auto rom = std::make_unique<Common::Rom::Item>();
    rom->guId = Common::Guid::NewGuid();
    rom->name = name;
    const Common::Rom::Item* record = rom.get();
    catalog->addItem(std::move(rom), Common::Catalog::OVERWRITE_RULES::ALWAYS);
    return record;
  }

  // Runs an AUTO script of these lines to its end (or for frames frames).
  std::shared_ptr<ScriptRunner> play(std::vector<Command> code, std::shared_ptr<MapCharacter> chr = nullptr,
                                     int frames = 1) {
    auto r = runner(Trigger::AUTO, std::move(code), chr ? std::move(chr) : character("Ev"));
    r->Run();
    for (int i = 0; i < frames; ++i) frame();
    return r;
  }

  std::vector<Common::Guid> heroGuids;
};

}  // namespace script_test
