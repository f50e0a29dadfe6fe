/*
 * Turns one puzzle piece into a ready-to-blend sprite with a blurred shadow, and blends both onto
 * a canvas. Building checks the piece, finds its joined neighbours, samples the masked picture by
 * one of three methods chosen by scale, turns the result, and last derives row spans and shadow
 * from the turned pixels. Sampling uses a grid fixed to the picture's origin, so pieces built
 * separately line up. The outline is drawn where a piece meets the felt, not along joined sides.
 * Drawing needs the sprite alone, without the cut or the picture.
 */
#include "canvas/piece_sprite.h"

#include <algorithm>
#include <utility>

#include "canvas/canvas.h"
#include "canvas/felt_look.h"

namespace {

using cutgen::CutPiece;

// Whether the outline pixel (x, y) of piece `self` meets the felt: one of its 4-neighbours lies
// outside the piece and outside every joined neighbour (or outside the picture).
struct LooseTest {
  const cutgen::GeneratedCut& cut;
  const CutPiece& self;
  const CutPiece* joined[8];
  int joinedCount = 0;

  bool Covers(const CutPiece& p, int x, int y) const {
    if (x < p.x || y < p.y || x >= p.x + p.width || y >= p.y + p.height) return false;
    return p.mask[static_cast<size_t>(y - p.y) * static_cast<size_t>(p.width) + static_cast<size_t>(x - p.x)] !=
           cutgen::kCutOutside;
  }
  bool Loose(int x, int y) const {
    if (joinedCount == 0) return true;
    static constexpr int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nx = x + dx[k], ny = y + dy[k];
      if (Covers(self, nx, ny)) continue;
      // Asked before the joined pieces, so the picture's border is outlined even on a piece joined
      // on its other sides.
      if (nx < 0 || ny < 0 || nx >= cut.width || ny >= cut.height) return true;
      bool held = false;
      for (int j = 0; j < joinedCount && !held; ++j) held = Covers(*joined[j], nx, ny);
      if (!held) return true;
    }
    return false;
  }
};

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Division truncates, so no channel exceeds a; the blend in DrawPieceSprite relies on this to add
// without carrying into the next channel.
uint32_t Premultiplied(uint32_t rgb, uint32_t a) {
  if (a >= 255) return 0xFF000000u | rgb;
  const uint32_t r = ((rgb >> 16) & 255) * a / 255, g = ((rgb >> 8) & 255) * a / 255, b = (rgb & 255) * a / 255;
  return a << 24 | r << 16 | g << 8 | b;
}

// Below this scale a piece is a few pixels wide, and an outline would hide it.
constexpr int32_t kMinOutlinedScale = 96;

// A source row or column's share of the sprite's cells: `a` into cell `at` and `b` into the next.
struct Tap {
  int32_t at;
  uint32_t a, b;
};

// The taps of `count` source pixels from `from`, at `scale` (1024ths), against the sprite's first
// cell `first`. Boundaries are rounded to 256ths of an output pixel, so that a cell's weights add up.
std::vector<Tap> Taps(int from, int count, int64_t first, int32_t scale) {
  // Scale may be 1024 at most, as a pixel wider than one cell could touch three. At scale 600,
  // pixel 1 runs from 150 to 300 in 256ths of a cell: 106 go to cell 0 and 44 to cell 1. Pixel 2
  // starts at the same rounded 300, so nothing is lost or counted twice.
  std::vector<Tap> t(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    const int64_t s0 = (int64_t{from + k} * scale + 2) >> 2, s1 = (int64_t{from + k + 1} * scale + 2) >> 2;
    const int64_t cell = s0 >> 8, edge = (cell + 1) << 8;
    t[static_cast<size_t>(k)] = s1 <= edge ? Tap{static_cast<int32_t>(cell - first), static_cast<uint32_t>(s1 - s0), 0}
                                           : Tap{static_cast<int32_t>(cell - first), static_cast<uint32_t>(edge - s0),
                                                 static_cast<uint32_t>(s1 - edge)};
  }
  return t;
}

// Adds one source row's column sums (`line`: red, green, blue and cover, 16 bits each; `looseLine`,
// when any pixel of the row faces no neighbour of the group) into the sprite rows its tap reaches.
void AddRow(const Tap& t, const std::vector<uint64_t>& line, const std::vector<uint32_t>* looseLine, int c0, int c1,
            int w, int h, std::vector<uint32_t>& acc, std::vector<uint32_t>& looseAcc) {
  const int end = std::min(c1, w);
  for (const auto& [row, weight] : {std::pair{t.at, t.a}, std::pair{t.at + 1, t.b}}) {
    if (row < 0 || row >= h || weight == 0) continue;
    uint32_t* o = acc.data() + static_cast<size_t>(row) * static_cast<size_t>(w) * 4;
    for (int c = c0; c < end; ++c) {
      // Red is the lowest lane, then green, blue and cover. A lane of at most 255 * 256 times a
      // row weight of up to 256 stays within 255 * 65536, well inside 32 bits.
      const uint64_t v = line[static_cast<size_t>(c)];
      uint32_t* q = o + static_cast<size_t>(c) * 4;
      q[0] += static_cast<uint32_t>(v & 0xFFFF) * weight;
      q[1] += static_cast<uint32_t>((v >> 16) & 0xFFFF) * weight;
      q[2] += static_cast<uint32_t>((v >> 32) & 0xFFFF) * weight;
      q[3] += static_cast<uint32_t>(v >> 48) * weight;
    }
    if (looseLine) {
      uint32_t* lo = looseAcc.data() + static_cast<size_t>(row) * static_cast<size_t>(w);
      for (int c = c0; c < end; ++c) lo[c] += (*looseLine)[static_cast<size_t>(c)] * weight;
    }
  }
}

// From the weighted sums (in 65536ths) to premultiplied pixels.
void Finish(const std::vector<uint32_t>& acc, const std::vector<uint32_t>& looseAcc, size_t n, bool outlined,
            std::vector<uint32_t>& out) {
  out.assign(n, 0);
  for (size_t k = 0; k < n; ++k) {
    const uint32_t* a = acc.data() + k * 4;
    const uint32_t cover = a[3];
    // Nothing of the piece is here: the cell stays transparent, and the division by cover below
    // never sees zero.
    if (cover == 0) continue;
    const uint32_t alpha = std::min<uint32_t>(255, (cover + (1u << 15)) >> 16);
    // Any loose share, however small, makes the whole cell outline. Below the outlined scale such
    // cells fall through to the opaque branch, so a tiny piece keeps its colours and gets hard
    // edges.
    if (looseAcc[k] != 0 && outlined) {
      // A side on the felt: the outline, as much as the piece covers.
      out[k] = Premultiplied(feltlook::kOutline & 0xFFFFFF, alpha);
      continue;
    }
    // Inside, or where the rest of the pixel is a joined neighbour: opaque, so that no seam shows.
    uint32_t rr, gg, bb;
    if (cover == 255u << 16) {
      rr = (a[0] + (1u << 15)) >> 16, gg = (a[1] + (1u << 15)) >> 16, bb = (a[2] + (1u << 15)) >> 16;
    } else {
      // Divides the colour by the cover to make up for the missing part. Half covered with red
      // 100, the cover is 255 * 32768 and the sum 100 * 32768; inverse is then 1 << 17 and the
      // result 100. No sum exceeds its cover, so the product fits 64 bits.
      const uint64_t inverse = (uint64_t{255} << 32) / cover;  // one division for the three channels
      rr = static_cast<uint32_t>((a[0] * inverse + (1ull << 31)) >> 32);
      gg = static_cast<uint32_t>((a[1] * inverse + (1ull << 31)) >> 32);
      bb = static_cast<uint32_t>((a[2] * inverse + (1ull << 31)) >> 32);
    }
    out[k] = 0xFF000000u | std::min(rr, 255u) << 16 | std::min(gg, 255u) << 8 | std::min(bb, 255u);
  }
}

// Below 1:1: every output pixel is the mean of the picture pixels its footprint covers, weighted
// by the area covered, in 256ths along each axis. Along a row the four sums (red, green, blue,
// cover) share one 64-bit word, 16 bits each: a column's weights add up to 256 at most.
void SampleArea(const PictureView& pic, const CutPiece& p, const LooseTest& loose, int32_t scale, int64_t i0,
                int64_t j0, int w, int h, std::vector<uint32_t>& out) {
  const std::vector<Tap> cols = Taps(p.x, p.width, i0, scale), rows = Taps(p.y, p.height, j0, scale);
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<uint32_t> acc(n * 4, 0);  // red, green, blue, cover, weighted by 65536ths
  std::vector<uint32_t> looseAcc(n, 0);
  // One spare cell, because a tap in the last column still names the cell after it, though with a
  // share of zero.
  std::vector<uint64_t> line(static_cast<size_t>(w) + 1);
  std::vector<uint32_t> looseLine(static_cast<size_t>(w) + 1);
  const bool anyJoin = loose.joinedCount > 0;
  for (int r = 0; r < p.height; ++r) {
    const uint8_t* m = p.mask.data() + static_cast<size_t>(r) * static_cast<size_t>(p.width);
    int first = 0, last = p.width;
    while (first < last && m[first] == cutgen::kCutOutside) ++first;
    while (last > first && m[last - 1] == cutgen::kCutOutside) --last;
    if (first == last) continue;
    const int c0 = cols[static_cast<size_t>(first)].at, c1 = cols[static_cast<size_t>(last - 1)].at + 2;
    // Only the cells this row reaches are cleared. Others may hold an earlier row's sums, which
    // does no harm as AddRow reads from c0 up to c1 only.
    std::fill(line.begin() + c0, line.begin() + std::min(c1, w + 1), 0);
    bool anyLoose = false;
    const uint32_t* src = pic.pixels + static_cast<size_t>(p.y + r) * static_cast<size_t>(pic.width) + p.x;
    // The sum of the current column is kept in a register and stored when the column ends.
    uint64_t sum = 0;
    int32_t at = cols[static_cast<size_t>(first)].at;
    for (int c = first; c < last; ++c) {
      const Tap& t = cols[static_cast<size_t>(c)];
      // Cells never go backwards along a row, so a new one means the current sum is complete.
      if (t.at != at) {
        line[static_cast<size_t>(at)] += sum;
        sum = 0;
        at = t.at;
      }
      const uint8_t mv = m[c];
      uint64_t v = 0;
      if (mv != cutgen::kCutOutside) {
        const uint32_t px = src[c];
        // A held pixel counts 255 in the cover lane, while a pixel outside leaves all four at
        // zero. One multiplication by the weight then scales every lane, with no carry between
        // them.
        v = uint64_t{(px >> 16) & 255} | uint64_t{(px >> 8) & 255} << 16 | uint64_t{px & 255} << 32 | uint64_t{255} << 48;
      }
      sum += v * t.a;
      // The pixel straddles two cells: its first share closes the current one and its second opens
      // the next, where the following pixel also starts, so the store above does not fire again.
      if (t.b) {
        line[static_cast<size_t>(at)] += sum;
        sum = v * t.b;
        at = t.at + 1;
      }
      if (mv == cutgen::kCutOutline && (!anyJoin || loose.Loose(p.x + c, p.y + r))) {
        if (!anyLoose) std::fill(looseLine.begin() + c0, looseLine.begin() + std::min(c1, w + 1), 0);
        anyLoose = true;
        looseLine[static_cast<size_t>(t.at)] += t.a;
        looseLine[static_cast<size_t>(t.at) + 1] += t.b;
      }
    }
    line[static_cast<size_t>(at)] += sum;
    AddRow(rows[static_cast<size_t>(r)], line, anyLoose ? &looseLine : nullptr, c0, c1, w, h, acc, looseAcc);
  }
  Finish(acc, looseAcc, n, scale >= kMinOutlinedScale, out);
}

// Far below 1:1: the same from the picture reduced by `level` (2 or 4), each reduced pixel
// weighted by the share of it the piece covers, and on the felt's side wherever one of its
// pixels is.
void SampleReduced(const uint32_t* reduced, int level, int shift, const PictureView& pic, const CutPiece& p,
                   const LooseTest& loose, int32_t scale, int64_t i0, int64_t j0, int w, int h,
                   std::vector<uint32_t>& out) {
  // Rounded up as in ReducePicture; a reduced picture with another row width would be read askew.
  const int rw = (pic.width + level - 1) >> shift;
  const int vx0 = p.x >> shift, vx1 = (p.x + p.width + level - 1) >> shift;
  const int vy0 = p.y >> shift, vy1 = (p.y + p.height + level - 1) >> shift;
  // The taps run over reduced pixels, each `level` picture pixels wide. At scale 200 and level 4
  // one counts as 800; the caller picks the level so that this stays within the 1024 that Taps can
  // take.
  const int32_t vscale = scale << shift;
  const std::vector<Tap> cols = Taps(vx0, vx1 - vx0, i0, vscale), rows = Taps(vy0, vy1 - vy0, j0, vscale);
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<uint32_t> acc(n * 4, 0);
  std::vector<uint32_t> looseAcc(n, 0);
  std::vector<uint64_t> line(static_cast<size_t>(w) + 1);
  std::vector<uint32_t> looseLine(static_cast<size_t>(w) + 1);
  const int vw = vx1 - vx0;
  std::vector<uint8_t> count(static_cast<size_t>(vw)), edge(static_cast<size_t>(vw));
  const bool anyJoin = loose.joinedCount > 0;
  // A shift that divides by level * level: 2 for 4 pixels, 4 for 16.
  const int area = shift * 2;
  for (int vy = vy0; vy < vy1; ++vy) {
    // How many pixels of each reduced pixel the piece holds, and whether one of them is on the felt.
    std::fill(count.begin(), count.end(), 0);
    std::fill(edge.begin(), edge.end(), 0);
    // Reduced pixels on the rim reach outside the piece, where the mask has no rows.
    const int y0 = std::max(vy << shift, p.y), y1 = std::min((vy + 1) << shift, p.y + p.height);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* m = p.mask.data() + static_cast<size_t>(y - p.y) * static_cast<size_t>(p.width);
      for (int v = 0; v < vw; ++v) {
        const int x0 = std::max((vx0 + v) << shift, p.x) - p.x, x1 = std::min((vx0 + v + 1) << shift, p.x + p.width) - p.x;
        int held = 0;
        bool outline = false;
        for (int x = x0; x < x1; ++x) {
          held += m[x] != cutgen::kCutOutside;
          outline |= m[x] == cutgen::kCutOutline;
        }
        count[static_cast<size_t>(v)] = static_cast<uint8_t>(count[static_cast<size_t>(v)] + held);
        if (!outline || edge[static_cast<size_t>(v)]) continue;
        for (int x = x0; x < x1 && !edge[static_cast<size_t>(v)]; ++x)
          if (m[x] == cutgen::kCutOutline && (!anyJoin || loose.Loose(p.x + x, y))) edge[static_cast<size_t>(v)] = 1;
      }
    }
    int first = 0, last = vw;
    while (first < last && count[static_cast<size_t>(first)] == 0) ++first;
    while (last > first && count[static_cast<size_t>(last - 1)] == 0) --last;
    if (first == last) continue;
    const int c0 = cols[static_cast<size_t>(first)].at, c1 = std::min(cols[static_cast<size_t>(last - 1)].at + 2, w + 1);
    std::fill(line.begin() + c0, line.begin() + c1, 0);
    std::fill(looseLine.begin() + c0, looseLine.begin() + c1, 0);
    bool anyLoose = false;
    // These colours are means over the whole reduced pixel, including picture pixels the piece
    // does not hold; only the weight k follows the mask.
    const uint32_t* src = reduced + static_cast<size_t>(vy) * static_cast<size_t>(rw) + vx0;
    for (int c = first; c < last; ++c) {
      const uint32_t k = count[static_cast<size_t>(c)];
      if (k == 0) continue;
      const uint32_t px = src[c];
      // With 8 of 16 pixels held, red 200 enters as 100 and the cover as 127. Colour is cut by the
      // same share as the cover, so Finish can divide it out again.
      const uint64_t v = uint64_t{(((px >> 16) & 255) * k) >> area} | uint64_t{(((px >> 8) & 255) * k) >> area} << 16 |
                         uint64_t{((px & 255) * k) >> area} << 32 | uint64_t{(255 * k) >> area} << 48;
      const Tap& t = cols[static_cast<size_t>(c)];
      line[static_cast<size_t>(t.at)] += v * t.a;
      line[static_cast<size_t>(t.at) + 1] += v * t.b;
      if (edge[static_cast<size_t>(c)]) {
        anyLoose = true;
        looseLine[static_cast<size_t>(t.at)] += t.a;
        looseLine[static_cast<size_t>(t.at) + 1] += t.b;
      }
    }
    AddRow(rows[static_cast<size_t>(vy - vy0)], line, anyLoose ? &looseLine : nullptr, c0, c1, w, h, acc, looseAcc);
  }
  Finish(acc, looseAcc, n, scale >= kMinOutlinedScale, out);
}

// At 1:1 and above: each output pixel takes the picture pixel under its centre.
void SampleNearest(const PictureView& pic, const CutPiece& p, const LooseTest& loose, int32_t scale, int64_t i0,
                   int64_t j0, int w, int h, std::vector<uint32_t>& out) {
  auto source = [&](int64_t i) { return FloorDiv((2 * i + 1) * 1024, 2 * int64_t{scale}); };
  std::vector<int32_t> cols(static_cast<size_t>(w));
  // Kept relative to the piece's box and possibly outside it, as the sprite's cells are rounded
  // outwards; the loop below leaves those transparent.
  for (int c = 0; c < w; ++c) cols[static_cast<size_t>(c)] = static_cast<int32_t>(source(i0 + c) - p.x);
  out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int r = 0; r < h; ++r) {
    const int64_t sy = source(j0 + r) - p.y;
    if (sy < 0 || sy >= p.height) continue;
    const uint8_t* m = p.mask.data() + static_cast<size_t>(sy) * static_cast<size_t>(p.width);
    const uint32_t* src = pic.pixels + static_cast<size_t>(p.y + sy) * static_cast<size_t>(pic.width) + p.x;
    uint32_t* o = out.data() + static_cast<size_t>(r) * static_cast<size_t>(w);
    for (int c = 0; c < w; ++c) {
      const int32_t sx = cols[static_cast<size_t>(c)];
      if (sx < 0 || sx >= p.width || m[sx] == cutgen::kCutOutside) continue;
      // Cells are all or nothing here: an outline pixel on the felt's side gives the outline
      // colour to every cell it fills, and one held by joined pieces shows the picture.
      const bool edge = m[sx] == cutgen::kCutOutline && loose.Loose(p.x + sx, p.y + static_cast<int>(sy));
      o[c] = edge ? feltlook::kOutline : (0xFF000000u | src[sx]);
    }
  }
}

// A box blur of `radius` along rows, then along columns with running column sums, row by row.
void Blur(std::vector<int>& v, int w, int h, int radius) {
  const int span = 2 * radius + 1;
  // Rounded up so that a flat area keeps its value. With span 7 it is 9363, and 1785 * 9363 >> 16
  // gives 255; rounded down, 9362 would give 254.
  const int inverse = (65536 + span - 1) / span;  // sum / span for sums up to 255 * span
  std::vector<int> line(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    int* row = v.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    int sum = 0;
    // Loads all but the last value of the first window; x = 0 adds that one. Values past the ends
    // count as zero while the divisor stays the full span, so the result fades at the borders.
    for (int k = 0; k < radius && k < w; ++k) sum += row[k];
    for (int x = 0; x < w; ++x) {
      if (x + radius < w) sum += row[x + radius];
      if (x - radius - 1 >= 0) sum -= row[x - radius - 1];
      // Written aside, because the sum still has to subtract unblurred values of this row.
      line[static_cast<size_t>(x)] = (sum * inverse) >> 16;
    }
    std::copy(line.begin(), line.end(), row);
  }
  // The same running window, held for all columns at once so that memory is read in row order. A
  // second buffer is needed, as rows already passed are subtracted later.
  std::vector<int> column(static_cast<size_t>(w), 0), out(v.size());
  auto rowAt = [&](int y) { return v.data() + static_cast<size_t>(y) * static_cast<size_t>(w); };
  for (int k = 0; k < radius && k < h; ++k)
    for (int x = 0; x < w; ++x) column[static_cast<size_t>(x)] += rowAt(k)[x];
  for (int y = 0; y < h; ++y) {
    if (y + radius < h) {
      const int* add = rowAt(y + radius);
      for (int x = 0; x < w; ++x) column[static_cast<size_t>(x)] += add[x];
    }
    if (y - radius - 1 >= 0) {
      const int* drop = rowAt(y - radius - 1);
      for (int x = 0; x < w; ++x) column[static_cast<size_t>(x)] -= drop[x];
    }
    int* o = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) o[x] = (column[static_cast<size_t>(x)] * inverse) >> 16;
  }
  v.swap(out);
}

template <typename T, typename Clear>
std::vector<PieceSprite::Span> Spans(const std::vector<T>& v, int w, int h, Clear clear) {
  // A span runs from the first to just past the last cell that is not clear, and may have clear
  // cells inside. An empty row gets w for both ends, which draws nothing.
  std::vector<PieceSprite::Span> spans(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const T* row = v.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    int a = 0, b = w;
    while (a < b && clear(row[a])) ++a;
    while (b > a && clear(row[b - 1])) --b;
    spans[static_cast<size_t>(y)] = {a, b};
  }
  return spans;
}

void MakeShadow(PieceSprite& s) {
  using namespace feltlook;
  // Each of the two blurs spreads by the radius, so this margin keeps the fade from being cut off
  // at any side.
  const int grow = 2 * kShadowRadius;
  const int w = s.w + kShadowDx + 2 * grow, h = s.h + kShadowDy + 2 * grow;
  std::vector<int> v(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  // The sprite's alpha is set in by the margin plus the shadow's offset; shadowX and shadowY take
  // off the margin alone, so the offset remains.
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      v[static_cast<size_t>(y + grow + kShadowDy) * static_cast<size_t>(w) + static_cast<size_t>(x + grow + kShadowDx)] =
          static_cast<int>(s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.w) + static_cast<size_t>(x)] >> 24);
  Blur(v, w, h, kShadowRadius);
  Blur(v, w, h, kShadowRadius);
  s.shadow.resize(v.size());
  // 255 * 257 is 65535, so full alpha ends up at kShadowStrength itself, rounded to nearest.
  for (size_t k = 0; k < v.size(); ++k) s.shadow[k] = static_cast<uint8_t>((v[k] * (kShadowStrength * 257) + 32768) >> 16);
  s.shadowX = s.x - grow;
  s.shadowY = s.y - grow;
  s.shadowW = w;
  s.shadowH = h;
  s.shadowSpans = Spans(s.shadow, w, h, [](uint8_t d) { return d == 0; });
}

}  // namespace

std::vector<uint32_t> ReducePicture(const PictureView& picture, int shift) {
  const int step = 1 << shift;
  // Rounded up so that the last pixels are not dropped: 10 wide at shift 2 gives 3, the third
  // averaging columns 8 and 9. Each reduced pixel thus has at least one source pixel, and n is
  // never zero when dividing.
  const int w = (picture.width + step - 1) >> shift, h = (picture.height + step - 1) >> shift;
  std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (!picture.pixels) return {};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int sy = y << shift; sy < std::min((y + 1) << shift, picture.height); ++sy)
        for (int sx = x << shift; sx < std::min((x + 1) << shift, picture.width); ++sx) {
          const uint32_t px = picture.pixels[static_cast<size_t>(sy) * static_cast<size_t>(picture.width) + static_cast<size_t>(sx)];
          r += (px >> 16) & 255, g += (px >> 8) & 255, b += px & 255, ++n;
        }
      out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          0xFF000000u | (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
    }
  return out;
}

size_t PieceSprite::Bytes() const {
  return sizeof(PieceSprite) + pixels.capacity() * sizeof(uint32_t) + spans.capacity() * sizeof(Span) +
         shadow.capacity() + shadowSpans.capacity() * sizeof(Span);
}

// Writes nothing to out until every check has passed, so a false return leaves it as it was. It
// changes only locals and out, so calls with separate outs can run side by side.
bool BuildPieceSprite(const PictureView& picture, const cutgen::GeneratedCut& cut, int piece, uint8_t joined,
                      int turn, int32_t scale, PieceSprite& out) {
  if (!picture.pixels || picture.width != cut.width || picture.height != cut.height) return false;
  if (piece < 0 || static_cast<size_t>(piece) >= cut.pieces.size()) return false;
  if (scale < kMinSpriteScale || scale > kMaxSpriteScale) return false;
  const CutPiece& p = cut.pieces[static_cast<size_t>(piece)];
  // The samplers read the picture through the piece's box, so it must lie inside the picture and
  // the mask must fill it exactly.
  if (p.width <= 0 || p.height <= 0 || p.x < 0 || p.y < 0 || p.x + p.width > cut.width ||
      p.y + p.height > cut.height || p.mask.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height))
    return false;

  LooseTest loose{cut, p, {}, 0};
  // Neighbours can be found by number only when the pieces fill the grid row by row. Otherwise
  // none counts as joined and the piece is outlined all round.
  if (cut.cols > 0 && cut.pieces.size() == static_cast<size_t>(cut.cols) * static_cast<size_t>(cut.rows)) {
    const int col = piece % cut.cols, row = piece / cut.cols;
    for (int k = 0; k < 8; ++k) {
      const int c = col + kNeighbourDx[k], r = row + kNeighbourDy[k];
      // A joined bit that points past the grid's edge is ignored; a column of -1 would otherwise
      // wrap to the end of another row.
      if (!(joined >> k & 1) || c < 0 || r < 0 || c >= cut.cols || r >= cut.rows) continue;
      const CutPiece& q = cut.pieces[static_cast<size_t>(r) * static_cast<size_t>(cut.cols) + static_cast<size_t>(c)];
      if (q.mask.size() == static_cast<size_t>(q.width) * static_cast<size_t>(q.height)) loose.joined[loose.joinedCount++] = &q;
    }
  }

  // The output grid is the picture's own, scaled: output column i covers picture columns
  // [i / s, (i + 1) / s), so joined pieces of one group meet without a gap.
  // A reduced picture's pixels may reach past the piece's box: the grid takes them in.
  const int shift = (scale <= 256 && picture.quarter) ? 2 : (scale <= 512 && picture.half) ? 1 : 0;
  const int step = 1 << shift;
  // For x = 10 and width 20 at shift 2, the box widens to 8 up to 32. At scale 200 that is cells 1
  // up to 7, rounded down at the left and up at the right, so w is 6.
  const int64_t bx0 = (p.x >> shift) << shift, bx1 = ((p.x + p.width + step - 1) >> shift) << shift;
  const int64_t by0 = (p.y >> shift) << shift, by1 = ((p.y + p.height + step - 1) >> shift) << shift;
  const int64_t i0 = (bx0 * scale) >> 10, i1 = (bx1 * scale + 1023) >> 10;
  const int64_t j0 = (by0 * scale) >> 10, j1 = (by1 * scale + 1023) >> 10;
  const int w = static_cast<int>(i1 - i0), h = static_cast<int>(j1 - j0);
  std::vector<uint32_t> flat;
  if (shift > 0)
    SampleReduced(shift == 2 ? picture.quarter : picture.half, step, shift, picture, p, loose, scale, i0, j0, w, h, flat);
  else if (scale < 1024)
    SampleArea(picture, p, loose, scale, i0, j0, w, h, flat);
  else
    SampleNearest(picture, p, loose, scale, i0, j0, w, h, flat);

  // Turned about the picture origin: output cell (i, j) goes where felt::TurnPixel sends it.
  const int t = turn & 3;
  // A quarter turn swaps the sides. The outline was settled before this, in the unturned picture,
  // which is why `joined` needs no turning.
  out.w = (t & 1) ? h : w;
  out.h = (t & 1) ? w : h;
  switch (t) {
    // Turn 1 sends cell (i, j) to (-1 - j, i), so rows j0 to j1 - 1 land on columns -j1 to -1 - j0
    // and the left edge is -j1.
    case 1: out.x = static_cast<int32_t>(-j1), out.y = static_cast<int32_t>(i0); break;
    case 2: out.x = static_cast<int32_t>(-i1), out.y = static_cast<int32_t>(-j1); break;
    case 3: out.x = static_cast<int32_t>(j0), out.y = static_cast<int32_t>(-i1); break;
    default: out.x = static_cast<int32_t>(i0), out.y = static_cast<int32_t>(j0); break;
  }
  if (t == 0) {
    out.pixels = std::move(flat);
  } else {
    out.pixels.assign(flat.size(), 0);
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u) {
        int x, y;
        switch (t) {
          case 1: x = h - 1 - v, y = u; break;
          case 2: x = w - 1 - u, y = h - 1 - v; break;
          default: x = v, y = w - 1 - u; break;
        }
        out.pixels[static_cast<size_t>(y) * static_cast<size_t>(out.w) + static_cast<size_t>(x)] =
            flat[static_cast<size_t>(v) * static_cast<size_t>(w) + static_cast<size_t>(u)];
      }
  }
  // Spans and shadow follow the turned pixels, so the shadow falls the same way on screen whatever
  // the turn. MakeShadow reads out's position and size, so they must be set by now.
  out.spans = Spans(out.pixels, out.w, out.h, [](uint32_t p) { return (p >> 24) == 0; });
  MakeShadow(out);
  return true;
}

void DrawPieceSprite(const PieceSprite& s, int64_t ox, int64_t oy, Canvas& canvas, const WindowBox& clip) {
  // Kept inside the canvas too, since the rows and pixels below are written without further bounds
  // checks.
  const WindowBox frame = Intersect(clip, {0, 0, canvas.Width(), canvas.Height()});
  const int64_t left = ox + s.x, top = oy + s.y;
  const int64_t y0 = std::max<int64_t>(top, frame.y), y1 = std::min<int64_t>(top + s.h, frame.Bottom());
  for (int64_t y = y0; y < y1; ++y) {
    const PieceSprite::Span& span = s.spans[static_cast<size_t>(y - top)];
    const int64_t x0 = std::max<int64_t>(left + span.from, frame.x), x1 = std::min<int64_t>(left + span.to, frame.Right());
    if (x0 >= x1) continue;
    const uint32_t* src = s.pixels.data() + static_cast<size_t>(y - top) * static_cast<size_t>(s.w);
    uint32_t* dst = canvas.Row(static_cast<int>(y));
    for (int64_t x = x0; x < x1; ++x) {
      const uint32_t p = src[x - left];
      const uint32_t a = p >> 24;
      if (a == 255) {
        dst[x] = p;
      } else if (a != 0) {
        // Stretches 0..255 to 0..256, so that a shift by 8 can stand in for a division: a = 55
        // gives 201, and a background of 200 keeps 157.
        const uint32_t keep = 255 - a + ((255 - a) >> 7);
        const uint32_t d = dst[x];
        const uint32_t rb = ((d & 0x00FF00FFu) * keep >> 8) & 0x00FF00FFu;
        const uint32_t g = ((d & 0x0000FF00u) * keep >> 8) & 0x0000FF00u;
        // A plain addition suffices: the source is premultiplied and the background's share is at
        // most 255 - a, so no channel passes 255.
        dst[x] = 0xFF000000u | ((p & 0x00FFFFFFu) + rb + g);
      }
    }
  }
}

// Darkens whatever is already on the canvas, so a shadow has to be drawn before the pieces meant
// to lie above it. Overlapping shadows add up: at a depth of 64, a value of 200 goes to 150, then
// to 112.
void DrawPieceShadow(const PieceSprite& s, int64_t ox, int64_t oy, Canvas& canvas, const WindowBox& clip) {
  const WindowBox frame = Intersect(clip, {0, 0, canvas.Width(), canvas.Height()});
  const int64_t left = ox + s.shadowX, top = oy + s.shadowY;
  const int64_t y0 = std::max<int64_t>(top, frame.y), y1 = std::min<int64_t>(top + s.shadowH, frame.Bottom());
  for (int64_t y = y0; y < y1; ++y) {
    const PieceSprite::Span& span = s.shadowSpans[static_cast<size_t>(y - top)];
    const int64_t x0 = std::max<int64_t>(left + span.from, frame.x), x1 = std::min<int64_t>(left + span.to, frame.Right());
    if (x0 >= x1) continue;
    const uint8_t* src = s.shadow.data() + static_cast<size_t>(y - top) * static_cast<size_t>(s.shadowW);
    uint32_t* dst = canvas.Row(static_cast<int>(y));
    for (int64_t x = x0; x < x1; ++x) {
      const uint32_t keep = 256u - src[x - left];
      const uint32_t d = dst[x];
      dst[x] = 0xFF000000u | (((d & 0x00FF00FFu) * keep >> 8) & 0x00FF00FFu) | (((d & 0x0000FF00u) * keep >> 8) & 0x0000FF00u);
    }
  }
}
