// Mixes 32 voices for 10 seconds of audio and reports the cost as a fraction of real time.
// Half the voices play stereo clips at pitch 1, half mono clips resampled (pitch 0.9, a
// 32 kHz clip), each panned and at its own volume.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/audio_mixer.h"

namespace {

constexpr int kRate = 44100;
constexpr int kVoices = 32;
constexpr int kSeconds = 10;
constexpr int kBlock = 1024;

std::shared_ptr<const host::AudioClip> toneClip(int channels, int rate, double hz) {
  const int frames = rate * (kSeconds + 1);  // longer than the run, so no voice ends
  std::vector<float> data;
  data.reserve(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    float s = static_cast<float>(0.1 * std::sin(6.283185307179586 * hz * i / rate));
    for (int c = 0; c < channels; ++c) data.push_back(c == 0 ? s : -s);
  }
  return host::AudioClip::fromPcm("tone", channels, rate, std::move(data));
}

void BM_Mix32VoicesTenSeconds(benchmark::State& state) {
  host::AudioMixer mixer(kRate);
  auto stereo = toneClip(2, kRate, 440);
  auto mono = toneClip(1, 32000, 330);
  std::vector<std::unique_ptr<host::AudioSource>> voices;
  for (int v = 0; v < kVoices; ++v) {
    auto s = mixer.createSource();
    bool resampled = v % 2 == 1;
    s->setClip(resampled ? mono : stereo);
    s->setPitch(resampled ? 0.9f : 1.0f);
    s->setPanStereo(static_cast<float>(v) / kVoices * 2 - 1);
    s->setVolume(0.5f + 0.5f * static_cast<float>(v % 4) / 4);
    voices.push_back(std::move(s));
  }
  std::vector<float> out(static_cast<size_t>(kBlock) * 2);
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& s : voices) {
      s->stop();
      s->play();
    }
    state.ResumeTiming();
    for (int done = 0; done < kRate * kSeconds; done += kBlock) {
      mixer.render(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["audio_s"] = kSeconds;
  // Seconds of mixing per second of audio, i.e. the fraction of real time (shown as ms per s).
  state.counters["cost_per_audio_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix32VoicesTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
