#pragma once
// The sound resources: music, background sound and sound effects.
#include "data/resource_item.h"

namespace Orvel::Common::Rom {

// Base of the three sound kinds: the sound type follows the path's extension.
class SoundResource : public ResourceItem {
 public:
  // The base resolution, then SOUND_OGG for a ".ogg" path (any letter case), else SOUND_WAV.
  void setPath(const std::string& newPath) override;

  SoundType soundType = SoundType::SOUND_WAV;
};

class Bgm : public SoundResource {
 public:
  // GUID 00000000-0000-0000-0000-000000000001, an empty path and isLoop true: a map or a
  // saved music state naming this GUID keeps the music that plays now. Never in the catalog.
  static const Bgm& sNotChangeItem();

  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;

  bool isLoop = true;
};

class Se : public SoundResource {};

class Bgs : public SoundResource {};

}  // namespace Orvel::Common::Rom
