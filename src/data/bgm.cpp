/*
 * Derives a sound's type from its path and stores the loop flag of a music track. load and save
 * both handle the base fields first and the flag last, and must keep that order alike.
 */
#include "data/bgm.h"

#include "data/file_util.h"

namespace Orvel::Common::Rom {

void SoundResource::setPath(const std::string& newPath) {
  ResourceItem::setPath(newPath);
  soundType = FileUtil::toLower(pathExtension(newPath)) == ".ogg" ? SoundType::SOUND_OGG : SoundType::SOUND_WAV;
}

const Bgm& Bgm::sNotChangeItem() {
  // Built on the first call and shared by reference from then on.
  static const Bgm item = [] {
    Bgm b;
    b.guId = *Guid::Parse("00000000-0000-0000-0000-000000000001");
    return b;
  }();
  return item;
}

void Bgm::load(BinaryReader& reader) {
  SoundResource::load(reader);
  isLoop = reader.ReadBoolean();
}

void Bgm::save(BinaryWriter& writer) {
  SoundResource::save(writer);
  writer.WriteBoolean(isLoop);
}

void Bgm::describe(FieldSink& sink) const {
  SoundResource::describe(sink);
  sink.boolean("isLoop", isLoop);
}

}  // namespace Orvel::Common::Rom
