// SoundSystem: loads sound entries from packs into mixer voices and plays them on the platform's
// audio device.
#include "sound/sound_system.h"

#include <cstring>
#include <memory>
#include <vector>

#include "pack/bytes.h"
#include "pack/pack_library.h"
#include "platform/platform.h"

namespace {

// A sound entry: an 18-byte wave format, then the sample block's offset, unpacked and stored size.
constexpr uint32_t kSoundEntryBytes = 30;

struct State {
  std::vector<std::unique_ptr<SoundEntry>> sounds;  // newest first
  Mixer mixer;
  AudioDevice* device = nullptr;  // open, or none
};

// Never destroyed: the device thread may still call into the mixer while statics are torn down.
State& S() {
  static State* state = new State;
  return *state;
}

bool ValidName(const char* name) { return name && name[0] && strnlen(name, 16) <= 15; }

// Reads the sound entry's samples and converts them to the device's format. False for anything
// that is not a PCM sound we can play, or samples that cannot be read.
bool DecodeSound(Pack& pack, const uint8_t* entry, uint32_t entrySize, int deviceRate, std::vector<int16_t>& frames) {
  if (entrySize < kSoundEntryBytes) return false;
  PcmFormat format;
  format.formatTag = ReadLe16(entry + 0);
  format.channels = ReadLe16(entry + 2);
  format.samplesPerSecond = ReadLe32(entry + 4);
  format.blockAlign = ReadLe16(entry + 12);
  format.bitsPerSample = ReadLe16(entry + 14);
  if (!IsPlayablePcm(format)) return false;
  const uint32_t offset = ReadLe32(entry + 18);
  const uint32_t unpacked = ReadLe32(entry + 22);
  const uint32_t stored = ReadLe32(entry + 26);
  if (unpacked == 0 || unpacked > sound_limits::kMaxSampleBytes) return false;
  if (stored == 0 || stored > sound_limits::kMaxSampleBytes || !pack.BlockFits(offset, unpacked, stored)) return false;
  std::vector<uint8_t> samples(unpacked);
  if (pack.ReadBlock(offset, samples.data(), unpacked, stored) != unpacked) return false;
  return ConvertPcm(samples.data(), samples.size(), format, deviceRate, frames);
}

SoundEntry* Find(const char* name, const char* packName) {
  for (auto& s : S().sounds)
    if (s->name == name && s->packName == packName) return s.get();
  return nullptr;
}

SoundEntry* Load(const char* name, const char* packName, int level) {
  if (!ValidName(name) || !packName) return nullptr;
  PackLibrary* library = Library();
  if (!library) return nullptr;
  Pack* pack = library->GetPack(packName);
  if (!pack) return nullptr;
  if (SoundEntry* loaded = Find(name, packName)) return loaded;

  uint32_t tag = 0;
  uint32_t entrySize = 0;
  const uint8_t* entry = pack->GetEntry(name, tag, &entrySize);
  if (!entry) return nullptr;
  State& s = S();
  std::vector<int16_t> frames;
  if (!s.device || !DecodeSound(*pack, entry, entrySize, s.device->SampleRate(), frames)) {
    pack->ReleaseEntry(name);
    return nullptr;
  }
  auto sound = std::make_unique<SoundEntry>();
  sound->name = name;
  sound->packName = packName;
  sound->level = level;
  sound->voice = s.mixer.AddVoice(std::move(frames));
  s.mixer.SetVolume(sound->voice, VolumeFromLevel(level));
  SoundEntry* result = sound.get();
  s.sounds.insert(s.sounds.begin(), std::move(sound));
  return result;
}

// Ends a sound already unlinked from the list: stops and frees its voice, lets go of its entry.
void Unload(std::unique_ptr<SoundEntry> sound) {
  State& s = S();
  s.mixer.Stop(sound->voice);
  s.mixer.RemoveVoice(sound->voice);
  if (PackLibrary* library = Library())
    if (Pack* pack = library->GetPack(sound->packName.c_str())) pack->ReleaseEntry(sound->name.c_str());
}

}  // namespace

void SoundSystem::Init() {
  Shutdown();
  if (!HasPlatform()) return;
  AudioDevice* device = Platform().Audio();
  if (!device) return;
  State& s = S();
  if (!device->Open(&Mixer::Callback, &s.mixer) || device->SampleRate() <= 0) {
    device->Close();
    return;
  }
  s.mixer.SetDevice(device);
  s.device = device;
}

SoundEntry* SoundSystem::PlayLooped(const char* name, const char* packName, int level) {
  SoundEntry* sound = Load(name, packName, level);
  if (!sound) return nullptr;
  sound->level = level;
  S().mixer.SetVolume(sound->voice, VolumeFromLevel(level));
  S().mixer.PlayLooped(sound->voice);
  return sound;
}

SoundEntry* SoundSystem::PlayOnce(const char* name, const char* packName, int level) {
  SoundEntry* sound = Load(name, packName, level);
  if (!sound) return nullptr;
  sound->level = level;
  S().mixer.SetVolume(sound->voice, VolumeFromLevel(level));
  S().mixer.PlayOnce(sound->voice);
  return sound;
}

void SoundSystem::Stop(const char* name, const char* packName) {
  if (!name || !packName) return;
  if (SoundEntry* sound = Find(name, packName)) S().mixer.Stop(sound->voice);
}

void SoundSystem::Release(const char* name, const char* packName) {
  if (!name || !packName) return;
  auto& sounds = S().sounds;
  for (auto it = sounds.begin(); it != sounds.end(); ++it) {
    if ((*it)->name == name && (*it)->packName == packName) {
      std::unique_ptr<SoundEntry> sound = std::move(*it);
      sounds.erase(it);
      Unload(std::move(sound));
      return;
    }
  }
}

void SoundSystem::ReleaseAll() {
  auto& sounds = S().sounds;
  while (!sounds.empty()) {
    std::unique_ptr<SoundEntry> sound = std::move(sounds.front());
    sounds.erase(sounds.begin());
    Unload(std::move(sound));
  }
}

void SoundSystem::Shutdown() {
  ReleaseAll();
  State& s = S();
  if (s.device) {
    s.device->Close();
    s.device = nullptr;
  }
  s.mixer.SetDevice(nullptr);
}

bool SoundSystem::HasDevice() { return S().device != nullptr; }

int SoundSystem::LoadedCount() { return static_cast<int>(S().sounds.size()); }

const SoundEntry* SoundSystem::Loaded(int i) {
  auto& sounds = S().sounds;
  if (i < 0 || static_cast<size_t>(i) >= sounds.size()) return nullptr;
  return sounds[static_cast<size_t>(i)].get();
}

int SoundSystem::VoiceCount() { return S().mixer.VoiceCount(); }

bool SoundSystem::IsPlaying(const SoundEntry* sound) { return sound && S().mixer.IsPlaying(sound->voice); }

uint32_t SoundSystem::Position(const SoundEntry* sound) { return sound ? S().mixer.Position(sound->voice) : 0; }
