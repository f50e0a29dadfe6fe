// The celebration's sounds: a short brass fanfare over timpani, played once, and a music-box waltz
// that loops without a seam (every note's tail is folded back into the loop's start).
#include <algorithm>
#include <cmath>

#include "fest.h"
#include "sound.h"

namespace fest {

namespace {

constexpr double kRate = content::kSoundRate;
constexpr double kPi = 3.14159265358979323846;

double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A brass note: harmonics that brighten as the note swells, a short attack, vibrato once it
// holds, and a quick release after `length` seconds.
void Brass(std::vector<double>& out, double start, double length, int note, double level) {
  const double hz = MidiHz(note);
  const double release = 0.12;
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t count = static_cast<size_t>((length + release) * kRate);
  double phase = 0;
  for (size_t n = 0; n < count && first + n < out.size(); ++n) {
    const double t = n / kRate;
    double env = t < 0.035 ? t / 0.035 : 1.0 - 0.15 * std::min(1.0, (t - 0.035) / 0.4);
    if (t > length) env *= std::max(0.0, 1 - (t - length) / release);
    const double vibrato = t > 0.18 ? 0.004 * std::sin(2 * kPi * 5.5 * t) : 0.0;
    phase += 2 * kPi * hz * (1 + vibrato) / kRate;
    double v = 0;
    for (int k = 1; k <= 9; ++k) v += std::sin(k * phase) * std::pow(env, 0.25 * k) / std::pow(k, 1.05);
    out[first + n] += level * env * v;
  }
}

// A kettle drum: a low tone that sags in pitch under a soft thud of noise.
void Timpani(std::vector<double>& out, double start, double level) {
  const size_t first = static_cast<size_t>(start * kRate);
  uint32_t noise = 0x7153A11u;
  double phase = 0, low = 0;
  for (size_t n = 0; n < static_cast<size_t>(1.2 * kRate) && first + n < out.size(); ++n) {
    const double t = n / kRate;
    const double hz = 98 + 16 * std::exp(-t / 0.05);
    phase += 2 * kPi * hz / kRate;
    noise = noise * 1664525u + 1013904223u;
    low += 0.08 * (((noise >> 9) / 8388608.0 - 1.0) - low);
    out[first + n] += level * (std::sin(phase) * std::exp(-t / 0.4) + 0.8 * low * std::exp(-t / 0.04));
  }
}

// A music-box tine: partials slightly out of harmony, the higher ones dying first. Written
// modulo the loop's length, so a tail that runs past the end sounds again at the start.
void Tine(std::vector<double>& loop, double start, int note, double level) {
  struct Partial {
    double ratio, amp, decay;
  };
  static constexpr Partial kPartials[] = {{1, 1.0, 0.9}, {2, 0.42, 0.5}, {3.01, 0.2, 0.28}, {4.16, 0.1, 0.18}, {5.43, 0.05, 0.1}};
  const double hz = MidiHz(note);
  const size_t first = static_cast<size_t>(start * kRate);
  for (size_t n = 0; n < static_cast<size_t>(2.5 * kRate); ++n) {
    const double t = n / kRate;
    const double attack = std::min(1.0, t / 0.004);
    double v = 0;
    for (const Partial& p : kPartials) v += p.amp * std::exp(-t / p.decay) * std::sin(2 * kPi * hz * p.ratio * t);
    loop[(first + n) % loop.size()] += level * attack * v;
  }
}

std::vector<int16_t> ToSamples(const std::vector<double>& wave, double peak) {
  double top = 1e-9;
  for (double v : wave) top = std::max(top, std::fabs(v));
  std::vector<int16_t> out(wave.size());
  for (size_t i = 0; i < wave.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(wave[i] / top * peak, -1.0, 1.0) * 32767));
  return out;
}

}  // namespace

std::vector<int16_t> Fanfare() {
  std::vector<double> w(static_cast<size_t>(2.9 * kRate), 0.0);
  // G4 C5 E5 rising to G5, a turn on E5, then the held C major chord.
  struct Note {
    double at, length;
    int note;
  };
  const Note tune[] = {{0.00, 0.12, 67}, {0.15, 0.12, 72}, {0.30, 0.12, 76}, {0.45, 0.38, 79},
                       {0.88, 0.13, 76}, {1.05, 1.30, 79}};
  for (const Note& n : tune) Brass(w, n.at, n.length, n.note, 1.0);
  for (int note : {72, 76}) Brass(w, 1.05, 1.30, note, 0.55);
  Brass(w, 1.05, 1.30, 60, 0.45);
  Timpani(w, 0.45, 0.9);
  Timpani(w, 1.05, 1.2);
  // Fade the last moments to silence.
  const size_t fade = static_cast<size_t>(0.25 * kRate);
  for (size_t i = 0; i < fade; ++i) w[w.size() - 1 - i] *= static_cast<double>(i) / fade;
  return ToSamples(w, 0.75);
}

std::vector<int16_t> Chimes() {
  constexpr double kStep = 0.3;
  // C, A minor, F, G: four bars of four notes, each bar over its bass note.
  const int melody[16] = {72, 76, 79, 76, 69, 72, 76, 72, 65, 69, 72, 69, 67, 71, 74, 71};
  const int bass[4] = {48, 45, 41, 43};
  std::vector<double> loop(static_cast<size_t>(16 * kStep * kRate), 0.0);
  for (int i = 0; i < 16; ++i) Tine(loop, i * kStep, melody[i], i % 4 == 0 ? 1.0 : 0.75);
  for (int bar = 0; bar < 4; ++bar) Tine(loop, bar * 4 * kStep, bass[bar], 0.6);
  return ToSamples(loop, 0.3);
}

}  // namespace fest
