// Sound effects from pack entries: each sound gets its own voice on first use, kept until released,
// played once from the start or looped from where it stopped, at a level of 0 to 100.
#pragma once

#include <cstdint>
#include <string>

#include "sound/mixer.h"

// A loaded sound. Its pack keeps one use of the sound entry for as long as it is loaded.
struct SoundEntry {
  std::string name;
  std::string packName;
  int level = 0;
  Mixer::Voice* voice = nullptr;
};

class SoundSystem {
 public:
  // Opens the platform's audio device; without one every later play fails quietly. Starts over
  // (everything released) when called again.
  static void Init();
  static SoundEntry* PlayLooped(const char* name, const char* packName, int level);
  static SoundEntry* PlayOnce(const char* name, const char* packName, int level);
  static void Stop(const char* name, const char* packName);
  static void Release(const char* name, const char* packName);
  static void ReleaseAll();
  // ReleaseAll, then closes the device. Harmless when Init never ran. Must run before the backend
  // that owns the device goes away.
  static void Shutdown();

  // For tests and diagnostics.
  static bool HasDevice();
  static int LoadedCount();
  // The i-th loaded sound, newest first; nullptr past the end.
  static const SoundEntry* Loaded(int i);
  static int VoiceCount();
  static bool IsPlaying(const SoundEntry* sound);
  // Position of the sound's voice in device frames.
  static uint32_t Position(const SoundEntry* sound);
};
