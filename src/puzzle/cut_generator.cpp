// Tab-and-blank cuts in fixed point: every inner edge is one polyline that both of its pieces scan,
// and each pixel goes by its centre to the polygon on its right, so neighbours share every boundary
// to the last pixel. The cut checks itself from its spans (each row tiled exactly once, each piece
// one region) and draws again in the rare case it fails.
#include "puzzle/cut_generator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace cutgen {

namespace {

constexpr int64_t kSub = 256;  // sub-pixel units per pixel
constexpr int64_t kF = 4096;   // the tab's shape numbers: kF is the whole edge or the cell's short side
constexpr int kAttempts = 4;   // tries with tabs before the cut falls back to plain edges

struct P {
  int64_t x, y;
};

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }
int64_t RoundDiv(int64_t a, int64_t b) { return FloorDiv(2 * a + b, 2 * b); }

// An inner edge's frame: along runs with the edge (lF in kF of its length, oF in kF of the cell's
// short side), across runs to the side the tab stands out to (wF in kF of the cell's short side).
struct EdgeFrame {
  P p, d;
  int64_t length, side, sign;
  P At(int64_t lF, int64_t oF, int64_t wF) const {
    const int64_t den = length * kF;
    const int64_t along = lF * length + oF * side, across = sign * wF * side;
    return {p.x + RoundDiv(d.x * along - d.y * across, den), p.y + RoundDiv(d.y * along + d.x * across, den)};
  }
};

void AppendCubic(std::vector<P>& out, P a, P b, P c, P d, int steps) {
  const int64_t n3 = static_cast<int64_t>(steps) * steps * steps;
  for (int k = 1; k <= steps; ++k) {
    const int64_t t = k, u = steps - k;
    const int64_t wa = u * u * u, wb = 3 * u * u * t, wc = 3 * u * t * t, wd = t * t * t;
    out.push_back({RoundDiv(wa * a.x + wb * b.x + wc * c.x + wd * d.x, n3),
                   RoundDiv(wa * a.y + wb * b.y + wc * c.y + wd * d.y, n3)});
  }
}

// One knob between the ends of the edge's straight lead-ins: shoulders with a slight bow, an
// undercut neck, a round head that may lean and tilt, all drawn afresh for every edge. The head
// stays at least 0.29 of the edge from its ends and under 0.3 of the cell deep, so the tabs of two
// edges that meet at a corner keep a gap of several pixels even on the smallest cells.
void AppendTabEdge(std::vector<P>& out, const EdgeFrame& f, P from, P to, CutRandom& rng, int steps) {
  const int m = rng.Between(1884, 2212);  // centre: 0.46..0.54 of the edge
  const int neck = rng.Between(300, 400);  // neck half width
  const int neck2 = neck + rng.Between(-40, 40);
  const int neckH = rng.Between(330, 480);  // neck height
  const int neckH2 = neckH + rng.Between(-60, 60);
  const int under = rng.Between(240, 400);  // how far the shoulder reaches under the neck
  const int under2 = rng.Between(240, 400);
  const int dip = rng.Between(200, 420), dip2 = rng.Between(200, 420);
  const int head = rng.Between(680, 860), head2 = rng.Between(680, 860);  // head half widths
  const int depth = rng.Between(1100, 1330);
  const int depth2 = depth + rng.Between(-80, 80);  // a slight tilt of the head
  const int lean = rng.Between(-100, 100);
  const int bow = rng.Between(-150, 150), bow2 = rng.Between(-150, 150);
  const int shoulder = rng.Between(740, 1150), shoulder2 = rng.Between(2946, 3356);

  const P c1 = f.At(shoulder, 0, bow), c2 = f.At(m, -neck + under, -dip);
  const P n1 = f.At(m, -neck, neckH);
  const P h1 = f.At(m, -head + lean, depth), h2 = f.At(m, head2 + lean, depth2);
  const P n2 = f.At(m, neck2, neckH2);
  const P c7 = f.At(m, neck2 - under2, -dip2), c8 = f.At(shoulder2, 0, bow2);
  AppendCubic(out, from, c1, c2, n1, steps);
  AppendCubic(out, n1, h1, h2, n2, steps + steps / 2);
  AppendCubic(out, n2, c7, c8, to, steps);
  out.back() = to;
}

struct Span {
  int row, a, b;  // pixels a..b-1 of the row
};

struct Edges {
  std::vector<P> points;
  std::vector<uint32_t> start;  // edge e runs over points[start[e]] .. points[start[e + 1] - 1]
};

class Cutter {
 public:
  Cutter(int width, int height, int cols, int rows) : W(width), H(height), C(cols), R(rows) {}

  bool Cut(CutRandom& rng, bool tabs, GeneratedCut& out) {
    MakeEdges(rng, tabs);
    out.width = W, out.height = H, out.cols = C, out.rows = R;
    out.pieces.assign(static_cast<size_t>(C) * R, CutPiece{});
    all.clear();
    for (int j = 0; j < R; ++j)
      for (int i = 0; i < C; ++i)
        if (!MakePiece(i, j, out.pieces[static_cast<size_t>(j) * C + i])) return false;
    if (!RowsTiled()) return false;
    Link(out);
    return true;
  }

 private:
  size_t HEdge(int i, int j) const { return static_cast<size_t>(j) * C + i; }  // corner (i,j) to (i+1,j)
  size_t VEdge(int i, int j) const { return static_cast<size_t>(C) * (R + 1) + static_cast<size_t>(j) * (C + 1) + i; }

  int64_t GridX(int i) const { return i * static_cast<int64_t>(W) * kSub / C; }
  int64_t GridY(int j) const { return j * static_cast<int64_t>(H) * kSub / R; }

  void MakeEdges(CutRandom& rng, bool tabs) {
    const int64_t cellW = static_cast<int64_t>(W) * kSub / C, cellH = static_cast<int64_t>(H) * kSub / R;
    const int64_t side = std::min(cellW, cellH);
    const int steps = static_cast<int>(std::clamp<int64_t>(side / kSub / 4, 6, 32));
    // Corners, moved by up to 5% of the cell; those on the border slide along it only.
    std::vector<P> corner(static_cast<size_t>(C + 1) * (R + 1));
    const int jx = static_cast<int>(cellW / 20), jy = static_cast<int>(cellH / 20);
    for (int j = 0; j <= R; ++j)
      for (int i = 0; i <= C; ++i) {
        P& c = corner[static_cast<size_t>(j) * (C + 1) + i];
        c = {GridX(i), GridY(j)};
        if (i > 0 && i < C) c.x += rng.Between(-jx, jx);
        if (j > 0 && j < R) c.y += rng.Between(-jy, jy);
      }
    auto at = [&](int i, int j) { return corner[static_cast<size_t>(j) * (C + 1) + i]; };
    edges.points.clear();
    edges.start.clear();
    // Inner edges leave their corners along the grid for a few pixels, so that the four pieces at
    // a corner meet as four square quadrants: a sharper wedge could end in a pixel that touches
    // its piece only diagonally.
    const int64_t lead = std::max<int64_t>(side * 8 / 100, 3 * kSub);
    auto add = [&](P p, P q, int64_t length, bool inner, bool across) {
      edges.start.push_back(static_cast<uint32_t>(edges.points.size()));
      edges.points.push_back(p);
      if (inner) {
        const P from = across ? P{p.x + lead, p.y} : P{p.x, p.y + lead};
        const P to = across ? P{q.x - lead, q.y} : P{q.x, q.y - lead};
        edges.points.push_back(from);
        if (tabs) {
          const bool flip = rng.Coin();
          AppendTabEdge(edges.points, EdgeFrame{p, {q.x - p.x, q.y - p.y}, length, side, flip ? -1 : 1}, from, to,
                        rng, steps);
        } else {
          edges.points.push_back(to);
        }
      }
      edges.points.push_back(q);
    };
    for (int j = 0; j <= R; ++j)
      for (int i = 0; i < C; ++i) add(at(i, j), at(i + 1, j), cellW, j > 0 && j < R, true);
    for (int j = 0; j < R; ++j)
      for (int i = 0; i <= C; ++i) add(at(i, j), at(i, j + 1), cellH, i > 0 && i < C, false);
    edges.start.push_back(static_cast<uint32_t>(edges.points.size()));
  }

  // Where the edge crosses the centres of the pixel rows: (row << 32 | first column right of it).
  void Crossings(size_t e) {
    for (uint32_t k = edges.start[e]; k + 1 < edges.start[e + 1]; ++k) {
      P a = edges.points[k], b = edges.points[k + 1];
      if (a.y == b.y) continue;
      if (b.y < a.y) std::swap(a, b);  // the same sum from both pieces, whichever way they run
      const int64_t r0 = std::max<int64_t>(0, CeilDiv(a.y - kSub / 2, kSub));
      const int64_t r1 = std::min<int64_t>(H, CeilDiv(b.y - kSub / 2, kSub));
      const int64_t den = b.y - a.y, dx = b.x - a.x;
      for (int64_t r = r0; r < r1; ++r) {
        const int64_t yc = r * kSub + kSub / 2;
        int64_t col = CeilDiv((a.x - kSub / 2) * den + (yc - a.y) * dx, kSub * den);
        col = std::clamp<int64_t>(col, 0, W);
        keys.push_back(static_cast<uint64_t>(r) << 32 | static_cast<uint64_t>(col));
      }
    }
  }

  bool MakePiece(int i, int j, CutPiece& piece) {
    keys.clear();
    for (size_t e : {HEdge(i, j), VEdge(i + 1, j), HEdge(i, j + 1), VEdge(i, j)}) Crossings(e);
    std::sort(keys.begin(), keys.end());
    spans.clear();
    for (size_t k = 0; k + 1 < keys.size();) {
      const int row = static_cast<int>(keys[k] >> 32);
      if (static_cast<int>(keys[k + 1] >> 32) != row) return false;  // an odd row: the outline is broken
      const int a = static_cast<int>(keys[k] & 0xFFFFFFFFu), b = static_cast<int>(keys[k + 1] & 0xFFFFFFFFu);
      if (a < b) spans.push_back({row, a, b});
      k += 2;
      if (k + 1 == keys.size()) return false;
    }
    if (spans.empty() || !OneRegion()) return false;
    int x0 = W, x1 = 0;
    for (const Span& s : spans) x0 = std::min(x0, s.a), x1 = std::max(x1, s.b);
    const int y0 = spans.front().row, y1 = spans.back().row + 1;
    piece.x = x0, piece.y = y0, piece.width = x1 - x0, piece.height = y1 - y0;
    // The reference point is the cell's centre, which no tab reaches.
    piece.refX = static_cast<int>((2 * i + 1) * static_cast<int64_t>(W) / (2 * C)) - x0;
    piece.refY = static_cast<int>((2 * j + 1) * static_cast<int64_t>(H) / (2 * R)) - y0;
    Mask(piece);
    if (piece.refX < 0 || piece.refY < 0 || piece.refX >= piece.width || piece.refY >= piece.height ||
        piece.mask[static_cast<size_t>(piece.refY) * piece.width + piece.refX] != kCutInside)
      return false;
    all.insert(all.end(), spans.begin(), spans.end());
    return true;
  }

  // The spans are 4-connected when they overlap column-wise on neighbouring rows.
  bool OneRegion() {
    parent.resize(spans.size());
    std::iota(parent.begin(), parent.end(), 0u);
    auto find = [&](uint32_t v) {
      while (parent[v] != v) v = parent[v] = parent[parent[v]];
      return v;
    };
    size_t rowStart = 0, prevStart = 0, prevEnd = 0;
    while (rowStart < spans.size()) {
      size_t rowEnd = rowStart;
      while (rowEnd < spans.size() && spans[rowEnd].row == spans[rowStart].row) ++rowEnd;
      if (rowStart > 0 && spans[prevStart].row + 1 != spans[rowStart].row) return false;  // a row missing
      for (size_t p = prevStart, q = rowStart; rowStart > 0 && p < prevEnd && q < rowEnd;) {
        if (std::max(spans[p].a, spans[q].a) < std::min(spans[p].b, spans[q].b))
          parent[find(static_cast<uint32_t>(p))] = find(static_cast<uint32_t>(q));
        if (spans[p].b < spans[q].b) ++p; else ++q;
      }
      prevStart = rowStart, prevEnd = rowEnd, rowStart = rowEnd;
    }
    uint32_t roots = 0;
    for (uint32_t v = 0; v < parent.size(); ++v) roots += find(v) == v;
    return roots == 1;
  }

  // Inside where every 4-neighbour is inside too, outline where one is not (the picture's own edge
  // included, so a border piece never merges into the table).
  void Mask(CutPiece& piece) {
    const int w = piece.width, h = piece.height, pw = w + 2;
    fill.assign(static_cast<size_t>(pw) * (h + 2), 0);
    for (const Span& s : spans)
      std::memset(&fill[static_cast<size_t>(s.row - piece.y + 1) * pw + (s.a - piece.x + 1)], 0xFF,
                  static_cast<size_t>(s.b - s.a));
    piece.mask.resize(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r) {
      const uint8_t* up = &fill[static_cast<size_t>(r) * pw + 1];
      const uint8_t* mid = up + pw;
      const uint8_t* down = mid + pw;
      uint8_t* o = &piece.mask[static_cast<size_t>(r) * w];
      for (int x = 0; x < w; ++x) {
        const uint8_t around = up[x] & down[x] & mid[x - 1] & mid[x + 1];
        o[x] = mid[x] & static_cast<uint8_t>(around | kCutOutline);
      }
    }
  }

  // Every row of the picture covered by the pieces' spans once, end to end.
  bool RowsTiled() {
    std::vector<uint32_t> first(static_cast<size_t>(H) + 1, 0);
    for (const Span& s : all) ++first[static_cast<size_t>(s.row) + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    byRow.resize(all.size());
    for (const Span& s : all) byRow[next[static_cast<size_t>(s.row)]++] = s;
    for (int r = 0; r < H; ++r) {
      Span* b = byRow.data() + first[r];
      Span* e = byRow.data() + first[static_cast<size_t>(r) + 1];
      std::sort(b, e, [](const Span& x, const Span& y) { return x.a < y.a; });
      int at = 0;
      for (Span* s = b; s != e; ++s) {
        if (s->a != at) return false;
        at = s->b;
      }
      if (at != W) return false;
    }
    return true;
  }

  void Link(GeneratedCut& out) const {
    const int di[4] = {0, 1, 0, -1}, dj[4] = {-1, 0, 1, 0};
    for (int j = 0; j < R; ++j)
      for (int i = 0; i < C; ++i) {
        CutPiece& piece = out.pieces[static_cast<size_t>(j) * C + i];
        for (int k = 0; k < 4; ++k) {
          const int ni = i + di[k], nj = j + dj[k];
          if (ni < 0 || nj < 0 || ni >= C || nj >= R) continue;
          const int n = nj * C + ni;
          const CutPiece& other = out.pieces[static_cast<size_t>(n)];
          piece.sides[k] = {n, (other.x + other.refX) - (piece.x + piece.refX),
                            (other.y + other.refY) - (piece.y + piece.refY)};
        }
      }
  }

  const int W, H, C, R;
  Edges edges;
  std::vector<uint64_t> keys;
  std::vector<Span> spans, all, byRow;
  std::vector<uint32_t> parent;
  std::vector<uint8_t> fill;
};

}  // namespace

bool ChooseCutGrid(int width, int height, int pieceCount, int& cols, int& rows) {
  cols = rows = 0;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || pieceCount < 1 || pieceCount > kMaxPieces)
    return false;
  // cost = (4 |cr - n| m + (M - m) n) / (4 n m), where piece aspect = M / m, a = W r, b = H c.
  __int128 bestNum = -1, bestDen = 1;
  const int n = pieceCount;
  for (int r = 1; r <= 2 * n; ++r)
    for (int c = 1; c * r <= 2 * n; ++c) {
      if (width / c < kMinCellSide || height / r < kMinCellSide) continue;
      const int64_t a = static_cast<int64_t>(width) * r, b = static_cast<int64_t>(height) * c;
      const int64_t lo = std::min(a, b), hi = std::max(a, b);
      if (2 * hi > 3 * lo) continue;  // pieces longer than 3:2 are no longer jigsaw pieces
      const int64_t off = std::abs(static_cast<int64_t>(c) * r - n);
      const __int128 num = static_cast<__int128>(4 * off) * lo + static_cast<__int128>(hi - lo) * n;
      const __int128 den = static_cast<__int128>(4 * n) * lo;
      if (bestNum < 0 || num * bestDen < bestNum * den) bestNum = num, bestDen = den, cols = c, rows = r;
    }
  return bestNum >= 0;
}

GeneratedCut GenerateCut(int width, int height, int pieceCount, uint64_t seed) {
  GeneratedCut cut;
  int cols = 0, rows = 0;
  if (pieceCount < kMinPieces || !ChooseCutGrid(width, height, pieceCount, cols, rows)) return cut;
  // A picture too small for the count gets no cut rather than one far from what was asked.
  if (std::abs(cols * rows - pieceCount) * 10 > pieceCount) return cut;
  CutRandom rng(seed);
  Cutter cutter(width, height, cols, rows);
  // A later try goes on with the same generator, so the result still depends on the seed alone.
  for (int attempt = 0; attempt <= kAttempts; ++attempt)
    if (cutter.Cut(rng, attempt < kAttempts, cut)) return cut;
  return GeneratedCut{};
}

size_t CutMemory(const GeneratedCut& cut) {
  size_t bytes = sizeof cut + cut.pieces.capacity() * sizeof(CutPiece);
  for (const CutPiece& p : cut.pieces) bytes += p.mask.capacity();
  return bytes;
}

}  // namespace cutgen
