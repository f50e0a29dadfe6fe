// Classic jigsaw cuts for the 752 x 564 table: a jittered grid whose inner edges carry a knob to one
// side or the other, filled by pixel centres so that neighbours share every boundary exactly. The
// large table cuts in the game instead (puzzle/cut_generator.h).
#include "cuts.h"
#include "pack/bytes.h"
#include "puzzle/cut_generator.h"
#include "puzzle/piece_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace content {

namespace {

struct Pt {
  double x, y;
};

// The game's own cut generator's random numbers, so the cut depends on nothing outside.
class Rng {
 public:
  explicit Rng(uint64_t seed) : random(seed) {}
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(random.Next() >> 11) / 9007199254740992.0);
  }
  bool Coin() { return random.Coin(); }

 private:
  cutgen::CutRandom random;
};

void Cubic(std::vector<Pt>& out, Pt a, Pt b, Pt c, Pt d) {
  constexpr int kSteps = 14;
  for (int i = 1; i <= kSteps; ++i) {
    double t = static_cast<double>(i) / kSteps, u = 1 - t;
    out.push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                   u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
  }
}

// An edge from p to q with a knob of height ~0.3 * size on the side `flip` chooses.
std::vector<Pt> KnobEdge(Pt p, Pt q, double size, bool flip, Rng& rng) {
  double dx = q.x - p.x, dy = q.y - p.y;
  double len = std::sqrt(dx * dx + dy * dy);
  double ux = dx / len, uy = dy / len;
  double nx = -uy * size * (flip ? -1 : 1), ny = ux * size * (flip ? -1 : 1);
  const double t = 0.1, j = 0.04;
  double a = rng.Uniform(-j, j), b = rng.Uniform(-j, j), c = rng.Uniform(-j, j), d = rng.Uniform(-j, j),
         e = rng.Uniform(-j, j);
  auto at = [&](double l, double w) { return Pt{p.x + dx * l + nx * w, p.y + dy * l + ny * w}; };
  std::vector<Pt> out{p};
  Pt p0 = p, p1 = at(0.2, a), p2 = at(0.5 + b + d, -t + c), p3 = at(0.5 - t + b, t + c);
  Pt p4 = at(0.5 - 2 * t + b - d, 3 * t + c), p5 = at(0.5 + 2 * t + b - d, 3 * t + c), p6 = at(0.5 + t + b, t + c);
  Pt p7 = at(0.5 + b + e, -t + c), p8 = at(0.8, e), p9 = q;
  Cubic(out, p0, p1, p2, p3);
  Cubic(out, p3, p4, p5, p6);
  Cubic(out, p6, p7, p8, p9);
  out.back() = q;  // the shared corner exactly
  return out;
}

// Fills the polygon by pixel centres: a centre on an edge belongs to the span that starts there.
// The crossing of a segment is computed from its lower end whatever its direction, so two
// polygons that share the segment agree on it to the last bit.
template <typename Fn>
void FillPolygon(const std::vector<Pt>& poly, int width, int height, Fn&& plot) {
  double minY = 1e9, maxY = -1e9;
  for (const Pt& p : poly) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  int y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1);
  int y1 = std::min(height - 1, static_cast<int>(std::ceil(maxY)) + 1);
  std::vector<double> xs;
  for (int y = y0; y <= y1; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      Pt a = poly[i], b = poly[(i + 1) % poly.size()];
      if (b.y < a.y) std::swap(a, b);
      if (a.y <= yc && yc < b.y) xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      int xa = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5)));
      int xb = std::min(width, static_cast<int>(std::ceil(xs[k + 1] - 0.5)));
      for (int x = xa; x < xb; ++x) plot(x, y);
    }
  }
}

bool FitsByte(int v) { return v >= -128 && v <= 127; }

}  // namespace

bool MakePieceSet(int gridW, int gridH, uint64_t seed, PieceSetOut& out, std::string& error) {
  const int W = kPictureWidth, H = kPictureHeight;
  if (gridW < 1 || gridH < 1 || gridW * gridH > 255) {
    error = "grid out of range";
    return false;
  }
  Rng rng(seed);
  std::vector<int> gx(gridW + 1), gy(gridH + 1);
  for (int i = 0; i <= gridW; ++i) gx[i] = (i * W + gridW / 2) / gridW;
  for (int j = 0; j <= gridH; ++j) gy[j] = (j * H + gridH / 2) / gridH;
  const double cellW = static_cast<double>(W) / gridW, cellH = static_cast<double>(H) / gridH;
  const double knob = std::min(cellW, cellH);

  // Corners of the grid, jittered a little; border corners slide only along the border.
  std::vector<Pt> v((gridW + 1) * (gridH + 1));
  auto V = [&](int i, int j) -> Pt& { return v[j * (gridW + 1) + i]; };
  for (int j = 0; j <= gridH; ++j)
    for (int i = 0; i <= gridW; ++i) {
      double jx = (i == 0 || i == gridW) ? 0 : rng.Uniform(-0.07, 0.07) * cellW;
      double jy = (j == 0 || j == gridH) ? 0 : rng.Uniform(-0.07, 0.07) * cellH;
      V(i, j) = {gx[i] + jx, gy[j] + jy};
    }
  // hEdge(i, j): from corner (i, j) to (i + 1, j); vEdge(i, j): from (i, j) to (i, j + 1).
  std::vector<std::vector<Pt>> hEdge(gridW * (gridH + 1)), vEdge((gridW + 1) * gridH);
  for (int j = 0; j <= gridH; ++j)
    for (int i = 0; i < gridW; ++i) {
      bool border = j == 0 || j == gridH;
      hEdge[j * gridW + i] = border ? std::vector<Pt>{V(i, j), V(i + 1, j)}
                                    : KnobEdge(V(i, j), V(i + 1, j), knob, rng.Coin(), rng);
    }
  for (int j = 0; j < gridH; ++j)
    for (int i = 0; i <= gridW; ++i) {
      bool border = i == 0 || i == gridW;
      vEdge[j * (gridW + 1) + i] = border ? std::vector<Pt>{V(i, j), V(i, j + 1)}
                                          : KnobEdge(V(i, j), V(i, j + 1), knob, rng.Coin(), rng);
    }

  // Label every pixel with its piece.
  const int n = gridW * gridH;
  std::vector<int> owner(static_cast<size_t>(W) * H, -1);
  bool overlap = false;
  for (int j = 0; j < gridH; ++j)
    for (int i = 0; i < gridW; ++i) {
      std::vector<Pt> poly;
      auto append = [&](const std::vector<Pt>& e, bool reversed) {
        if (reversed)
          for (size_t k = e.size() - 1; k > 0; --k) poly.push_back(e[k]);
        else
          for (size_t k = 0; k + 1 < e.size(); ++k) poly.push_back(e[k]);
      };
      append(hEdge[j * gridW + i], false);
      append(vEdge[j * (gridW + 1) + i + 1], false);
      append(hEdge[(j + 1) * gridW + i], true);
      append(vEdge[j * (gridW + 1) + i], true);
      int id = j * gridW + i;
      FillPolygon(poly, W, H, [&](int x, int y) {
        int& o = owner[static_cast<size_t>(y) * W + x];
        if (o >= 0) overlap = true;
        o = id;
      });
    }
  if (overlap || std::count(owner.begin(), owner.end(), -1) > 0) {
    error = "pieces do not tile the picture";
    return false;
  }

  // Where two knobs nearly touch, the fill can leave one pixel cut off from its piece by its four
  // sides; it goes to the piece that surrounds it.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int& o = owner[static_cast<size_t>(y) * W + x];
      int around[4], count = 0;
      bool joined = false;
      const int ox[4] = {-1, 1, 0, 0}, oy[4] = {0, 0, -1, 1};
      for (int d = 0; d < 4; ++d) {
        int ax = x + ox[d], ay = y + oy[d];
        if (ax < 0 || ay < 0 || ax >= W || ay >= H) continue;
        int a = owner[static_cast<size_t>(ay) * W + ax];
        joined |= a == o;
        around[count++] = a;
      }
      if (joined) continue;
      int best = around[0], bestVotes = 0;
      for (int k = 0; k < count; ++k) {
        int votes = static_cast<int>(std::count(around, around + count, around[k]));
        if (votes > bestVotes) best = around[k], bestVotes = votes;
      }
      o = best;
    }

  out.gridW = gridW;
  out.gridH = gridH;
  out.pieces.assign(n, ShapeOut{});
  std::vector<int> minX(n, W), minY(n, H), maxX(n, -1), maxY(n, -1), area(n, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int o = owner[static_cast<size_t>(y) * W + x];
      minX[o] = std::min(minX[o], x), maxX[o] = std::max(maxX[o], x);
      minY[o] = std::min(minY[o], y), maxY[o] = std::max(maxY[o], y);
      ++area[o];
    }
  std::vector<int> refPX(n), refPY(n);
  for (int id = 0; id < n; ++id) {
    int i = id % gridW, j = id / gridW;
    ShapeOut& s = out.pieces[id];
    s.id = static_cast<uint8_t>(id);
    s.x = minX[id];
    s.y = minY[id];
    s.width = maxX[id] - minX[id] + 1;
    s.height = maxY[id] - minY[id] + 1;
    refPX[id] = (gx[i] + gx[i + 1]) / 2;
    refPY[id] = (gy[j] + gy[j + 1]) / 2;
    int rx = refPX[id] - s.x, ry = refPY[id] - s.y;
    if (!FitsByte(rx) || !FitsByte(ry) || !FitsByte(s.width - rx) || !FitsByte(s.height - ry)) {
      error = "a piece is too large for its reference point";
      return false;
    }
    s.refX = static_cast<int8_t>(rx);
    s.refY = static_cast<int8_t>(ry);
    s.mask.assign(static_cast<size_t>(s.width) * s.height, kOutside);
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int o = owner[static_cast<size_t>(y) * W + x];
      auto other = [&](int ax, int ay) {
        // The picture's own edge is outlined too, so that a border piece never merges into the table.
        return ax < 0 || ay < 0 || ax >= W || ay >= H || owner[static_cast<size_t>(ay) * W + ax] != o;
      };
      bool edge = other(x - 1, y) || other(x + 1, y) || other(x, y - 1) || other(x, y + 1);
      ShapeOut& s = out.pieces[o];
      s.mask[static_cast<size_t>(y - s.y) * s.width + (x - s.x)] = edge ? kOutline : kInside;
    }
  // Sides: top, right, bottom, left; the offset runs between the two reference points.
  const int di[4] = {0, 1, 0, -1}, dj[4] = {-1, 0, 1, 0};
  for (int id = 0; id < n; ++id) {
    int i = id % gridW, j = id / gridW;
    for (int k = 0; k < 4; ++k) {
      int ni = i + di[k], nj = j + dj[k];
      if (ni < 0 || nj < 0 || ni >= gridW || nj >= gridH) continue;
      int nb = nj * gridW + ni;
      int ox = refPX[nb] - refPX[id], oy = refPY[nb] - refPY[id];
      if (!FitsByte(ox) || !FitsByte(oy)) {
        error = "side offset too large";
        return false;
      }
      out.pieces[id].sides[k] = {static_cast<uint8_t>(nb), static_cast<int8_t>(ox), static_cast<int8_t>(oy)};
    }
  }
  // Every piece must be one region: a stray island would be a piece no player could see.
  for (int id = 0; id < n; ++id) {
    const ShapeOut& s = out.pieces[id];
    std::vector<uint8_t> seen(s.mask.size(), 0);
    std::vector<int> stack;
    for (size_t k = 0; k < s.mask.size(); ++k)
      if (s.mask[k] != kOutside) {
        stack.push_back(static_cast<int>(k));
        seen[k] = 1;
        break;
      }
    int reached = 0;
    while (!stack.empty()) {
      int k = stack.back();
      stack.pop_back();
      ++reached;
      int cx = k % s.width, cy = k / s.width;
      const int ox[4] = {-1, 1, 0, 0}, oy[4] = {0, 0, -1, 1};
      for (int d = 0; d < 4; ++d) {
        int ax = cx + ox[d], ay = cy + oy[d];
        if (ax < 0 || ay < 0 || ax >= s.width || ay >= s.height) continue;
        int a = ay * s.width + ax;
        if (!seen[a] && s.mask[a] != kOutside) seen[a] = 1, stack.push_back(a);
      }
    }
    if (reached != area[id]) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "piece %d is not in one part", id);
      error = buf;
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> ShapeBlob(const ShapeOut& s) {
  std::vector<uint8_t> out;
  out.reserve(piece_layout::kHeaderSize + s.mask.size());
  SideLink links[4];
  for (size_t k = 0; k < 4; ++k) links[k] = SideLink{s.sides[k].neighbour, s.sides[k].dx, s.sides[k].dy, 0};
  piece_layout::AppendHeader(out, s.x, s.y, s.width, s.height, s.refX, s.refY, s.id, links);
  out.insert(out.end(), s.mask.begin(), s.mask.end());
  return out;
}

}  // namespace content
