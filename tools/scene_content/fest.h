// The celebration scene: its pack "fest" (a night sky, fireworks, a banner, a golden star, a
// fanfare and a chime loop, all made by code) and the script every default picture plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "photos/indexed_image.h"

namespace fest {

constexpr const char* kPackName = "fest";
// The picture area every scene entry is laid out in (the scene adds the table offset).
constexpr int kAreaW = 752;
constexpr int kAreaH = 564;

// An entry's picture and where it lies in the picture area.
struct Placed {
  imaging::Layout layout;
  imaging::IndexedImage image;
};

// Art, in scene coordinates.
Placed Sky();
Placed Banner();
Placed GoldBase();  // the full-area picture the star is cut from
// The star's mask entry bytes (tag "bitm" layout) over the base picture named `baseName`.
std::vector<uint8_t> StarMaskEntry(const char* baseName);

struct Burst {
  const char* name;
  int centreX, centreY;
  double r, g, b;  // the sparks' colour
  uint32_t seed;
};
const std::vector<Burst>& Bursts();
// Every frame of one firework: the rocket's climb, then the sparks spreading and fading.
std::vector<Placed> FireworkFrames(const Burst& burst);

// 16-bit mono at content::kSoundRate.
std::vector<int16_t> Fanfare();
// A loop whose end runs straight into its start.
std::vector<int16_t> Chimes();

// The script, with carriage return and line feed ends.
std::string CelebrationScript();

}  // namespace fest
