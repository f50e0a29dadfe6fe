// Drawing the table from a const reference: the loose groups, the tray with its groups over them,
// the whole picture while it is shown and the active group on top, and the held selection. The table is
// drawn in two parts that are cached apart: the layer (everything under the whole picture) and
// the top (the rest).
#pragma once

#include <cstdint>

#include "gfx/pixel_layout.h"

class Display;
class Piece;
struct DrawTarget;
class PieceTray;
class PuzzleTable;

// Every member of the group, lead first, with colour 0 transparent.
void DrawGroup(const DrawTarget& to, const Piece& group, const uint16_t* palette);
// The body, the frame bands, the corner squares, then the groups with position 0 on top.
void DrawTray(const DrawTarget& to, const PieceTray& tray, const uint16_t* palette, const PixelLayout& layout);
// The loose groups from the last to 1, then the tray with its groups over them.
void DrawTableLayer(const PuzzleTable& table, Display& display);
// The whole picture while it is shown, then the active group.
void DrawTableTop(const PuzzleTable& table, Display& display);
// The held selection: its frame, its tint and its groups from the last to the first; while a
// rectangle is being drawn (`banding`), only its frame.
void DrawSelection(const PuzzleTable& table, bool banding, Display& display);
