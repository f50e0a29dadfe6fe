// Every image of the resource set, drawn at the place its screen expects it.
#pragma once

#include <string>
#include <vector>

#include "draw.h"

namespace content {

enum class ArtKind {
  Opaque,  // "fon0": every pixel drawn
  Glass,   // "gla0": colour 0 transparent
  Button,  // "ani0": frame 0 normal, frame 1 highlighted
};

struct ArtEntry {
  std::string name;
  ArtKind kind;
  imaging::Layout layout;
  std::vector<RgbaImage> frames;  // one, or two for a button
};

// All entries of the resource set, in the order of the game's table.
std::vector<ArtEntry> DrawInterface();

// The window icon: a puzzle piece on the theme's colours, `size` pixels square.
RgbaImage DrawIcon(int size);

}  // namespace content
