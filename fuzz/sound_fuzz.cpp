// libFuzzer target: sound entries as the sound system loads and plays them. The input is entry
// "w", the first of its pack, so that the sample block's offset addresses the input itself. A
// loaded sound is played once and looped while the headless device pulls the mixer.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "pack/pack_library.h"
#include "platform/headless/headless_backend.h"
#include "sound/sound_system.h"

namespace {
fuzz::MemoryFile& File() {
  static fuzz::MemoryFile file;
  return file;
}

HeadlessBackend& Headless() {
  static HeadlessBackend* backend = new HeadlessBackend;
  return *backend;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  File();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Converting to the device's rate costs in proportion to the sound's length: a few seconds
  // reach every path a longer sound would (see fuzz::UnpackedTotal).
  if (size >= 30) {
    const uint32_t rate = ReadLe32(data + 4), align = data[12] | data[13] << 8, bytes = ReadLe32(data + 22);
    if (rate > 0 && align > 0 && uint64_t{bytes} / align * RecordingAudioDevice::kSampleRate / rate > (1u << 16)) return 0;
  }
  File().Set(fuzz::RawPack({{"w", MakeTag("wave"), {data, size}}}));
  PackLibrary library(fuzz::kFolder);
  SoundSystem sounds(&library);
  sounds.Init(Headless().Audio());
  if (!sounds.HasDevice()) __builtin_trap();
  const char* pack = File().Name().c_str();
  RecordingAudioDevice& device = Headless().Recorder();
  if (SoundEntry* sound = sounds.PlayOnce("w", pack, size ? data[0] % 101 : 50)) {
    device.Pull(700);
    if (sounds.PlayLooped("w", pack, 100) != sound) __builtin_trap();
    device.Pull(700);
    sounds.Stop("w", pack);
    device.Pull(10);
  }
  sounds.Release("w", pack);
  if (sounds.LoadedCount() != 0) __builtin_trap();
  device.ClearRecorded();
  return 0;
}
