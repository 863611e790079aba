#pragma once
// The sound facade over packaged clips and a manual mixer, for tests that play records:
//
//   testing_support::PackagedAudio audio;   // in SetUp, before Audio is used
//   audio.add("res/se/ding.wav", wavBytes(...));
//   audio.start();                           // Audio::Initialize over the packaged files
//   audio.render(735);                       // one 60-fps frame of samples
//
// Records name the files as "assets/resources/" + path. The destructor takes everything back
// (the facade first: its sounds live on the scene's objects).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "binding/scene_util.h"
#include "binding/sound.h"
#include "data/catalog.h"
#include "data/util_files.h"
#include "host/audio_clip_library.h"
#include "host/audio_mixer.h"
#include "host/behaviour.h"
#include "host/packaged_resources.h"
#include "host/scene_manager.h"
#include "services/audio.h"

namespace testing_support {

class PackagedAudio {
 public:
  static constexpr int kFrameSamples = 735;  // one frame at 60 fps and 44100 Hz

  PackagedAudio() {
    host::AudioMixer::setShared(&mixer_);
    host::SceneManager::instance().reset();
    SceneUtil::Initialize();
    VantorAudio::Sound::sRefDic.clear();
    host::AudioClipLibrary::shared().clear();
    savedResourceDir_ = Orvel::Common::Catalog::sResourceDir;
    Orvel::Common::Catalog::sResourceDir = "assets/resources/";
    host::AudioClipLibrary::shared().setReader([this](const std::string& name) { return files_.readBytes(name); });
  }
  ~PackagedAudio() {
    Orvel::Engine::Audio::reset();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader({});
    host::AudioMixer::setShared(nullptr);
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Orvel::Common::Util::file.initialize(none);
    Orvel::Common::Catalog::sResourceDir = savedResourceDir_;
  }
  PackagedAudio(const PackagedAudio&) = delete;
  PackagedAudio& operator=(const PackagedAudio&) = delete;

  // A packaged file at path (below the package root), listed in the asset index.
  void add(const std::string& path, std::vector<std::uint8_t> bytes) {
    files_.add(path, std::move(bytes));
    index_ += "F\t" + path + "\t" + path.substr(0, path.rfind('/') + 1) + "\n";
  }
  // The package indexed and the facade made over it.
  void start() {
    files_.add("assets", index_);
    ASSERT_TRUE(Orvel::Common::Util::file.initialize(files_));
    Orvel::Engine::Audio::Initialize();
  }
  // Mixes n samples in frame-sized steps, the sounds' updates between them.
  void render(int n) {
    while (n > 0) {
      const int step = std::min(n, kFrameSamples);
      std::vector<float> block(static_cast<std::size_t>(step) * 2);
      mixer_.render(block.data(), step);
      host::stepBehaviours(host::SceneManager::instance(), 1.0f / 60);
      n -= step;
    }
  }

 private:
  host::AudioMixer mixer_;
  host::MemoryResources files_;
  std::string index_;
  std::string savedResourceDir_;
};

}  // namespace testing_support
