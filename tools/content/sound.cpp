// Synthesis of "w_slip" and the sound-entry layout.
#include "sound.h"

#include <cmath>

#include "pack/bytes.h"

namespace content {
std::vector<int16_t> SynthesizeSnap() {
  const double kPi = 3.14159265358979323846;
  const int n = kSoundRate * 110 / 1000;
  std::vector<int16_t> out(n);
  uint32_t noise = 0x1234567u;
  double lowpass = 0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kSoundRate;
    double attack = std::min(1.0, t / 0.0008);
    // The knock: two wood-like modes, the higher one dying first.
    double knock = 0.55 * std::sin(2 * kPi * 1850 * t) * std::exp(-t / 0.011) +
                   0.30 * std::sin(2 * kPi * 3120 * t + 0.7) * std::exp(-t / 0.006);
    // The thump of the piece settling, a falling low tone.
    double thump = 0.35 * std::sin(2 * kPi * (210 - 500 * t) * t) * std::exp(-t / 0.025);
    // A breath of filtered noise at the very start for the contact.
    noise = noise * 1664525u + 1013904223u;
    double white = static_cast<double>(static_cast<int32_t>(noise)) / 2147483648.0;
    lowpass += 0.35 * (white - lowpass);
    double click = 0.25 * lowpass * std::exp(-t / 0.003);
    double s = attack * (knock + thump + click);
    // Fade the tail to silence so the buffer ends without a click of its own.
    double tail = std::min(1.0, (n - 1 - i) / (kSoundRate * 0.01));
    int v = static_cast<int>(std::lround(s * tail * 0.8 * 32767));
    out[i] = static_cast<int16_t>(std::max(-32767, std::min(32767, v)));
  }
  return out;
}

std::vector<uint8_t> SoundEntryBytes(int channels, int rate, int bits, uint32_t sampleOffset, uint32_t sampleBytes,
                                     uint32_t storedBytes) {
  std::vector<uint8_t> out;
  int blockAlign = channels * bits / 8;
  Append16(out, 1);  // PCM
  Append16(out, static_cast<uint32_t>(channels));
  Append32(out, static_cast<uint32_t>(rate));
  Append32(out, static_cast<uint32_t>(rate * blockAlign));
  Append16(out, static_cast<uint32_t>(blockAlign));
  Append16(out, static_cast<uint32_t>(bits));
  Append16(out, 0);
  Append32(out, sampleOffset);
  Append32(out, sampleBytes);
  Append32(out, storedBytes);
  return out;
}

std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) {
    out.push_back(static_cast<uint8_t>(s));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return out;
}

}  // namespace content
