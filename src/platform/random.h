// The game's random generator: the C library's linear congruential one, with its exact constants,
// since the puzzle's cutting and scattering are defined by the numbers it gives.
#pragma once

#include <cstdint>

// state = state * 214013 + 2531011 (mod 2^32); result (state >> 16) & 0x7FFF, 0..32767. The game
// object owns the game's one and passes it to whatever draws.
class RandomGenerator {
 public:
  void Seed(uint32_t seed) {
    state_ = seed;
    draws_ = 0;
  }
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    ++draws_;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  // How many numbers have been drawn since the last seed (tests count the draws).
  uint64_t DrawCount() const { return draws_; }

 private:
  uint32_t state_ = 1;
  uint64_t draws_ = 0;
};
