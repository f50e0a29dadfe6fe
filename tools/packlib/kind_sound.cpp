// Manifest kind "sound": a RIFF WAVE file as a sound entry, its 18-byte PCM wave format followed
// by the triple of the sample block, which is stored after it like any other block.
#include <cstring>
#include <fstream>

#include "pack/bytes.h"
#include "packlib/entry_bytes.h"
#include "packlib/manifest.h"
#include "pack/pack.h"
#include "sound/mixer.h"

namespace {
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format of an extensible header that means plain PCM, after its first two bytes.
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Device rates go up to this; the game converts every sound to the device's rate and frame cap.
constexpr uint64_t kHighestDeviceRate = 48000;

struct Wave {
  PcmFormat format;
  const uint8_t* samples = nullptr;
  size_t sampleBytes = 0;
};

// The "fmt " chunk: PCM, or an extensible header whose sub-format is PCM.
bool ReadFormat(const uint8_t* p, uint32_t size, PcmFormat& f, std::string& error) {
  if (size < 16) {
    error = "fmt chunk too short";
    return false;
  }
  f.formatTag = ReadLe16(p);
  f.channels = ReadLe16(p + 2);
  f.samplesPerSecond = ReadLe32(p + 4);
  f.blockAlign = ReadLe16(p + 12);
  f.bitsPerSample = ReadLe16(p + 14);
  if (f.formatTag == kFormatExtensible && size >= 40 && ReadLe16(p + 24) == kFormatPcm &&
      std::memcmp(p + 26, kPcmGuidTail, sizeof kPcmGuidTail) == 0 && ReadLe16(p + 18) == f.bitsPerSample)
    f.formatTag = kFormatPcm;
  if (f.formatTag != kFormatPcm) {
    error = "format " + std::to_string(f.formatTag) + " is not PCM; only PCM sounds can be played";
    return false;
  }
  return true;
}

// Walks the chunks of a RIFF WAVE file; every size is checked against what the file holds.
bool ParseWave(const std::vector<uint8_t>& file, Wave& wave, std::string& error) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return false;
  }
  bool haveFormat = false, haveData = false;
  size_t at = 12;
  while (file.size() - at >= 8) {
    const uint8_t* chunk = file.data() + at;
    const uint32_t size = ReadLe32(chunk + 4);
    if (size > file.size() - at - 8) {
      error = "chunk " + std::string(reinterpret_cast<const char*>(chunk), 4) + " runs past the end of the file";
      return false;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!ReadFormat(chunk + 8, size, wave.format, error)) return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      wave.samples = chunk + 8;
      wave.sampleBytes = size;
      haveData = true;
    }
    at += 8 + static_cast<size_t>(size) + (size & 1);  // chunks are padded to an even size
    if (at > file.size()) break;
  }
  if (!haveFormat || !haveData) {
    error = haveFormat ? "no data chunk" : "no fmt chunk";
    return false;
  }
  return true;
}

// The limits the game's sound system puts on a format, each with its own message.
bool CheckPlayable(const Wave& wave, std::string& error) {
  const PcmFormat& f = wave.format;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16)
    error = std::to_string(f.bitsPerSample) + " bits per sample; only 8 or 16 bit sounds can be played";
  else if (f.channels != 1 && f.channels != 2)
    error = std::to_string(f.channels) + " channels; only mono or stereo sounds can be played";
  else if (f.blockAlign != f.channels * f.bitsPerSample / 8)
    error = "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
            " channels of " + std::to_string(f.bitsPerSample) + " bits";
  else if (f.samplesPerSecond < sound_limits::kMinRate || f.samplesPerSecond > sound_limits::kMaxRate)
    error = "rate " + std::to_string(f.samplesPerSecond) + " Hz is outside " + std::to_string(sound_limits::kMinRate) +
            " to " + std::to_string(sound_limits::kMaxRate) + " Hz";
  else if (wave.sampleBytes < f.blockAlign)
    error = "no samples";
  else if (wave.sampleBytes > sound_limits::kMaxSampleBytes ||
           wave.sampleBytes / f.blockAlign * kHighestDeviceRate / f.samplesPerSecond > sound_limits::kMaxDeviceFrames)
    error = "sound too long for the game";
  else if (!IsPlayablePcm(f))
    error = "not a sound the game can play";
  else
    return true;
  return false;
}

bool AddSound(const ManifestItem& item, PackWriter& writer, std::string& error) {
  uint32_t tag = MakeTag("wave");
  std::string path;
  if (!item.OnlyKeys({"file", "tag"}, error) || (item.Has("tag") && !item.Tag("tag", tag, error)) ||
      !item.File("file", path, error))
    return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  const std::streamoff length = in.tellg();
  if (length < 0 || static_cast<uint64_t>(length) > pack_limits::kMaxEntrySize) {
    error = path + ": file too large for a sound";
    return false;
  }
  std::vector<uint8_t> file(static_cast<size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(file.data()), length)) {
    error = "cannot read " + path;
    return false;
  }
  Wave wave;
  if (!ParseWave(file, wave, error) || !CheckPlayable(wave, error)) {
    error = path + ": " + error;
    return false;
  }
  const PcmFormat& f = wave.format;
  // A trailing partial frame could never be played.
  const size_t bytes = wave.sampleBytes / f.blockAlign * f.blockAlign;
  std::vector<uint8_t> entry;
  Append16(entry, kFormatPcm);
  Append16(entry, f.channels);
  Append32(entry, f.samplesPerSecond);
  Append32(entry, f.samplesPerSecond * f.blockAlign);
  Append16(entry, f.blockAlign);
  Append16(entry, f.bitsPerSample);
  Append16(entry, 0);  // no extra format bytes
  if (!AppendBlock(writer, std::span<const uint8_t>(wave.samples, bytes), entry, error)) return false;
  return AddItemEntry(item, writer, tag, entry, error);
}
}  // namespace

extern const ManifestKind kManifestKind_sound = {"sound", AddSound, "sound NAME file=SOUND.wav [tag=wave]"};
