/*
 * Models an event script as a flat list of lines, each owning a list of typed attributes. The kind
 * code of an attribute decides how it is packed in a file, which class load creates and which
 * accessor answers with its value. Block structure lives in the line kinds: isScopedType and
 * isScopeEndedType drive both the Depth counter and the repair done by Script::load, which
 * recomputes the indents. Tool data sits outside the lines, in one static table keyed by line
 * address.
 */
#pragma once
// The event-script record: a trigger, two flags and the lines, each a command kind, an
// indent and typed attributes. Read from the record files (binary) and from the exported
// event text; the interpreter reads lines only through the accessors of Attr.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/enum_names.h"
#include "data/rom_item.h"
#include "data/text_form.h"

namespace Orvel::Common::Rom {

// Nesting is expressed by kind and indent alone: an IF at 0 has its body at 1 and its ELSE and
// ENDIF at 0 again.
class Script : public RomItem {
 public:
  static constexpr int MAX_ATTR = 250;  // what a line is meant to stay within; never checked
  static constexpr int MAX_LABEL = 100;
  // Fifteen two-bit groups fill bits 0 to 29 of a word and leave bit 30 for the continuation mark.
  // Command::save and load both rely on this number, so changing it changes the file format.
  static constexpr int MAX_ATTR_PER_UNIT = 15;

  enum class Trigger : std::int32_t {
    NONE = 0,
    AUTO = 1,
    TALK = 2,
    HIT = 3,
    HIT_FROM_EV = 4,
    AUTO_REPEAT = 5,
    PARALLEL = 6,
    PARALLEL_MV = 7,
    AUTO_PARALLEL = 8,
    BATTLE_START = 9,
    BATTLE_TURN = 10,
    BATTLE_PARALLEL = 11,
    BATTLE_END = 12,
  };

  // One typed attribute of a line. The accessors answer for their own kind only and give
  // 0, false, the empty GUID or the empty text otherwise; their static forms also take no
  // attribute at all (null).
  class Attr {
   public:
    // Kind codes cannot be 0: load skips an empty group and takes a zero word as the end of the
    // kinds. With two bits, 3 is the highest code possible.
    static constexpr std::uint8_t ATTR_INT = 1;
    static constexpr std::uint8_t ATTR_GUID = 2;
    static constexpr std::uint8_t ATTR_STRING = 3;
    static constexpr int ATTRTYPE_LENGTH = 2;  // bits of a kind code

    virtual ~Attr() = default;
    // Must match the real class of the object, because the accessors cast on the strength of this
    // code without a further check.
    virtual std::uint8_t type() const = 0;
    // Writes the value alone. The kind is stored in the line's packed words, so load is called on
    // an object already created with the right class.
    virtual void save(BinaryWriter& writer) const = 0;
    virtual void load(BinaryReader& reader) = 0;
    // Lets Command copy its attributes without knowing their classes.
    virtual std::unique_ptr<Attr> clone() const = 0;

    std::int32_t GetInt() const;
    bool GetBool() const { return GetInt() != 0; }
    // Integers hold thousandths, so 1500 gives 1.5. Above 16777216 a float can no longer represent
    // each stored integer exactly.
    float GetFloat() const { return static_cast<float>(GetInt()) / 1000.0f; }
    Guid GetGuid() const;
    // The reference points into the attribute, or to a shared empty text for another kind, so it
    // must not outlive the attribute.
    const std::string& GetString() const;

    // Pairs with Command::attr: on a line with three attributes, GetInt(line.attr(3)) receives
    // null and gives 0.
    static std::int32_t GetInt(const Attr* a) { return a != nullptr ? a->GetInt() : 0; }
    static bool GetBool(const Attr* a) { return a != nullptr && a->GetBool(); }
    static float GetFloat(const Attr* a) { return a != nullptr ? a->GetFloat() : 0.0f; }
    static Guid GetGuid(const Attr* a) { return a != nullptr ? a->GetGuid() : Guid(); }
    static const std::string& GetString(const Attr* a);
  };

  // Also carries booleans, enum values and floats in thousandths; nothing in it records which of
  // these was pushed.
  class IntAttr : public Attr {
   public:
    IntAttr() = default;
    explicit IntAttr(std::int32_t v) : value(v) {}
    std::uint8_t type() const override { return ATTR_INT; }
    void save(BinaryWriter& writer) const override { writer.WriteInt32(value); }
    void load(BinaryReader& reader) override { value = reader.ReadInt32(); }
    std::unique_ptr<Attr> clone() const override { return std::make_unique<IntAttr>(value); }
    std::int32_t value = 0;
  };

  class GuidAttr : public Attr {
   public:
    GuidAttr() = default;
    explicit GuidAttr(const Guid& v) : value(v) {}
    std::uint8_t type() const override { return ATTR_GUID; }
    void save(BinaryWriter& writer) const override { writer.WriteGuid(value); }
    void load(BinaryReader& reader) override { value = Util::readGuid(reader); }
    std::unique_ptr<Attr> clone() const override { return std::make_unique<GuidAttr>(value); }
    Guid value;
  };

  class StringAttr : public Attr {
   public:
    StringAttr() = default;
    explicit StringAttr(std::string v) : value(std::move(v)) {}
    std::uint8_t type() const override { return ATTR_STRING; }
    void save(BinaryWriter& writer) const override { writer.WriteString(value); }
    void load(BinaryReader& reader) override { value = reader.ReadString(); }
    std::unique_ptr<Attr> clone() const override { return std::make_unique<StringAttr>(value); }
    std::string value;
  };

  // One line of a script.
  class Command {
   public:
    // Values follow position, from IF at 0 to ITEMMENU at 135, so inserting a kind in the middle
    // renumbers those after it. A new kind that opens a block must also be known to isIfType or
    // isScopedType, or its closing line will be treated as stray.
    enum class FuncType : std::int32_t {
      IF,
      LOOP,
      LABEL,
      JUMP,
      BREAK,
      EXEC,
      PAUSE,
      RESUME,
      END,
      WAIT,
      ROTATE,
      WALK,
      WALKSPEED,
      PRIORITY,
      GRAPHIC,
      MOVE,
      PLROTATE,
      PLWALK,
      SW_PLLOCK,
      _UNLOCK,
      PLMOVE,
      PLAYBGM,
      PLAYSE,
      SPHIDE,
      SPMOVE,
      SPPICTURE,
      SPTEXT,
      EFFECT,
      SCREEN,
      MESSAGE,
      CHOICES,
      VARIABLE,
      SWITCH,
      ITEM,
      MONEY,
      STATUS,
      BATTLE,
      SHOP,
      INN,
      SAVE,
      EXIT,
      FIELD,
      PARTY,
      DIALOGUE,
      TELOP,
      EMOTE,
      IFSWITCH,
      IFVARIABLE,
      IFITEM,
      IFMONEY,
      IFPARTY,
      PLHIDE,
      EVHIDE,
      CAMERA,
      PLPRIORITY,
      CHG_EXP,
      CHG_SKILL,
      CHG_STTAILM,
      CHG_HPMP,
      FULLRECOV,
      SCREEN_FADE,
      SCREEN_COLOR,
      SCREEN_SHAKE,
      SCREEN_FLASH,
      PLAYJINGLE,
      BOSSBATTLE,
      SW_ENCOUNTING,
      SW_SAVE,
      SW_MENU,
      PLGRAPHIC,
      HLVARIABLE,
      ELSE,
      ENDIF,
      ENDLOOP,
      BRANCH,
      BLANK,
      STOPSE,
      SW_CAMLOCK,
      SW_DASH,
      PLWALKSPEED,
      SCRIPT_CS,
      DEBUGFUNC,
      CHANGE_HERO_NAME,
      STRING_VARIABLE,
      IF_STRING_VARIABLE,
      CHANGE_STRING_VARIABLE,
      ROUTE_MOVE,
      IF_INVENTORY_EMPTY,
      ITEM_THROW_OUT,
      WALK_IN_ROWS,
      WALK_IN_ROWS_ORDER,
      CHANGE_GAMEOVER_ACTION,
      CHANGE_PLAYER_HEIGHT,
      CHANGE_HEIGHT,
      FALL_PLAYER,
      FALL_EVENT,
      CHANGE_PLAYER_MOVABLE,
      CHANGE_MOVABLE,
      SW_JUMP,
      JUMP_CONFIG,
      JOINT_WEAPON,
      SHOT_EVENT_OLD,
      DESTROY_EVENT,
      CHANGE_PLAYER_SCALE,
      CHANGE_SCALE,
      SHOT_EVENT,
      INVINCIBLE,
      GET_TERRAIN,
      PLSNAP,
      EVSNAP,
      CAM_PROJ,
      CAM_POSANGLE,
      CAM_OPTION,
      MODIFY_MATERIAL,
      PLWALK_TGT,
      EVWALK_TGT,
      BTL_SW_UI,
      BTL_HEAL,
      BTL_SELECTOR,
      BTL_ACTION,
      BTL_STATUS,
      BTL_STOP,
      BTL_APPEAR,
      BTL_VARIABLE,
      BTL_IFBATTLE,
      EQUIP,
      COMMENT,
      BTL_IFMONSTER,
      BTL_SW_CAMERA,
      WEBBROWSER,
      PLAYBGS,
      SHOW_SCORE_BOARD,
      COL_CONTACT,
      COL_RAYCAST,
      CHANGE_LAYOUT,
      ITEMMENU,
    };
    // One more than the last value, 135. It is not derived from the enum, so it has to be raised
    // by hand with each added kind.
    static constexpr int FUNC_TYPE_COUNT = 136;

    // Values that attributes carry; the command families say where each is used.
    enum class PosType : std::int32_t { NO_MOVE, CONSTANT, VARIABLE };
    // Members count from 0 and pushAttr stores the bare number: SECONDS becomes an IntAttr of 1.
    // Reordering them changes the meaning of stored attributes.
    enum class WaitUnitType : std::int32_t { FRAMES, SECONDS };
    enum class MoveType : std::int32_t { UP, DOWN, LEFT, RIGHT, RANDOM, FOLLOW, ESCAPE, SPIN };
    enum class IfSourceType : std::int32_t { SWITCH, VARIABLE, MONEY, ITEM, HERO, HERO_STATUS };
    enum class IfSourceType2 : std::int32_t { CONSTANT, VARIABLE };
    enum class IfHeroSourceType : std::int32_t {
      STATUS_AILMENTS,
      LEVEL,
      HITPOINT,
      MAGICPOINT,
      ATTACKPOWER,
      Defense,
      POWER,
      VITALITY,
      MAGIC,
      SPEED,
      EQUIPMENT_WEIGHT,
    };
    enum class IfHeroAilmentType : std::int32_t { POISON, DOWN };
    enum class ConditionType : std::int32_t { EQUAL, NOT_EQUAL, EQUAL_GREATER, EQUAL_LOWER, GREATER, LOWER };
    enum class EffectTarget : std::int32_t { THIS_EVENT, HERO, SCREEN, SPRITE };
    enum class ScreenEffectType : std::int32_t { FADE_IN, FADE_OUT, COLOR_CHANGE, SHAKE };
    enum class VarDestType : std::int32_t { VARIABLE, VARIABLE_REF };
    // Numbered independently of IfSourceType: MONEY is 4 here and 2 there, so a value must be read
    // with the enum it was pushed from.
    enum class VarSourceType : std::int32_t {
      CONSTANT,
      RANDOM,
      VARIABLE,
      VARIABLE_REF,
      MONEY,
      ITEM,
      HERO_STATUS,
      RTC,
      PLAYTIME,
      MAPSIZE_X,
      MAPSIZE_Y,
      MAP_WEATHER,
      KEY_INPUT,
      CAMERA,
      POS_EVENT_X,
      POS_EVENT_Y,
      POS_EVENT_HEIGHT,
      POS_PLAYER_X,
      POS_PLAYER_Y,
      POS_PLAYER_HEIGHT,
      POS_EVENT_DIR,
      POS_PLAYER_DIR,
      EVENT_STATUS,
      BATTLE_STATUS_PARTY,
      BATTLE_STATUS_MONSTER,
      BATTLE_RESULT,
      BATTLE_SKILL_TARGET,
      POS_EVENT_SCREEN_X,
      POS_EVENT_SCREEN_Y,
      POS_PLAYER_SCREEN_X,
      POS_PLAYER_SCREEN_Y,
      PARTY_NUMBER,
      POS_TYPE_EVENT,
      POS_TYPE_PLAYER,
    };
    enum class VarTimeSourceType : std::int32_t { YEAR, MONTH, DAY, WEEKDAY, HOUR, MINUTE, SECOND };
    // Does not line up with IfHeroSourceType: LEVEL is 0 here and 1 there, HITPOINT 1 here and 2
    // there.
    enum class VarHeroSourceType : std::int32_t {
      LEVEL,
      HITPOINT,
      MAGICPOINT,
      MAXHITPOINT,
      MAXMAGICPOINT,
      ATTACKPOWER,
      DEFENSE,
      DEXTERITY,
      EVASION,
      SPEED,
      EXP,
      MAGICPOWER,
      HP_PERCENT,
      MP_PERCENT,
      STATUSAILMENTS,
      STATUSAILMENTS_POISON,
      PARTYINDEX,
      MONEY,
    };
    enum class OperatorType : std::int32_t {
      ASSIGNMENT,
      ADDING,
      SUBTRACTION,
      MULTIPLICATION,
      DIVISION,
      RANDOM,
      SURPLUS,
    };

    // Side data of authoring tools; the player never fills it.
    struct ToolData {};

    Command() = default;
    explicit Command(FuncType t, std::int32_t lineIndent = 0) : type(t), indent(lineIndent) {}
    // Deep copy: each attribute is cloned, so the two lines share nothing.
    Command(const Command& other);
    // Builds the full copy first and then moves it in, so a failed allocation leaves this line
    // unchanged.
    Command& operator=(const Command& other);
    // Being noexcept, this lets a growing vector of lines move them instead of cloning every
    // attribute.
    Command(Command&&) noexcept = default;
    Command& operator=(Command&&) noexcept = default;
    ~Command() = default;

    // Writes type, indent, the kind words, then the values in list order. Kinds INT, GUID, STRING
    // are packed from the last: 3, then 3*4+2 = 14, then 14*4+1 = 57. Twenty attributes take two
    // words, with 14 kinds and 6.
    void save(BinaryWriter& writer) const;
    // Peels the low groups first, so the word 57 yields 1, 2, 3, the original order. A failed read
    // can leave the line half replaced; Script::load therefore reads into a new line and appends
    // it once complete.
    void load(BinaryReader& reader);

    // Covers more than plain conditions: SHOP, INN and BOSSBATTLE also have branches and close
    // with ENDIF. LOOP and CHOICES are added by isScopedType.
    bool isIfType() const;
    // ELSE and BRANCH both end one part and begin the next, so with includeBranch true they answer
    // yes here and in isScopeEndedType. Callers that test both pass true here and false there, so
    // that a branch line is handled once.
    bool isScopedType(bool includeBranch) const;
    bool isScopeEndedType(bool includeBranch) const;

    void pushAttr(std::int32_t v) { attrList.push_back(std::make_unique<IntAttr>(v)); }
    // For example, 0xFFFFFFFF is stored as -1.
    void pushAttr(std::uint32_t v) { pushAttr(static_cast<std::int32_t>(v)); }  // its 32-bit pattern
    void pushAttr(bool v) { pushAttr(v ? 1 : 0); }
    // The product must fit an int32, which limits v to roughly 2147483 either way; beyond that the
    // conversion is undefined in C++.
    void pushAttr(float v) { pushAttr(static_cast<std::int32_t>(v * 1000.0f)); }  // thousandths, toward 0
    // Narrowed to float first, so about seven significant digits survive.
    void pushAttr(double v) { pushAttr(static_cast<float>(v)); }
    void pushAttr(std::string_view v) { attrList.push_back(std::make_unique<StringAttr>(std::string(v))); }
    // Needed for literals: without this overload a char pointer would convert to bool and be
    // stored as 1.
    void pushAttr(const char* v) { pushAttr(std::string_view(v != nullptr ? v : "")); }
    void pushAttr(const std::string& v) { pushAttr(std::string_view(v)); }
    void pushAttr(const Guid& v) { attrList.push_back(std::make_unique<GuidAttr>(v)); }
    // Scoped enums do not convert to integers by themselves, so this overload does it for them.
    template <class E>
    requires std::is_enum_v<E>
    void pushAttr(E v) { pushAttr(static_cast<std::int32_t>(v)); }

    // The attribute at i; null past the end, which the static accessors of Attr take.
    const Attr* attr(std::size_t i) const { return i < attrList.size() ? attrList[i].get() : nullptr; }

    // The tools' entry of a line, made empty on first use; clearToolDataTable (or reset)
    // empties the table.
    static ToolData& getStruct(const Command& command);
    // Entries are not removed when a line is destroyed or moved, so a later line at the same
    // address finds the old entry until the table is cleared. References from getStruct end here.
    static void clearToolDataTable() { sToolDataTable.clear(); }
    static void reset() { clearToolDataTable(); }

    // The default kind opens a block, so set the real kind before a line is placed or tested.
    FuncType type = FuncType::IF;
    std::int32_t indent = 0;
    std::vector<std::unique_ptr<Attr>> attrList;

   private:
    static inline std::map<const Command*, ToolData> sToolDataTable;
  };

  // The running depth by which the text reader (and the script builder) indents lines
  // from their kinds: a block's opening, branch and closing lines share one indent, the
  // lines inside have one more.
  class Depth {
   public:
    // Call once per line, in order, since each call advances the depth. IF, MESSAGE, ELSE,
    // MESSAGE, ENDIF give 0, 1, 0, 1, 0. A closing line with nothing open stays at 0.
    std::int32_t place(Command::FuncType type);

   private:
    // The indent the next plain line will get; place keeps it from ending below 0.
    std::int32_t d_ = 0;
  };

  Script() = default;

  // Lines go out with their indents as they stand; nesting is repaired on load, not here. The two
  // flags follow the lines.
  void save(BinaryWriter& writer) override;
  // The line count can differ from the stored one: stray closing lines are dropped and open blocks
  // closed, so IF, MESSAGE becomes IF, MESSAGE, ENDIF. Up to version 4, SHOP and INN also gain an
  // ELSE and an ENDIF. If reading a line throws, the blocks are closed before the exception goes
  // on, and the flags keep their earlier values.
  void load(BinaryReader& reader) override;
  // Gives trigger and line kinds both as number and as name, and keys each attribute by its kind:
  // int, guid or string.
  void describe(FieldSink& sink) const override;

  void saveToText(const TextLineWrite& write) const;
  // Reads lines up to the end of the text or a line whose key is "スクリプト終了".
  void loadFromText(TextLineReader& reader);

  bool ignoreHeight = false;
  bool expandArea = false;
  Trigger trigger = Trigger::NONE;
  // Lines are held by value, so adding or removing some can move others and invalidate pointers to
  // them, including the keys of the tool table.
  std::vector<Command> commands;
};

}  // namespace Orvel::Common::Rom

namespace Orvel::Common {

// C++ requires a specialization to be declared before its first use, so these stand in the header
// for all users of the enums. A new enum that needs names gets its own declaration here.
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Trigger>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::FuncType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::PosType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::WaitUnitType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::MoveType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::IfSourceType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::IfHeroSourceType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::IfHeroAilmentType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::ConditionType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::EffectTarget>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::ScreenEffectType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::VarDestType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::VarSourceType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::VarTimeSourceType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::VarHeroSourceType>::names();
template <>
std::span<const std::string_view> EnumNames<Rom::Script::Command::OperatorType>::names();

}  // namespace Orvel::Common
