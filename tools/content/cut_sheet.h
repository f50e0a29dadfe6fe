// A look at one cut the large table makes in the game: its outlines over a gradient, scaled down.
#pragma once

#include <cstdint>
#include <string>

namespace content {

// Cuts a width x height gradient into about `pieces` pieces and writes it as a PNG shrunk by
// `shrink` (averaging shrink x shrink pixels), every other piece tinted and each outline dark.
bool WriteCutSheet(const std::string& path, int width, int height, int pieces, uint64_t seed, int shrink);

}  // namespace content
