// Sound effects from pack entries: each sound gets its own voice on first use, kept until released,
// played once from the start or looped from where it stopped, at a level of 0 to 100.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/mixer.h"

// A loaded sound. Its pack keeps one use of the sound entry for as long as it is loaded.
struct SoundEntry {
  std::string name;
  std::string packName;
  int level = 0;
  Mixer::Voice* voice = nullptr;
};

class PackLibrary;

// The game object owns one and hands it to what plays sounds; its sounds are read from `packs`.
class SoundSystem {
 public:
  explicit SoundSystem(PackLibrary* packs);
  // Shutdown.
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Opens `device`, the backend's audio device; without one every later play fails quietly. Starts
  // over (everything released) when called again.
  void Init(AudioDevice* device);
  SoundEntry* PlayLooped(const char* name, const char* packName, int level);
  SoundEntry* PlayOnce(const char* name, const char* packName, int level);
  void Stop(const char* name, const char* packName);
  void Release(const char* name, const char* packName);
  void ReleaseAll();
  // ReleaseAll, then closes the device. Harmless when Init never ran. Must run before the backend
  // that owns the device goes away, and while the library is still there.
  void Shutdown();

  // For tests and diagnostics.
  bool HasDevice() const { return device_ != nullptr; }
  int LoadedCount() const { return static_cast<int>(sounds_.size()); }
  // The i-th loaded sound, newest first; nullptr past the end.
  const SoundEntry* Loaded(int i) const;
  int VoiceCount() const { return mixer_.VoiceCount(); }
  bool IsPlaying(const SoundEntry* sound) const;
  // Position of the sound's voice in device frames.
  uint32_t Position(const SoundEntry* sound) const;

 private:
  SoundEntry* Find(const char* name, const char* packName);
  SoundEntry* Load(const char* name, const char* packName, int level);
  void Unload(std::unique_ptr<SoundEntry> sound);

  PackLibrary* packs_;
  std::vector<std::unique_ptr<SoundEntry>> sounds_;  // newest first
  Mixer mixer_;
  AudioDevice* device_ = nullptr;  // open, or none
};
