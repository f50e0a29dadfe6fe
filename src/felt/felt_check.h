// The checks a state must pass before the table takes it: against its own cut, made again from
// the state's numbers.
#pragma once

#include "felt/felt_state.h"
#include "puzzle/cut_generator.h"

namespace felt {

// Felt coordinates stay within this of zero, so that sums of them never overflow.
constexpr int32_t kMaxCoordinate = 1 << 20;
constexpr size_t kMaxTrayName = 63;

// Every piece of the cut in exactly one group, ascending; each group one connected part of the
// cut; turns 0..3; trays at most kMaxTrays with sane boxes and names, and every group's tray one
// of them; the felt, the place and every origin within range; the grid the cut's.
bool CheckState(const State& state, const cutgen::GeneratedCut& cut);

}  // namespace felt
