#pragma once
// Audio clips by packaged-resource name. A name stays loaded (the same clip for every load)
// until it is unloaded; a load after that decodes the file again as a new clip.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/audio_clip.h"
#include "host/packaged_resources.h"

namespace host {

class AudioClipLibrary {
 public:
  // The bytes of the packaged file that a resource name stands for; none when missing.
  using Reader = std::function<std::optional<std::vector<uint8_t>>(const std::string& name)>;

  explicit AudioClipLibrary(Reader reader = {}) : reader_(std::move(reader)) {}

  void setReader(Reader reader) { reader_ = std::move(reader); }
  // Reads from the game's resources, which must outlive the library's use of them.
  void setResources(const ResourceSource* resources);

  // The clip of a resource name, decoded on first use. Null when there is no such file or
  // it holds no playable sound (the reason goes to the host log).
  std::shared_ptr<const AudioClip> load(const std::string& name);
  // Forgets the clip; sources still holding it keep playing it.
  void unload(const AudioClip& clip);
  void clear() { clips_.clear(); }
  bool isLoaded(const std::string& name) const { return clips_.count(name) != 0; }
  size_t size() const { return clips_.size(); }

  // The player's library (main thread only).
  static AudioClipLibrary& shared();

 private:
  Reader reader_;
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace host
