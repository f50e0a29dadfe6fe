// The game's random generator; see random.h.
#include "platform/random.h"

namespace {
uint32_t g_state = 1;
uint64_t g_draws = 0;
}  // namespace

void SeedRandom(uint32_t seed) {
  g_state = seed;
  g_draws = 0;
}

int Random() {
  g_state = g_state * 214013u + 2531011u;
  ++g_draws;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

uint64_t RandomDrawCount() { return g_draws; }
