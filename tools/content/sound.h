// The snap sound: 16-bit mono PCM made by code, and the layout of a sound entry.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

constexpr int kSoundRate = 22050;

// A short wooden click: a knock of two damped resonances over a soft thump.
std::vector<int16_t> SynthesizeSnap();

// The 30-byte sound entry: the 18-byte PCM wave format, then where its sample block lies.
std::vector<uint8_t> SoundEntryBytes(int channels, int rate, int bits, uint32_t sampleOffset, uint32_t sampleBytes,
                                     uint32_t storedBytes);

// Little-endian bytes of the samples.
std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples);

}  // namespace content
