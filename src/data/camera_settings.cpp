/*
 * Reads, writes, lists and compares two sets of camera floats. The stored form has no field tags,
 * so load and save must keep the same field order.
 */
#include "data/camera_settings.h"

namespace Orvel::Common::Rom {

void ThirdPersonCameraSettings::load(BinaryReader& reader) {
  xAngle = reader.ReadSingle();
  yAngle = reader.ReadSingle();
  zAngle = reader.ReadSingle();
  distance = reader.ReadSingle();
  fov = reader.ReadSingle();
  x = reader.ReadSingle();
  y = reader.ReadSingle();
  height = reader.ReadSingle();
  // A 32-byte chunk ends at height, so eyeHeight keeps the value it had; a 36-byte one supplies
  // it. One to three leftover bytes end in EndOfStreamError.
  if (reader.Remaining() > 0) {
    eyeHeight = reader.ReadSingle();
  } else if (x == -1) {
    x = -10000;
  }
}

void ThirdPersonCameraSettings::save(BinaryWriter& writer) {
  writer.WriteSingle(xAngle);
  writer.WriteSingle(yAngle);
  writer.WriteSingle(zAngle);
  writer.WriteSingle(distance);
  writer.WriteSingle(fov);
  writer.WriteSingle(x);
  writer.WriteSingle(y);
  writer.WriteSingle(height);
  // Written unconditionally, so older 32-byte data grows to 36 bytes when saved again, and a later
  // load no longer converts an x of -1.
  writer.WriteSingle(eyeHeight);
}

void ThirdPersonCameraSettings::describe(FieldSink& sink) const {
  sink.number("xAngle", xAngle);
  sink.number("yAngle", yAngle);
  sink.number("zAngle", zAngle);
  sink.number("distance", distance);
  sink.number("fov", fov);
  sink.number("x", x);
  sink.number("y", y);
  sink.number("height", height);
  sink.number("eyeHeight", eyeHeight);
}

bool ThirdPersonCameraSettings::compare(const ThirdPersonCameraSettings& rom) const {
  // Two settings that differ just in zAngle, x, y, height or eyeHeight count as the same.
  return xAngle == rom.xAngle && yAngle == rom.yAngle && distance == rom.distance && fov == rom.fov;
}

void ThirdPersonCameraSettings::copyFrom(const ThirdPersonCameraSettings* rom) {
  if (rom == nullptr) return;
  xAngle = rom->xAngle;
  yAngle = rom->yAngle;
  zAngle = rom->zAngle;
  distance = rom->distance;
  fov = rom->fov;
  x = rom->x;
  y = rom->y;
  height = rom->height;
}

void FirstPersonCameraSettings::load(BinaryReader& reader) {
  fov = reader.ReadSingle();
  eyeHeight = reader.ReadSingle();
}

void FirstPersonCameraSettings::save(BinaryWriter& writer) {
  writer.WriteSingle(fov);
  writer.WriteSingle(eyeHeight);
}

void FirstPersonCameraSettings::describe(FieldSink& sink) const {
  sink.number("fov", fov);
  sink.number("eyeHeight", eyeHeight);
}

bool FirstPersonCameraSettings::compare(const FirstPersonCameraSettings& rom) const {
  return eyeHeight == rom.eyeHeight && fov == rom.fov;
}

}  // namespace Orvel::Common::Rom
