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
// The default celebration's gilded frame round the picture window and the plaque under it that
// the game writes the time taken on.
Placed PictureFrame();
Placed Plaque();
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

// The scripts, with carriage return and line feed ends: the celebration of a default picture, and
// the default celebration the game plays for any picture without a scene of its own (stored in the
// pack as kDefaultScript; the game adds the picture in kPictureWindow and the time on the plaque).
std::string CelebrationScript();
std::string DefaultCelebrationScript();
constexpr const char* kDefaultScript = "celebrate";
constexpr const char* kDefaultScriptTag = "scn0";
struct Window {
  int x, y, w, h;
};
constexpr Window kPictureWindow{188, 124, 376, 282};  // half the picture, in scene coordinates

}  // namespace fest
