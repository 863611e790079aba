#include "data/bgm.h"


namespace Orvel::Common::Rom {

namespace {
std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

void SoundResource::setPath(const std::string& newPath) {
  ResourceItem::setPath(newPath);
  soundType = lowerAscii(pathExtension(newPath)) == ".ogg" ? SoundType::SOUND_OGG : SoundType::SOUND_WAV;
}

const Bgm& Bgm::sNotChangeItem() {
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
