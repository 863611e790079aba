#pragma once
// The project settings record: everything project-wide that is not a hero, item, skill,
// monster, map or event: starting party, money and position, switch and variable names,
// system windows, icons, music and sound effects, control, grid and battle modes, common
// and battle events, inventory limit, volumes, font, system graphics, damage-number
// colours, the title screen and the interface texts. Read once, never changed in play.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/camera_settings.h"
#include "data/icon.h"
#include "data/rom_item.h"
#include "xna/color.h"

namespace Orvel::Common::Rom {

class GameSettings : public RomItem {
 public:
  class TitleScreen;  // title_screen.h
  class Glossary;     // glossary.h

  static constexpr int MAX_SWITCH = 1000;
  static constexpr int MAX_VARIABLE = 1000;
  static constexpr int MAX_STR_VARIABLE = 256;
  static constexpr int LOCAL_SWITCH_OFFSET = 65536;
  static constexpr int MAX_ATTRIBUTE = 11;
  static constexpr int DEFAULT_VOLUME = 50;
  static constexpr std::size_t DAMAGE_COLOR_SLOTS = 5;

  // Whether maps are played from pre-built per-map scenes. The player builds its maps
  // itself, so this stays false unless a test selects the pre-built route. Not stored.
  static inline bool IsDivideMapScene = false;
  static void reset() { IsDivideMapScene = false; }

  enum class ControlMode : std::int32_t { DUNGEON_RPG_LIKE = 0, FPS_LIKE = 1 };
  enum class GridMode : std::int32_t { SNAP = 0, FREE = 1 };
  enum class BattleType : std::int32_t { CLASSIC = 0, MODERN = 1 };

  struct ItemStack {
    Guid guid;  // item record
    std::int32_t num = 0;
  };

  struct CameraPreset {
    std::string name;
    bool writable = false;
    std::unique_ptr<ThirdPersonCameraSettings> tpPreset;  // may be null
    std::unique_ptr<FirstPersonCameraSettings> fpPreset;  // may be null
  };

  // Camera presets and timings of the 3D battle.
  class BattleCamera : public RomItem {
   public:
    enum class TweenType : std::int32_t { LINEAR = 0, EASE_IN = 1, EASE_OUT = 2, EASE_IN_OUT = 3 };

    BattleCamera();
    void load(BinaryReader& reader) override;
    void save(BinaryWriter& writer) override;
    void describe(FieldSink& sink) const override;

    ThirdPersonCameraSettings start, normal, attackStart, attackEnd, skillStart, skillEnd, itemStart, itemEnd,
        resultStart, resultEnd;
    std::int32_t startTime = 60, attackTime = 30, skillTime = 40, itemTime = 40, resultTime = 60;  // frames
    TweenType startTween = TweenType::EASE_OUT, attackTween = TweenType::EASE_OUT, skillTween = TweenType::EASE_OUT,
              itemTween = TweenType::EASE_OUT, resultTween = TweenType::EASE_OUT;
  };

  // Build options; the player reads only mobile.visibleVirtualPad.
  class ExportSettings : public RomItem {
   public:
    struct Mobile {
      std::string exportDestination, companyName, productName, applicationIdentifier;
      bool visibleVirtualPad = true;
    };
    struct Windows {
      std::string exportDestination, iconPath;
      std::int32_t steamAppId = 0;
      bool useSteamNet = false;
    };
    class Backup : public IChunk {
     public:
      void load(BinaryReader& reader) override;
      void save(BinaryWriter& writer) override;
      void describe(FieldSink& sink) const override;
      std::string exportDestination, exportFileName, authorId, authorName, comment;
    };

    void load(BinaryReader& reader) override;
    void save(BinaryWriter& writer) override;
    void describe(FieldSink& sink) const override;

    Mobile mobile;
    Windows windows;
    Backup backup;
  };

  // Window-frame resources of menus and battle; the defaults are the built-in frames.
  class SystemGraphics : public IChunk {
   public:
    SystemGraphics();
    void load(BinaryReader& reader) override;
    void save(BinaryWriter& writer) override;
    void describe(FieldSink& sink) const override;

    Guid menuSelected, menuSelectable, battleMessage, battleSkillItemList, battleCommands2D, battleCommands3D,
        battleStatus3D;
  };

  GameSettings();
  ~GameSettings() override;
  // The title screen points back at its record, so a record stays where it was made.
  GameSettings(const GameSettings&) = delete;
  GameSettings& operator=(const GameSettings&) = delete;

  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;
  // Fresh, empty switch, variable and text-variable name arrays.
  void resetSwVarNames();

  std::unique_ptr<TitleScreen> title;
  BattleCamera battleCamera;
  ExportSettings exportSettings;
  std::vector<CameraPreset> tpCameraPresets;
  std::vector<CameraPreset> fpCameraPresets;
  ThirdPersonCameraSettings tpCamera;  // the field's default when a map has none
  FirstPersonCameraSettings fpCamera;
  std::vector<Guid> party;                                // hero records of the starting party
  std::vector<ItemStack> items;                           // the edited starting inventory (a new game does not use it)
  std::vector<std::optional<std::string>> switchNames;    // MAX_SWITCH slots; none = unnamed
  std::vector<std::optional<std::string>> variableNames;  // MAX_VARIABLE slots
  std::vector<std::optional<std::string>> strVariableNames;  // MAX_STR_VARIABLE slots
  std::string description;
  std::string subTitle;
  std::string gameFont;
  std::int32_t money = 0;
  std::int32_t startX = 0;
  std::int32_t startY = 0;
  Guid startMap;
  Guid messageWindow;
  Guid selectedBox;
  Guid worldMapCursor;
  Guid pageIcon;
  Guid scrollIcon;
  Guid equipEffectIcon;
  Guid route;
  Guid battleBgm;
  Guid battleWinBgm;
  Guid gameoverBgm;
  Guid seBuy, seCancel, seDecide, seItem, seSelect, seSkill, seLevelUp;
  Guid menuWindow;
  Guid choicesWindow;
  Guid seEscape, seDefeat;
  Guid innJingle;
  Guid seTextInput, seTextDelete;
  bool allowExport = false;
  std::vector<Guid> notAllowExportResources;
  std::vector<Guid> dlcList;  // content packs the game uses, no duplicates
  std::unique_ptr<Glossary> glossary;
  ControlMode controlMode = ControlMode::DUNGEON_RPG_LIKE;
  GridMode gridMode = GridMode::SNAP;
  BattleType battleType = BattleType::CLASSIC;
  Icon::Ref escapeIcon;
  Icon::Ref returnIcon;
  Icon::Ref newItemIcon;
  bool vrEnabled = false;
  std::vector<Guid> commonEvents;
  std::vector<Guid> battleEvents;
  std::int32_t screenWidth = 960;
  std::int32_t screenHeight = 540;
  std::int32_t inventoryMax = 999;
  std::int32_t defaultBgmVolume = DEFAULT_VOLUME;
  std::int32_t defaultSeVolume = DEFAULT_VOLUME;
  bool gameFontUseOldMethod = false;
  SystemGraphics systemGraphics;
  // By kind of number: HP damage, MP damage, critical damage, HP recovery, MP recovery.
  std::array<xna::Color, DAMAGE_COLOR_SLOTS> damageNumColors;
};

}  // namespace Orvel::Common::Rom

// The nested title screen and glossary live in files of their own; they come with this
// header so that users of the record see complete types.
#include "data/glossary.h"
#include "data/title_screen.h"
