// The celebration's script, at 15 ticks a second: the fanfare and the sky at once, fireworks in
// two rounds, the star appearing and twinkling, the banner, and the chimes looping from the end of
// the fanfare until the player goes back to the menu. Commands nearer the top draw on top.
#include <initializer_list>

#include "fest.h"

namespace fest {

namespace {
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}
}  // namespace

std::string CelebrationScript() {
  return Lines({
      "arc0 fest 0",
      "wave fanfare 1", "0",
      "wavc chimes 1", "40",
      "gla0 banner 1", "18",
      "bitm star 5", "8 60 63 90 93",
      // Each burst runs 36 frames and is hidden when they are over; an animation plays its frames
      // once, so the second round needs commands of its own.
      "ani0 burst1 2", "4 40",
      "ani0 burst2 2", "16 52",
      "ani0 burst3 2", "30 66",
      "ani0 burst4 2", "44 80",
      "ani0 burst5 2", "58 94",
      "ani0 burst1 2", "72 108",
      "ani0 burst3 2", "86 122",
      "ani0 burst2 2", "100 136",
      "ani0 burst5 2", "114 150",
      "ani0 burst4 2", "128 164",
      "fon0 sky 1", "0",
  });
}

// The same night, music and fireworks; the finished picture in its frame stands where the star
// would, the plaque under it. The game draws the picture just above the sky.
std::string DefaultCelebrationScript() {
  return Lines({
      "arc0 fest 0",
      "wave fanfare 1", "0",
      "wavc chimes 1", "40",
      "gla0 banner 1", "18",
      "ani0 burst1 2", "4 40",
      "ani0 burst2 2", "16 52",
      "ani0 burst3 2", "30 66",
      "ani0 burst4 2", "44 80",
      "ani0 burst5 2", "58 94",
      "ani0 burst1 2", "72 108",
      "ani0 burst3 2", "86 122",
      "ani0 burst2 2", "100 136",
      "ani0 burst5 2", "114 150",
      "ani0 burst4 2", "128 164",
      "gla0 plaque 1", "30",
      "gla0 frame 1", "8",
      "fon0 sky 1", "0",
  });
}

}  // namespace fest
