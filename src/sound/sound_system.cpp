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

// Accepts 1 to 15 characters. The bounded length keeps a 16-byte field without a terminator from
// being read past its end.
bool ValidName(const char* name) { return name && name[0] && strnlen(name, 16) <= 15; }

// Reads the sound entry's samples and converts them to the device's format. False for anything
// that is not a PCM sound we can play, or samples that cannot be read.
bool DecodeSound(Pack& pack, const uint8_t* entry, uint32_t entrySize, int deviceRate, std::vector<int16_t>& frames) {
  // The last field read below starts at byte 26 and takes four, so a shorter entry would be read
  // past its end.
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
  // Both sizes come from the pack, so they are checked before `unpacked` decides an allocation.
  if (unpacked == 0 || unpacked > sound_limits::kMaxSampleBytes) return false;
  if (stored == 0 || stored > sound_limits::kMaxSampleBytes || !pack.BlockFits(offset, unpacked, stored)) return false;
  std::vector<uint8_t> samples(unpacked);
  // A short read fails the whole sound, so a partly filled buffer is never converted.
  if (pack.ReadBlock(offset, samples.data(), unpacked, stored) != unpacked) return false;
  return ConvertPcm(samples.data(), samples.size(), format, deviceRate, frames);
}

}  // namespace

SoundSystem::SoundSystem(PackLibrary* packs) : packs_(packs) {}

// The destructor's body runs before the members go, so Shutdown still has the mixer and the list
// to work with.
SoundSystem::~SoundSystem() { Shutdown(); }

// Both pointers must be non-null, which the callers check first, since they are compared with
// std::string.
SoundEntry* SoundSystem::Find(const char* name, const char* packName) {
  for (auto& s : sounds_)
    if (s->name == name && s->packName == packName) return s.get();
  return nullptr;
}

SoundEntry* SoundSystem::Load(const char* name, const char* packName, int level) {
  if (!ValidName(name) || !packName || !packs_) return nullptr;
  Pack* pack = packs_->GetPack(packName);
  if (!pack) return nullptr;
  // Returning before GetEntry keeps the pack's use count at one per loaded sound, however often it
  // is played. The level is ignored on this path; the play methods apply it.
  if (SoundEntry* loaded = Find(name, packName)) return loaded;

  uint32_t tag = 0;
  uint32_t entrySize = 0;
  const uint8_t* entry = pack->GetEntry(name, tag, &entrySize);
  if (!entry) return nullptr;
  std::vector<int16_t> frames;
  // Samples are converted to the device's rate, so nothing loads without a device. The failure
  // path gives back the use GetEntry took.
  if (!device_ || !DecodeSound(*pack, entry, entrySize, device_->SampleRate(), frames)) {
    pack->ReleaseEntry(name);
    return nullptr;
  }
  auto sound = std::make_unique<SoundEntry>();
  sound->name = name;
  sound->packName = packName;
  sound->level = level;
  sound->voice = mixer_.AddVoice(std::move(frames));
  mixer_.SetVolume(sound->voice, VolumeFromLevel(level));
  SoundEntry* result = sound.get();
  // The entry has its own allocation, so pointers handed out earlier survive this insertion.
  sounds_.insert(sounds_.begin(), std::move(sound));
  return result;
}

// Ends a sound already unlinked from the list: stops and frees its voice, lets go of its entry.
void SoundSystem::Unload(std::unique_ptr<SoundEntry> sound) {
  // The voice pointer is dead after RemoveVoice, which is why the entry has to be out of the list
  // already.
  mixer_.Stop(sound->voice);
  mixer_.RemoveVoice(sound->voice);
  if (packs_)
    if (Pack* pack = packs_->GetPack(sound->packName.c_str())) pack->ReleaseEntry(sound->name.c_str());
}

void SoundSystem::Init(AudioDevice* device) {
  // Loaded samples are at the old device's rate, so they are dropped before another device is
  // opened.
  Shutdown();
  if (!device) return;
  // The callback may run before SetDevice gives the mixer a lock; that is harmless because
  // Shutdown has left no voices to mix.
  if (!device->Open(&Mixer::Callback, &mixer_) || device->SampleRate() <= 0) {
    device->Close();
    return;
  }
  mixer_.SetDevice(device);
  device_ = device;
}

SoundEntry* SoundSystem::PlayLooped(const char* name, const char* packName, int level) {
  SoundEntry* sound = Load(name, packName, level);
  if (!sound) return nullptr;
  // Load may return a sound loaded earlier at another level, so the level and volume are set again
  // on each play.
  sound->level = level;
  mixer_.SetVolume(sound->voice, VolumeFromLevel(level));
  mixer_.PlayLooped(sound->voice);
  return sound;
}

SoundEntry* SoundSystem::PlayOnce(const char* name, const char* packName, int level) {
  SoundEntry* sound = Load(name, packName, level);
  if (!sound) return nullptr;
  sound->level = level;
  mixer_.SetVolume(sound->voice, VolumeFromLevel(level));
  // There is one voice per sound, so playing it again while it is heard restarts it and does not
  // overlap it.
  mixer_.PlayOnce(sound->voice);
  return sound;
}

void SoundSystem::Stop(const char* name, const char* packName) {
  if (!name || !packName) return;
  // The sound stays loaded with its position, so PlayLooped can carry on from there.
  if (SoundEntry* sound = Find(name, packName)) mixer_.Stop(sound->voice);
}

void SoundSystem::Release(const char* name, const char* packName) {
  if (!name || !packName) return;
  for (auto it = sounds_.begin(); it != sounds_.end(); ++it) {
    if ((*it)->name == name && (*it)->packName == packName) {
      // Moved out before the erase, which would otherwise destroy the entry and leave its voice in
      // the mixer. Load never adds the same pair twice, so the first match is the only one.
      std::unique_ptr<SoundEntry> sound = std::move(*it);
      sounds_.erase(it);
      Unload(std::move(sound));
      return;
    }
  }
}

void SoundSystem::ReleaseAll() {
  while (!sounds_.empty()) {
    std::unique_ptr<SoundEntry> sound = std::move(sounds_.front());
    sounds_.erase(sounds_.begin());
    Unload(std::move(sound));
  }
}

void SoundSystem::Shutdown() {
  // Sounds go first, while the mixer still has the device's lock to hold off the callback. Only
  // then is the device closed and the mixer's pointer cleared. A second call finds nothing to do.
  ReleaseAll();
  if (device_) {
    device_->Close();
    device_ = nullptr;
  }
  mixer_.SetDevice(nullptr);
}

// An index holds only until the next load or release, as both shift the list.
const SoundEntry* SoundSystem::Loaded(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= sounds_.size()) return nullptr;
  return sounds_[static_cast<size_t>(i)].get();
}

// The entry must still be loaded: releasing it frees both the entry and its voice.
bool SoundSystem::IsPlaying(const SoundEntry* sound) const { return sound && mixer_.IsPlaying(sound->voice); }

uint32_t SoundSystem::Position(const SoundEntry* sound) const { return sound ? mixer_.Position(sound->voice) : 0; }
