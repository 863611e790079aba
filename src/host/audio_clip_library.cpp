/*
 * Keeps decoded clips by name: load looks in the map, then reads and decodes through the reader,
 * and stores successes only, so a failed name is tried again on the next load.
 */
#include "host/audio_clip_library.h"

#include "host/log.h"

namespace host {

std::shared_ptr<const AudioClip> AudioClipLibrary::load(const std::string& name) {
  auto found = clips_.find(name);
  if (found != clips_.end()) return found->second;
  if (!reader_) return nullptr;
  std::optional<std::vector<uint8_t>> bytes = reader_(name);
  if (!bytes) return nullptr;
  std::string error;
  auto clip = AudioClip::decode(name, *bytes, &error);
  if (!clip) {
    log("host: audio clip " + name + ": " + error);
    return nullptr;
  }
  clips_.emplace(name, clip);
  return clip;
}

void AudioClipLibrary::setResources(const ResourceSource* resources) {
  if (!resources) {
    reader_ = {};
    return;
  }
  reader_ = [resources](const std::string& name) { return resources->readBytes(name); };
}

void AudioClipLibrary::unload(const AudioClip& clip) {
  auto found = clips_.find(clip.name());
  // The name may stand for a newer clip after a reload; comparing addresses keeps an old clip from
  // removing it.
  if (found != clips_.end() && found->second.get() == &clip) clips_.erase(found);
}

AudioClipLibrary& AudioClipLibrary::shared() {
  static AudioClipLibrary library;
  return library;
}

}  // namespace host
