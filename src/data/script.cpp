#include "data/script.h"

#include "data/catalog.h"
#include "data/console_log.h"

namespace Orvel::Common::Rom {

using F = Script::Command::FuncType;

// ---------------------------------------------------------------- attributes

std::int32_t Script::Attr::GetInt() const { return type() == ATTR_INT ? static_cast<const IntAttr*>(this)->value : 0; }

Guid Script::Attr::GetGuid() const { return type() == ATTR_GUID ? static_cast<const GuidAttr*>(this)->value : Guid(); }

namespace {
const std::string kNoText;
}

const std::string& Script::Attr::GetString() const {
  return type() == ATTR_STRING ? static_cast<const StringAttr*>(this)->value : kNoText;
}

const std::string& Script::Attr::GetString(const Attr* a) { return a != nullptr ? a->GetString() : kNoText; }

// ---------------------------------------------------------------- one line

Script::Command::Command(const Command& other) : type(other.type), indent(other.indent) {
  attrList.reserve(other.attrList.size());
  for (const auto& a : other.attrList) attrList.push_back(a->clone());
}

Script::Command& Script::Command::operator=(const Command& other) {
  if (this != &other) *this = Command(other);
  return *this;
}

bool Script::Command::isIfType() const {
  switch (type) {
    case F::IF:
    case F::SHOP:
    case F::INN:
    case F::IFSWITCH:
    case F::IFVARIABLE:
    case F::IFITEM:
    case F::IFMONEY:
    case F::IFPARTY:
    case F::BOSSBATTLE:
    case F::IF_STRING_VARIABLE:
    case F::IF_INVENTORY_EMPTY:
    case F::BTL_IFBATTLE:
    case F::BTL_IFMONSTER:
      return true;
    default:
      return false;
  }
}

bool Script::Command::isScopedType(bool includeBranch) const {
  if (isIfType() || type == F::LOOP || type == F::CHOICES) return true;
  return includeBranch && (type == F::ELSE || type == F::BRANCH);
}

bool Script::Command::isScopeEndedType(bool includeBranch) const {
  if (type == F::ENDIF || type == F::ENDLOOP) return true;
  return includeBranch && (type == F::ELSE || type == F::BRANCH);
}

Script::Command::ToolData& Script::Command::getStruct(const Command& command) { return sToolDataTable[&command]; }

// Attribute kinds: two bits each, at most 15 to a word, packed from the last attribute to
// the first; bit 30 of a word says that another word follows. The first word written holds
// the kinds of the last 14 attributes, so a reader that takes each word's groups from the
// lowest upward and puts them ahead of those of the earlier words gets them in order.
void Script::Command::save(BinaryWriter& writer) const {
  writeEnum(writer, type);
  writer.WriteInt32(indent);
  std::uint32_t word = 0;
  int packed = 0;
  for (auto it = attrList.rbegin(); it != attrList.rend(); ++it) {
    if (packed % MAX_ATTR_PER_UNIT == MAX_ATTR_PER_UNIT - 1) {
      writer.WriteUInt32(word | 0x40000000u);
      word = 0;
    }
    word = (word << Attr::ATTRTYPE_LENGTH) | (*it)->type();
    ++packed;
  }
  writer.WriteUInt32(word);
  for (const auto& a : attrList) a->save(writer);
}

void Script::Command::load(BinaryReader& reader) {
  type = readEnum<FuncType>(reader);
  indent = reader.ReadInt32();

  // Each word's kinds, low group first; the words are read first to last and their kinds
  // belong in last-to-first order.
  std::vector<std::vector<std::uint8_t>> words;
  while (true) {
    std::uint32_t w = reader.ReadUInt32();
    if (w == 0) break;
    std::vector<std::uint8_t>& kinds = words.emplace_back();
    bool more = false;
    for (int group = 0; w != 0; ++group, w >>= Attr::ATTRTYPE_LENGTH) {
      if (group == MAX_ATTR_PER_UNIT) {  // bits 30 and 31: the continuation mark
        more = true;
        break;
      }
      kinds.push_back(static_cast<std::uint8_t>(w & 3u));
    }
    if (!more) break;
  }

  attrList.clear();
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    for (std::uint8_t kind : *word) {
      std::unique_ptr<Attr> a;
      switch (kind) {
        case Attr::ATTR_INT:
          a = std::make_unique<IntAttr>();
          break;
        case Attr::ATTR_GUID:
          a = std::make_unique<GuidAttr>();
          break;
        case Attr::ATTR_STRING:
          a = std::make_unique<StringAttr>();
          break;
        default:
          continue;  // an empty group makes no attribute
      }
      a->load(reader);
      attrList.push_back(std::move(a));
    }
  }
}

// ---------------------------------------------------------------- the record

std::int32_t Script::Depth::place(Command::FuncType type) {
  Command probe(type);
  if (probe.isScopedType(true)) {
    if (type == F::ELSE || type == F::BRANCH) --d_;
    if (d_ < 0) d_ = 0;
    return d_++;
  }
  if (probe.isScopeEndedType(false)) --d_;
  if (d_ < 0) d_ = 0;
  return d_;
}

void Script::save(BinaryWriter& writer) {
  RomItem::save(writer);
  writeEnum(writer, trigger);
  writer.WriteInt32(static_cast<std::int32_t>(commands.size()));
  for (const auto& line : commands) line.save(writer);
  writer.WriteBoolean(ignoreHeight);
  writer.WriteBoolean(expandArea);
}

namespace {

// The block repair of the reader: every line gets the depth of the blocks open around it,
// stray closing lines go, and whatever is still open at the end is closed.
class BlockRepair {
 public:
  explicit BlockRepair(std::vector<Script::Command>& lines) : lines_(lines) {}

  // A stored line just appended to the list; false when it was dropped.
  bool take() {
    Script::Command& line = lines_.back();
    if (line.isScopedType(true)) {
      if (line.type == F::ELSE || line.type == F::BRANCH) {
        if (open_.empty()) {
          note("Indent mismatched : ", line);
        } else {
          open_.pop_back();
        }
      }
      fixIndent(line);
      open_.push_back(lines_.size() - 1);
    } else if (line.isScopeEndedType(false)) {
      if (open_.empty()) {
        lines_.pop_back();  // a closing line without a block; not counted
        return false;
      }
      open_.pop_back();
      fixIndent(line);
    } else {
      fixIndent(line);
    }
    ++k_;
    return true;
  }

  // Files of version 4 and older stored a shop or an inn without its block: the branch
  // lines it needs now follow it at its own indent and close it, so the lines after it
  // keep their stored depth.
  void addOldShopBlock() {
    std::int32_t at = lines_.back().indent;
    open_.pop_back();
    lines_.emplace_back(F::ELSE, at);
    lines_.emplace_back(F::ENDIF, at);
  }

  void closeOpenBlocks() {
    while (!open_.empty()) {
      bool loop = lines_[open_.back()].type == F::LOOP;
      lines_.emplace_back(loop ? F::ENDLOOP : F::ENDIF, static_cast<std::int32_t>(open_.size()) - 1);
      open_.pop_back();
    }
  }

 private:
  void fixIndent(Script::Command& line) {
    auto depth = static_cast<std::int32_t>(open_.size());
    if (line.indent != depth) note("Wrong line : ", line);
    line.indent = depth;
  }
  void note(std::string_view what, const Script::Command& line) {
    ConsoleLog::writeLine(std::string(what) + BinaryReaderWrapper::currentEventName + " / " + std::to_string(k_) + " " +
                          enumName(line.type));
  }

  std::vector<Script::Command>& lines_;
  std::vector<std::size_t> open_;  // the lines that opened the blocks still open, innermost last
  int k_ = 0;                      // stored lines kept so far
};

}  // namespace

void Script::load(BinaryReader& reader) {
  RomItem::load(reader);
  trigger = readEnum<Trigger>(reader);
  commands.clear();
  BlockRepair repair(commands);
  // Data that ends inside the lines keeps the complete ones, still well nested.
  try {
    readCounted(reader, [&](std::int32_t) {
      Command line;
      line.load(reader);
      F kind = line.type;
      commands.push_back(std::move(line));
      if (repair.take() && Catalog::sRomVersion <= 4 && (kind == F::SHOP || kind == F::INN)) repair.addOldShopBlock();
    });
  } catch (...) {
    repair.closeOpenBlocks();
    throw;
  }
  repair.closeOpenBlocks();
  ignoreHeight = reader.ReadBoolean();
  expandArea = reader.ReadBoolean();
}

void Script::describe(FieldSink& s) const {
  s.integer("trigger", static_cast<std::int32_t>(trigger));
  s.text("triggerName", enumName(trigger));
  s.beginList("commands");
  for (const auto& line : commands) {
    s.beginObject("");
    s.integer("type", static_cast<std::int32_t>(line.type));
    s.text("kind", enumName(line.type));
    s.integer("indent", line.indent);
    s.beginList("attrs");
    for (const auto& a : line.attrList) {
      s.beginObject("");
      switch (a->type()) {
        case Attr::ATTR_INT:
          s.integer("int", a->GetInt());
          break;
        case Attr::ATTR_GUID:
          s.guid("guid", a->GetGuid());
          break;
        default:
          s.text("string", a->GetString());
          break;
      }
      s.endObject();
    }
    s.endList();
    s.endObject();
  }
  s.endList();
  s.boolean("ignoreHeight", ignoreHeight);
  s.boolean("expandArea", expandArea);
}

}  // namespace Orvel::Common::Rom
