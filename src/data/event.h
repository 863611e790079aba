#pragma once
// The event record: an event that maps place, as a list of pages, each with its start
// conditions, its look, its movement settings and the script it runs. Read from the record
// files in the layout of the file's record version, written in the current one; a
// tab-separated text form serves export and import.
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/enum_names.h"
#include "data/rom_item.h"
#include "data/script.h"
#include "data/text_form.h"

namespace Orvel::Common {
class Catalog;
}

namespace Orvel::Common::Rom {

class Event : public RomItem {
 public:
  enum class Priority : std::int32_t { UNDER = 0, EQUAL = 1, OVER = 2 };
  enum class MoveType : std::int32_t { NONE = 0, RANDOM = 1, FOLLOW = 2, ESCAPE = 3 };

  // One start condition of a page; how each type is tested is the map engine's.
  class Condition {
   public:
    enum class Type : std::int32_t {
      COND_TYPE_SWITCH = 0,
      COND_TYPE_VARIABLE = 1,
      COND_TYPE_MONEY = 2,
      COND_TYPE_ITEM = 3,
      COND_TYPE_HERO = 4,
      COND_TYPE_ITEM_WITH_EQUIPMENT = 5,
      COND_TYPE_BATTLE = 6,
      RESERVED_1 = 7,
      RESERVED_2 = 8,
      RESERVED_3 = 9,
    };
    Type type = Type::COND_TYPE_SWITCH;
    Script::Command::ConditionType cond = Script::Command::ConditionType::EQUAL;
    std::int32_t index = 0;
    std::int32_t option = 0;
    Guid refGuid;
  };

  // One page. Its binary form stores its name but not its GUID.
  class Sheet : public RomItem {
   public:
    static constexpr std::int32_t NOT_USING_MOVING_LIMIT = -1;
    static constexpr std::int32_t MAX_MOVING_LIMIT = 255;

    void save(BinaryWriter& writer) override;
    void load(BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;
    // With the page's script looked up in catalog (none: the page is written without one).
    void saveToText(const TextLineWrite& write, const Catalog* catalog) const;
    // Reads up to the end of the text or "シート終了"; a script read goes into
    // Catalog::sInstance.
    void loadFromText(TextLineReader& reader);

    // Right, left, up and down, each -1 (not limited) given as 255.
    std::vector<std::int32_t> getMovingLimits() const;
    bool isUsingMovingLimit() const;
    bool isAllMovingLimitMax() const;
    void resetMovingLimit();
    // Each limit into [-1, 255]; a value below -1 becomes 0, as the tools always did.
    void clampMovingLimit();
    static std::int32_t clampMovingLimit(std::int32_t movingLimit);

    std::vector<Condition> condList;
    Guid graphic;
    std::int32_t direction = -1;
    Priority priority = Priority::UNDER;
    bool collidable = true;
    std::int32_t moveSpeed = 0;
    bool fixDirection = false;
    MoveType moveType = MoveType::NONE;
    std::int32_t moveTiming = 0;
    Guid script;
    std::string graphicMotion;
    std::int32_t movingLimitRight = NOT_USING_MOVING_LIMIT;
    std::int32_t movingLimitLeft = NOT_USING_MOVING_LIMIT;
    std::int32_t movingLimitUp = NOT_USING_MOVING_LIMIT;
    std::int32_t movingLimitDown = NOT_USING_MOVING_LIMIT;
  };

  Event();

  void save(BinaryWriter& writer) override;
  void load(BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  // The text form, the pages' scripts looked up in catalog (Catalog::sInstance by default).
  void saveToText(std::ostream& out) const;
  void saveToText(std::ostream& out, const Catalog* catalog) const;
  // Reads up to the end of the text (false) or a line with the key "テンプレート定義"
  // (true). The event keeps its own GUID; the pages' scripts go into Catalog::sInstance.
  bool loadFromText(TextLineReader& reader);

  // A new page named name running a new script with that trigger, which is added to
  // catalog without overwriting.
  Sheet& addNewSheet(Catalog& catalog, const std::string& name, Script::Trigger trigger);

  // The old-to-new template table.
  void initializeGuidConverter();
  Guid convertGuid(const Guid& before) const;

  // Read from the first page.
  Guid Graphic() const { return sheetList.empty() ? Guid() : sheetList.front().graphic; }
  std::int32_t Direction() const {
    return sheetList.empty() || sheetList.front().direction == -1 ? defaultDirection : sheetList.front().direction;
  }
  std::string Motion() const { return sheetList.empty() ? std::string() : sheetList.front().graphicMotion; }

  Guid templateType;
  std::string templateInfo;
  std::span<const std::pair<Guid, Guid>> guidConverter;  // the shared table, set by the constructor
  std::vector<Sheet> sheetList;
  std::int32_t defaultDirection = 1;
};

}  // namespace Orvel::Common::Rom

namespace Orvel::Common {

template <>
std::span<const std::string_view> EnumNames<Rom::Event::Priority>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Event::MoveType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Event::Condition::Type>::names();

}  // namespace Orvel::Common
