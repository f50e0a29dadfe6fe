// The software mixer behind SoundSystem: one voice per loaded sound, already in the device's format
// (16-bit stereo at the device rate), summed with saturation on the audio device's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class AudioDevice;

// The PCM fields of a sound entry's wave format.
struct PcmFormat {
  uint16_t formatTag = 0;  // 1 = PCM, the only one we play
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

namespace sound_limits {
constexpr uint32_t kMaxSampleBytes = 16u << 20;        // one sound's sample block, as stored or unpacked
constexpr uint32_t kMaxDeviceFrames = 16u << 20;       // converted frames of one sound (about 6 min)
constexpr uint32_t kMinRate = 100;                     // the rates a sound buffer accepts
constexpr uint32_t kMaxRate = 200000;
}  // namespace sound_limits

// True for 8-bit unsigned or 16-bit signed PCM, mono or stereo, with a consistent block align and
// a rate within the limits.
bool IsPlayablePcm(const PcmFormat& format);

// Converts `bytes` of PCM to interleaved 16-bit stereo at `deviceRate`, resampling linearly. A
// trailing partial frame is dropped. False (and `out` empty) for a format that is not playable, no
// whole frame, or a result above the frame cap.
bool ConvertPcm(const uint8_t* data, size_t bytes, const PcmFormat& format, int deviceRate,
                std::vector<int16_t>& out);

// Hundredths of a decibel for a level of 0 to 100 (level x 30 - 3000), kept within -10000..0.
int VolumeFromLevel(int level);
// The linear gain of a volume in hundredths of a decibel: 10^(v / 2000).
double GainFromVolume(int hundredths);

class Mixer {
 public:
  struct Voice;

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // The device whose Lock/Unlock guard every change of state; none while nothing mixes.
  void SetDevice(AudioDevice* device) { device_ = device; }

  // A new stopped voice at position 0 and full volume over interleaved stereo frames.
  Voice* AddVoice(std::vector<int16_t> stereoFrames);
  // Unlinks and frees the voice; unknown voices are ignored.
  void RemoveVoice(Voice* voice);
  void RemoveAll();

  // Plays once from position 0 and stops at the end (which rewinds it).
  void PlayOnce(Voice* voice);
  // Loops from the current position.
  void PlayLooped(Voice* voice);
  // Stops; the position stays.
  void Stop(Voice* voice);
  void SetVolume(Voice* voice, int hundredths);

  int VoiceCount() const;
  bool IsPlaying(const Voice* voice) const;
  bool IsLooping(const Voice* voice) const;
  // Position in frames from the start.
  uint32_t Position(const Voice* voice) const;
  uint32_t FrameCount(const Voice* voice) const;

  // Fills `frameCount` stereo frames with the sum of the playing voices (device thread), and tells
  // the device when none plays any more. Starting a voice resumes the device.
  void Mix(int16_t* stereoFrames, int frameCount);
  // The MixCallback form of Mix; `user` is the Mixer.
  static void Callback(void* user, int16_t* stereoFrames, int frameCount);

 private:
  class Guard;
  std::vector<std::unique_ptr<Voice>> voices_;
  AudioDevice* device_ = nullptr;
};
