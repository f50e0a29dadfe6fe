// PCM conversion at load time and the voice mixer run by the audio device.
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

#include "pack/bytes.h"
#include "platform/platform.h"

namespace {

// Stands for a gain of 1.0. SetVolume caps gains here, so a 16-bit sample times a gain stays
// within 2^30 in magnitude and fits an int32_t, rounding term included.
constexpr int32_t kUnityGain = 1 << 15;  // Q15

int16_t Saturate(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// One channel of frame `i` as a signed 16-bit value.
int32_t ReadSample(const uint8_t* data, const PcmFormat& f, size_t frame, int channel) {
  const uint8_t* p = data + frame * f.blockAlign + static_cast<size_t>(channel) * (f.bitsPerSample / 8);
  // Unsigned 8-bit silence sits at 128: 128 gives 0, 0 gives -32768 and 255 gives 32512.
  if (f.bitsPerSample == 8) return (static_cast<int32_t>(p[0]) - 128) << 8;
  return static_cast<int16_t>(ReadLe16(p));
}

}  // namespace

bool IsPlayablePcm(const PcmFormat& f) {
  if (f.formatTag != 1) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  // The checks above make this product non-zero, so ConvertPcm can divide by blockAlign.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  return f.samplesPerSecond >= sound_limits::kMinRate && f.samplesPerSecond <= sound_limits::kMaxRate;
}

bool ConvertPcm(const uint8_t* data, size_t bytes, const PcmFormat& f, int deviceRate, std::vector<int16_t>& out) {
  out.clear();
  if (!data || !IsPlayablePcm(f) || deviceRate <= 0) return false;
  const uint64_t srcFrames = bytes / f.blockAlign;
  if (srcFrames == 0) return false;
  const uint64_t srcRate = f.samplesPerSecond;
  const uint64_t dstRate = static_cast<uint64_t>(deviceRate);
  // Enough output frames to cover the source's duration.
  const uint64_t dstFrames = (srcFrames * dstRate + srcRate - 1) / srcRate;
  // Checked before the resize, so the cap also bounds the allocation. Three frames going from
  // 22050 to 44100 Hz give (132300 + 22049) / 22050 = 6 output frames.
  if (dstFrames == 0 || dstFrames > sound_limits::kMaxDeviceFrames) return false;
  out.resize(static_cast<size_t>(dstFrames) * 2);

  // Mono input feeds channel 0 to both output sides.
  const int right = f.channels == 2 ? 1 : 0;
  for (uint64_t i = 0; i < dstFrames; ++i) {
    // Source position i * srcRate / dstRate as a whole frame and a fraction in 1/dstRate.
    const uint64_t pos = i * srcRate;
    // Stays below srcFrames, because dstFrames is rounded up by less than one output frame. From
    // 22050 to 44100 Hz, i = 3 gives pos 66150, so idx 1 and frac 22050: halfway between frames 1
    // and 2.
    const uint64_t idx = pos / dstRate;
    const int64_t frac = static_cast<int64_t>(pos % dstRate);
    // Past the last source frame there is nothing to blend towards, so that frame is held.
    const uint64_t next = std::min(idx + 1, srcFrames - 1);
    for (int c = 0; c < 2; ++c) {
      const int channel = c == 0 ? 0 : right;
      const int64_t a = ReadSample(data, f, static_cast<size_t>(idx), channel);
      const int64_t b = ReadSample(data, f, static_cast<size_t>(next), channel);
      // The result lies between a and b, so the cast loses nothing: 100 and 200 at the halfway
      // point give 150.
      out[static_cast<size_t>(i) * 2 + c] = static_cast<int16_t>(a + (b - a) * frac / static_cast<int64_t>(dstRate));
    }
  }
  return true;
}

int VolumeFromLevel(int level) {
  // Level 100 gives 0, 50 gives -1500 and 0 gives -3000, which is about 3% gain and not silence.
  const int64_t v = static_cast<int64_t>(level) * 30 - 3000;
  return static_cast<int>(std::clamp<int64_t>(v, -10000, 0));
}

double GainFromVolume(int hundredths) { return std::pow(10.0, hundredths / 2000.0); }

struct Mixer::Voice {
  std::vector<int16_t> samples;  // interleaved stereo
  uint32_t frames = 0;
  // In frames, not samples. Mix rewinds it on reaching the end, so it stays below `frames` in a
  // voice that has any.
  uint32_t position = 0;
  bool playing = false;
  bool looping = false;
  int32_t gain = kUnityGain;
};

// Holds the device's lock for the lifetime of a state change.
class Mixer::Guard {
 public:
  explicit Guard(AudioDevice* device) : device_(device) {
    // With no device set there is no lock to take, and the state change goes ahead without one.
    if (device_) device_->Lock();
  }
  ~Guard() {
    if (device_) device_->Unlock();
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  AudioDevice* device_;
};

Mixer::Mixer() = default;
Mixer::~Mixer() { RemoveAll(); }

Mixer::Voice* Mixer::AddVoice(std::vector<int16_t> stereoFrames) {
  auto voice = std::make_unique<Voice>();
  voice->frames = static_cast<uint32_t>(stereoFrames.size() / 2);
  voice->samples = std::move(stereoFrames);
  Voice* result = voice.get();
  // Taken only once the voice is complete. The push may move the vector's storage while Mix walks
  // it, but the returned pointer stays valid because the voice has its own allocation.
  Guard guard(device_);
  voices_.push_back(std::move(voice));
  return result;
}

void Mixer::RemoveVoice(Voice* voice) {
  std::unique_ptr<Voice> doomed;  // freed after the lock is let go
  {
    Guard guard(device_);
    auto it = std::find_if(voices_.begin(), voices_.end(), [voice](const auto& v) { return v.get() == voice; });
    if (it == voices_.end()) return;
    doomed = std::move(*it);
    voices_.erase(it);
  }
}

void Mixer::RemoveAll() {
  std::vector<std::unique_ptr<Voice>> doomed;
  // Declared after `doomed`, so it is destroyed first: the lock is released before the voices are
  // freed.
  Guard guard(device_);
  doomed.swap(voices_);
}

void Mixer::PlayOnce(Voice* voice) {
  if (!voice) return;
  {
    Guard guard(device_);
    voice->position = 0;
    voice->looping = false;
    voice->playing = true;
  }
  // Mix reports Silent when nothing plays, so a newly started voice has to wake the device. The
  // guard's scope has already ended here.
  if (device_) device_->Resume();
}

void Mixer::PlayLooped(Voice* voice) {
  if (!voice) return;
  {
    Guard guard(device_);
    // Position is left alone, so a stopped loop goes on from where it was.
    voice->looping = true;
    voice->playing = true;
  }
  if (device_) device_->Resume();
}

void Mixer::Stop(Voice* voice) {
  if (!voice) return;
  Guard guard(device_);
  voice->playing = false;
}

void Mixer::SetVolume(Voice* voice, int hundredths) {
  if (!voice) return;
  // Worked out before locking to keep the lock short. A volume of -1500 gives about 0.1778 x 32768
  // = 5827.
  const auto gain = static_cast<int32_t>(std::lround(GainFromVolume(hundredths) * kUnityGain));
  Guard guard(device_);
  voice->gain = std::clamp<int32_t>(gain, 0, kUnityGain);
}

int Mixer::VoiceCount() const {
  Guard guard(device_);
  return static_cast<int>(voices_.size());
}

bool Mixer::IsPlaying(const Voice* voice) const {
  if (!voice) return false;
  Guard guard(device_);
  return voice->playing;
}

bool Mixer::IsLooping(const Voice* voice) const {
  if (!voice) return false;
  Guard guard(device_);
  return voice->looping;
}

uint32_t Mixer::Position(const Voice* voice) const {
  if (!voice) return 0;
  Guard guard(device_);
  return voice->position;
}

// No lock needed: `frames` is set before the voice joins the list and does not change afterwards.
uint32_t Mixer::FrameCount(const Voice* voice) const { return voice ? voice->frames : 0; }

void Mixer::Mix(int16_t* out, int frameCount) {
  if (!out || frameCount <= 0) return;
  // Work in chunks so the accumulator lives on the stack; the device thread must not allocate.
  constexpr int kChunk = 256;
  int32_t acc[kChunk * 2];
  for (int done = 0; done < frameCount;) {
    const int n = std::min(kChunk, frameCount - done);
    // Sums are kept in 32 bits and clipped only at the end, so 30000 + 10000 - 15000 comes out as
    // 25000 instead of being cut at 32767 halfway.
    std::fill(acc, acc + n * 2, 0);
    for (const auto& holder : voices_) {
      Voice& v = *holder;
      // An empty looping voice would never advance `k` below and would hang the device thread.
      if (!v.playing || v.frames == 0) continue;
      int k = 0;
      // A short loop can wrap several times in one chunk: 100 frames fill 256 as 100 + 100 + 56
      // and leave the position at 56.
      while (k < n && v.playing) {
        const uint32_t run = std::min<uint32_t>(static_cast<uint32_t>(n - k), v.frames - v.position);
        const int16_t* src = v.samples.data() + static_cast<size_t>(v.position) * 2;
        // Adding half of 2^15 before the shift rounds to nearest: 1000 at gain 16384 gives 500.
        for (uint32_t j = 0; j < run * 2; ++j) acc[k * 2 + j] += (src[j] * v.gain + (1 << 14)) >> 15;
        k += static_cast<int>(run);
        v.position += run;
        if (v.position >= v.frames) {
          v.position = 0;
          if (!v.looping) v.playing = false;
        }
      }
    }
    for (int j = 0; j < n * 2; ++j) out[done * 2 + j] = Saturate(acc[j]);
    done += n;
  }
  if (device_ && std::none_of(voices_.begin(), voices_.end(), [](const auto& v) { return v->playing; }))
    device_->Silent();
}

void Mixer::Callback(void* user, int16_t* stereoFrames, int frameCount) {
  static_cast<Mixer*>(user)->Mix(stereoFrames, frameCount);
}
