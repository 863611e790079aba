#pragma once
// Field camera parameters in their third- and first-person forms. They travel only as
// nested chunks (project settings, maps, camera presets); their GUID and name are not stored.
#include "data/rom_item.h"

namespace Orvel::Common::Rom {

class ThirdPersonCameraSettings : public RomItem {
 public:
  // Eight floats, then eyeHeight when the chunk still has bytes (older data lacks it; an x
  // of exactly -1 in such data means "unset" and becomes -10000).
  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;

  // Same xAngle, yAngle, distance and fov (exact equality).
  bool compare(const ThirdPersonCameraSettings& rom) const;
  // Takes over everything but eyeHeight. Null: no change.
  using RomItem::copyFrom;
  void copyFrom(const ThirdPersonCameraSettings* rom);

  float xAngle = -48;
  float yAngle = 0;
  float zAngle = 0;
  float distance = 70;
  float fov = 3.5f;
  float x = -10000;  // look-at position on the ground plane
  float y = 0;
  float height = 0;
  float eyeHeight = 0.5f;
};

class FirstPersonCameraSettings : public RomItem {
 public:
  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;
  // Same eyeHeight and fov.
  bool compare(const FirstPersonCameraSettings& rom) const;

  float fov = 30;
  float eyeHeight = 0.9f;
};

}  // namespace Orvel::Common::Rom
