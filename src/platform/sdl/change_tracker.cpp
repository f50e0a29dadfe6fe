// ChangeTracker: rows are compared first, then the 32-pixel tiles of the rows that differ; changed
// tiles grow into the bounding boxes of their connected clusters, merged until none overlap.
#include "platform/sdl/change_tracker.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace {
constexpr int kTilesX = kScreenWidth / ChangeTracker::kTileWidth;
// Rounded up, since 600 / 16 is 37.5: there are 38 tile rows and the last is 8 pixels high.
constexpr int kTilesY = (kScreenHeight + ChangeTracker::kTileHeight - 1) / ChangeTracker::kTileHeight;
constexpr size_t kFramePixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
constexpr size_t kRowBytes = kScreenWidth * sizeof(uint16_t);
constexpr size_t kTileRowBytes = ChangeTracker::kTileWidth * sizeof(uint16_t);
// More boxes than this are merged, cheapest growth first: each push has a fixed cost.
constexpr size_t kMaxRects = 24;
// Tiles are compared at full width, so a partial last column would read past the end of its row.
static_assert(kScreenWidth % ChangeTracker::kTileWidth == 0);

struct TileBox {
  int x0, y0, x1, y1;  // tiles, inclusive
  int Area() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
  bool Overlaps(const TileBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  TileBox Union(const TileBox& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
};

// Merges boxes until none overlap and there are at most kMaxRects.
void MergeBoxes(std::vector<TileBox>& boxes) {
  // Each pass makes at most one merge and then starts over, because a union can reach boxes that
  // were already checked. Each merge removes a box, so the loop ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i)
      for (size_t j = i + 1; j < boxes.size() && !merged; ++j)
        if (boxes[i].Overlaps(boxes[j])) {
          boxes[i] = boxes[i].Union(boxes[j]);
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
    if (!merged && boxes.size() > kMaxRects) {
      size_t bi = 0, bj = 1;
      int best = 1 << 30;
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          // Tiles the union would cover beyond the two boxes. Two single tiles with one tile
          // between them give 3 - 1 - 1 = 1. No boxes overlap at this point, so growth is never
          // negative.
          const int growth = boxes[i].Union(boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
          if (growth < best) best = growth, bi = i, bj = j;
        }
      boxes[bi] = boxes[bi].Union(boxes[bj]);
      // bj is always greater than bi, so the erase does not shift the box just enlarged.
      boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
      merged = true;
    }
  }
}
}  // namespace

// looked_ takes its size from dirty_, which works because dirty_ is declared before it in the
// class.
ChangeTracker::ChangeTracker()
    : kept_(kFramePixels), dirty_(static_cast<size_t>(kTilesX) * kTilesY), looked_(dirty_.size()) {}

// The returned reference is to rects_, which the next call clears and refills.
const std::vector<PresentRect>& ChangeTracker::Update(const uint16_t* frame, const FrameChanges* changes) {
  rects_.clear();
  if (!valid_) {
    std::memcpy(kept_.data(), frame, kFramePixels * sizeof(uint16_t));
    valid_ = true;
    rects_.push_back(PresentRect{0, 0, kScreenWidth, kScreenHeight});
    return rects_;
  }
  if (changes) {
    // A count of zero is taken as "nothing changed" without looking at a pixel, whereas a null
    // pointer means the change may be anywhere.
    if (changes->count == 0) return rects_;
    MarkTiles(frame, *changes);
  } else {
    if (std::memcmp(kept_.data(), frame, kFramePixels * sizeof(uint16_t)) == 0) return rects_;
    MarkTiles(frame);
  }
  CollectRects();
  // Copying the changed boxes is enough to make kept_ equal the whole frame again: everything
  // outside them compared equal or was declared unchanged by the caller.
  for (const PresentRect& r : rects_)
    for (int y = r.y; y < r.y + r.h; ++y) {
      const size_t at = static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(r.x);
      std::memcpy(kept_.data() + at, frame + at, static_cast<size_t>(r.w) * sizeof(uint16_t));
    }
  return rects_;
}

void ChangeTracker::MarkTiles(const uint16_t* frame) {
  std::fill(dirty_.begin(), dirty_.end(), 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint16_t* now = frame + static_cast<size_t>(y) * kScreenWidth;
    const uint16_t* old = kept_.data() + static_cast<size_t>(y) * kScreenWidth;
    if (std::memcmp(now, old, kRowBytes) == 0) continue;
    uint8_t* tiles = dirty_.data() + static_cast<size_t>(y / kTileHeight) * kTilesX;
    // A tile already marked by an earlier pixel row is not compared again.
    for (int t = 0; t < kTilesX; ++t)
      if (!tiles[t] && std::memcmp(now + t * kTileWidth, old + t * kTileWidth, kTileRowBytes) != 0) tiles[t] = 1;
  }
}

void ChangeTracker::MarkTiles(const uint16_t* frame, const FrameChanges& changes) {
  std::fill(dirty_.begin(), dirty_.end(), 0);
  std::fill(looked_.begin(), looked_.end(), 0);
  // Starts as an empty range, so the loop below does nothing when every box is clipped away.
  int rowFrom = kTilesY, rowTo = 0;  // the tile rows touched, [from, to)
  for (size_t i = 0; i < changes.count; ++i) {
    const PresentRect& r = changes.rects[i];
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, kScreenWidth), y1 = std::min(r.y + r.h, kScreenHeight);
    if (x0 >= x1 || y0 >= y1) continue;
    // x1 and y1 are exclusive, hence the - 1. A box with x = 30 and w = 4 covers pixels 30 to 33,
    // so tiles 0 and 1; one ending at x1 = 32 stays in tile 0.
    const int tx0 = x0 / kTileWidth, tx1 = (x1 - 1) / kTileWidth;
    const int ty0 = y0 / kTileHeight, ty1 = (y1 - 1) / kTileHeight;
    // Whole tiles are marked, so a change just outside a box but in a tile it touches is still
    // found. Overlapping boxes mark the same bytes, so a shared tile is compared once.
    for (int ty = ty0; ty <= ty1; ++ty) std::fill_n(looked_.begin() + ty * kTilesX + tx0, tx1 - tx0 + 1, 1);
    rowFrom = std::min(rowFrom, ty0);
    rowTo = std::max(rowTo, ty1 + 1);
  }
  for (int ty = rowFrom; ty < rowTo; ++ty) {
    const uint8_t* looked = looked_.data() + static_cast<size_t>(ty) * kTilesX;
    uint8_t* tiles = dirty_.data() + static_cast<size_t>(ty) * kTilesX;
    const int y1 = std::min((ty + 1) * kTileHeight, kScreenHeight);
    // Runs of neighbouring tiles are compared a row at a time; a row that differs, tile by tile.
    for (int t0 = 0; t0 < kTilesX;) {
      if (!looked[t0]) {
        ++t0;
        continue;
      }
      int t1 = t0;
      while (t1 < kTilesX && looked[t1]) ++t1;
      // Tiles side by side are contiguous within a pixel row, so one memcmp covers the run, and an
      // unchanged row costs a single call.
      const size_t runBytes = static_cast<size_t>(t1 - t0) * kTileRowBytes;
      for (int y = ty * kTileHeight; y < y1; ++y) {
        const size_t at = static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(t0) * kTileWidth;
        const uint16_t* now = frame + at;
        const uint16_t* old = kept_.data() + at;
        if (std::memcmp(now, old, runBytes) == 0) continue;
        for (int t = t0; t < t1; ++t) {
          const size_t o = static_cast<size_t>(t - t0) * kTileWidth;
          if (!tiles[t] && std::memcmp(now + o, old + o, kTileRowBytes) != 0) tiles[t] = 1;
        }
      }
      t0 = t1;
    }
  }
}

// Flood fill over dirty_, where 0 is unchanged, 1 is changed and not yet reached, and 2 is already
// in a cluster. It uses up the marks, so MarkTiles must run before each call.
void ChangeTracker::CollectRects() {
  // Clusters of changed tiles (touching at an edge or a corner), each as its bounding box.
  std::vector<TileBox> boxes;
  std::vector<int> stack;
  for (int start = 0; start < kTilesX * kTilesY; ++start) {
    if (dirty_[static_cast<size_t>(start)] != 1) continue;
    TileBox box{start % kTilesX, start / kTilesX, start % kTilesX, start / kTilesX};
    dirty_[static_cast<size_t>(start)] = 2;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int tx = at % kTilesX, ty = at / kTilesX;
      box = box.Union(TileBox{tx, ty, tx, ty});
      for (int ny = std::max(ty - 1, 0); ny <= std::min(ty + 1, kTilesY - 1); ++ny)
        for (int nx = std::max(tx - 1, 0); nx <= std::min(tx + 1, kTilesX - 1); ++nx) {
          uint8_t& d = dirty_[static_cast<size_t>(ny * kTilesX + nx)];
          if (d == 1) {
            // Marked when pushed rather than when popped, so a tile with several changed
            // neighbours enters the stack once.
            d = 2;
            stack.push_back(ny * kTilesX + nx);
          }
        }
    }
    boxes.push_back(box);
  }
  // Separate clusters can still have overlapping bounding boxes, for instance a lone tile inside
  // the bend of an L-shaped cluster.
  MergeBoxes(boxes);
  for (const TileBox& b : boxes) {
    const int x = b.x0 * kTileWidth, y = b.y0 * kTileHeight;
    // The last tile row would end at 38 * 16 = 608, so its bottom is cut to 600; a box of that row
    // alone has y = 592 and h = 8.
    rects_.push_back(
        PresentRect{x, y, (b.x1 + 1) * kTileWidth - x, std::min((b.y1 + 1) * kTileHeight, kScreenHeight) - y});
  }
}
