// Sound effects from pack entries: each sound gets its own voice on first use, kept until released,
// played once from the start or looped from where it stopped, at a level of 0 to 100.
#pragma once

struct SoundEntry;

class SoundSystem {
 public:
  // Opens the platform's audio device; without one every later play fails quietly.
  static void Init();
  static SoundEntry* PlayLooped(const char* name, const char* packName, int level);
  static SoundEntry* PlayOnce(const char* name, const char* packName, int level);
  static void Stop(const char* name, const char* packName);
  static void Release(const char* name, const char* packName);
  static void ReleaseAll();
  // ReleaseAll, then closes the device. Harmless when Init never ran.
  static void Shutdown();
};
