// Small helpers the menu screens share: hit tests, drawing an image that may be missing, the
// cursor, the hot areas of the options, and the way back from a dialog.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "res/picture.h"
#include "ui/screen.h"

class Display;
class FontCache;
struct FontRequest;

namespace ui {
// True when (x, y) lies on an opaque pixel of the image.
inline bool Over(Picture* p, int x, int y) { return p && p->HitTest(x, y) != nullptr; }

void Draw(Display& display, Picture* p);

inline void ShowCursor(const Services& s, Cursor c) { s.host.SetCursor(c); }

// Inclusive bounds, as the hot areas of the option boxes and limit fields are given.
inline bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}
// Leaves a dialog: back to the main menu while the table is empty (its images stay loaded, its
// buttons at rest), else out of the menus to the puzzle.
void ReturnFromDialog(const Services& s);

// A frame of the table with `draw` over it, ending with the flip: while nothing in `key` changes,
// the frame kept last in the menu layer is put back (only what was drawn over it since) instead.
void DrawOverTable(const Services& s, LayerKey key, const std::function<void()>& draw);

// Writes a piece count where the options and information screens show it, right-aligned in three
// characters; 0 (a cut the options do not offer) shows as "?".
void WritePieceCount(Display& display, int pieces);
// A count in three characters, right-aligned, in the options' black.
void WriteCount(Display& display, int x, int y, int32_t value);

// `text` as it fits in `width` pixels of `font` (null: the interface font): whole, or cut between
// two characters with an ellipsis after it. Text that is no valid UTF-8 is Windows-1251 to the
// rasterizer, and gets that code page's ellipsis.
std::string FitText(FontCache& fonts, std::string_view text, int width, const FontRequest* font = nullptr);

// A new puzzle of the picture, made with the next puzzle's options (with `cut` instead of theirs,
// when given). The table keeps a copy: the options screen changes only the puzzles after it.
// True when the puzzle lies on the table.
bool BuildNewPuzzle(PuzzleTable& table, const PuzzleSettings& next, const char* picture, const char* pack,
                    const char* cut = nullptr);
// With the large table chosen, asks the large table's starter for a puzzle of the picture. False
// when the classic table is to cut it: the classic table chosen, no starter, or one that refused.
bool StartOnLargeTable(const Services& s, const char* picture, const char* pack);
}  // namespace ui
