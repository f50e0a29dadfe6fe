// The game's random generator: the C library's linear congruential one, with its exact constants,
// since the puzzle's cutting and scattering are defined by the numbers it gives.
#pragma once

#include <cstdint>

// state = state * 214013 + 2531011 (mod 2^32); result (state >> 16) & 0x7FFF, 0..32767.
void SeedRandom(uint32_t seed);
int Random();
// How many numbers have been drawn since the last seed (tests count the draws).
uint64_t RandomDrawCount();
