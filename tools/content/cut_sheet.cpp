/*
 * Renders one generated cut as a PNG for viewing. It paints a gradient at full size, darkens
 * alternate pieces and all outlines through the piece masks, then averages blocks of pixels down
 * to the output size. An empty cut or a shrink below 1 returns false before anything is written.
 */
#include "cut_sheet.h"

#include <vector>

#include "photos/indexed_image.h"
#include "puzzle/cut_generator.h"

namespace content {

bool WriteCutSheet(const std::string& path, int width, int height, int pieces, uint64_t seed, int shrink) {
  const cutgen::GeneratedCut cut = cutgen::GenerateCut(width, height, pieces, seed);
  if (cut.pieces.empty() || shrink < 1) return false;
  // Full size first: a gradient, a checker of tints so neighbours tell apart, outlines dark.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>(60 + 180 * x / width);
      p[1] = static_cast<uint8_t>(90 + 140 * y / height);
      p[2] = static_cast<uint8_t>(220 - 120 * x / width);
    }
  for (size_t id = 0; id < cut.pieces.size(); ++id) {
    const cutgen::CutPiece& piece = cut.pieces[id];
    // Column plus row, odd or even, gives the checker: with 4 columns piece 4 is tinted (0 + 1)
    // and piece 5 is not (1 + 1).
    const bool tint = (id % cut.cols + id / cut.cols) % 2 != 0;
    for (int r = 0; r < piece.height; ++r)
      for (int c = 0; c < piece.width; ++c) {
        const uint8_t m = piece.mask[static_cast<size_t>(r) * piece.width + c];
        // A piece's box also covers pixels of its neighbours, which must stay untouched.
        if (m == cutgen::kCutOutside) continue;
        uint8_t* p = &rgb[(static_cast<size_t>(piece.y + r) * width + piece.x + c) * 3];
        if (m == cutgen::kCutOutline) {
          p[0] = p[1] = p[2] = 25;
        } else if (tint) {
          for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] * 3 / 4);
        }
      }
  }
  // Division drops the remainder, so each block lies wholly inside the source: 1000 wide at shrink
  // 3 gives 333, and the last column is unused.
  imaging::RgbaImage out(width / shrink, height / shrink);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int k = 0; k < 3; ++k) {
        int sum = 0;
        for (int dy = 0; dy < shrink; ++dy)
          for (int dx = 0; dx < shrink; ++dx)
            sum += rgb[(static_cast<size_t>(y * shrink + dy) * width + x * shrink + dx) * 3 + k];
        out.At(x, y)[k] = static_cast<uint8_t>(sum / (shrink * shrink));
        out.At(x, y)[3] = 255;
      }
  return imaging::WritePng(path, out);
}

}  // namespace content
