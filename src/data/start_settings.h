#pragma once
// The resume state of a save slot: where and how play continues (map, hero cell,
// direction and height, event states, field camera, screen sprites, followers, game-over
// behaviour, playing music and background sound, player and camera locks).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/game_data_item.h"
#include "data/guid.h"

namespace Orvel::Common {

// The playing music or background sound.
class BgmPlaySettings : public IGameDataItem {
 public:
  // "Keep whatever plays": the GUID of the music records' keep-current sentinel.
  static Guid notChangeGuid();

  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  Guid currentBgm = notChangeGuid();
  float pan = 0;
  float volume = 1;  // relative to the master volume of its channel
  float tempo = 1;
};

// The field camera as the field scene captures it.
class CameraSettings : public IGameDataItem {
 public:
  enum class CameraControlMode : std::int32_t { UNKNOWN = -1, NORMAL = 0, VIEW = 1 };
  struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
  };

  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  CameraControlMode cameraControlMode = CameraControlMode::NORMAL;
  float yangle = 0;
  float xangle = 0;
  float fovy = 0;
  float dist = 0;
  float eyeHeight = 0;
  Vector3 lookAtTarget;
  bool useLookAtTargetPos = false;
};

class Followers : public IGameDataItem {
 public:
  class Entry : public IGameDataItem {
   public:
    enum class FollowerType : std::int32_t { PARTY_MEMBER = 0, GRAPHIC = 1 };
    void save(BinaryWriter& writer) const override;
    void load(Catalog& catalog, BinaryReader& reader) override;
    void describe(FieldSink& sink) const override;

    Guid graphic;
    FollowerType type = FollowerType::PARTY_MEMBER;
    std::int32_t partyIndex = -1;
  };

  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  std::vector<Entry> list;
  bool visible = false;
};

class GameOverSettings : public IGameDataItem {
 public:
  enum class GameOverType : std::int32_t { DEFAULT = 0, RIVIVAL = 1, ADVANCED_RIVIVAL = 2 };
  enum class RivivalType : std::int32_t { SOLO = 0, ALL = 1 };

  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  GameOverType gameOverType = GameOverType::DEFAULT;
  Guid mapGuid;
  std::int32_t x = 0;
  std::int32_t y = 0;
  RivivalType rivivalType = RivivalType::SOLO;
  std::int32_t rivivalHp = -1;  // percent of maximum HP on revival; -1 gives 1 HP
  std::int32_t rivivalMp = -1;  // percent of maximum MP; -1 leaves MP as it is
  Guid eventGuid;
};

namespace GameData {

// The state of one map event character.
class Event : public IGameDataItem {
 public:
  enum class ScriptState : std::int32_t { Stopped = 0, Paused = 1, Running = 2, DeepPaused = 3 };

  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  Guid guId;
  Guid graphic;
  std::string motion;
  std::int32_t dir = 0;
  float x = 0, y = 0, z = 0;
  bool scriptRunning = false;
  ScriptState scriptState = ScriptState::Stopped;
  // The runner's loop stack; back() is the top.
  std::vector<std::int32_t> scriptStack;
  std::int32_t scriptCur = 0;
};

// One screen sprite of the script sprite layer.
class Sprite : public IGameDataItem {
 public:
  enum class SpriteType : std::int32_t { PICTURE = 0, TEXT = 1, RECT = 2 };

  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  std::int32_t index = 0;
  SpriteType type = SpriteType::PICTURE;
  Guid guid;
  std::int32_t zoomX = 0;
  std::int32_t zoomY = 0;
  std::uint32_t color = 0;  // packed RGBA: byte 0 red .. byte 3 alpha
  std::uint8_t align = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool visible = true;
  std::int32_t faceType = 0;
  std::string text;
};

}  // namespace GameData

class StartSettings : public IGameDataItem {
 public:
  void save(BinaryWriter& writer) const override;
  void load(Catalog& catalog, BinaryReader& reader) override;
  void describe(FieldSink& sink) const override;

  Guid map;
  std::int32_t x = 0;
  std::int32_t y = 0;
  float height = 0;
  bool heightAvailable = false;  // when false the field takes -1 as the height
  std::int32_t dir = -1;
  std::optional<std::vector<GameData::Event>> events;
  std::unique_ptr<CameraSettings> camera;
  std::optional<std::vector<GameData::Sprite>> sprites;
  Followers followers;
  GameOverSettings gameOverSettings;
  BgmPlaySettings currentBgm;
  BgmPlaySettings currentBgs;
  bool plLock = false;
  bool camLockedByEvent = false;
  bool camLock = false;
  bool camModeLock = false;
  bool camLockX = false;
  bool camLockY = false;
  bool camLockZoom = false;
};

}  // namespace Orvel::Common
