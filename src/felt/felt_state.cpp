/*
 * Derives progress from the group list alone: four pieces in two groups give one join made of
 * three needed.
 */
#include "felt/felt_state.h"

namespace felt {

int32_t JoinsNeeded(const State& s) {
  int32_t pieces = 0;
  for (const Group& g : s.groups) pieces += static_cast<int32_t>(g.pieces.size());
  return pieces > 0 ? pieces - 1 : 0;
}

int32_t JoinsMade(const State& s) {
  const int32_t needed = JoinsNeeded(s);
  return s.groups.empty() ? 0 : needed + 1 - static_cast<int32_t>(s.groups.size());
}

}  // namespace felt
