// The piece operations that need no game state: hit tests, quarter turns, moving, and reading a
// shape from its stored blob.
#include "puzzle/piece.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "pack/bytes.h"
#include "platform/random.h"
#include "puzzle/piece_layout.h"

namespace {
// Reference points are kept in int8_t. A width of 200 with refX 60 would turn into 140, so such a
// blob is refused.
bool FitsSignedByte(int v) { return v >= -128 && v <= 127; }

Placement MemberPlacement(const PieceShape& s) { return Placement{s.x, s.y, s.offsetX, s.offsetY, s.width, s.height}; }

}  // namespace

// Every check comes before the first write to `out`. The blob is taken by value, so its buffer is
// freed when a check fails.
bool TakeShapeBlob(std::unique_ptr<uint8_t[]> blob, size_t size, PieceShape& out) {
  if (!blob || size < PieceShape::kHeaderSize) return false;
  const uint8_t* h = blob.get();
  const int32_t width = ReadLeI32(h + piece_layout::kWidth);
  const int32_t height = ReadLeI32(h + piece_layout::kHeight);
  if (width <= 0 || height <= 0) return false;
  // The 64-bit product cannot wrap, and the size test above keeps the subtraction from going below
  // zero. Surplus bytes are refused as well as missing ones.
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) != size - PieceShape::kHeaderSize) return false;
  const int8_t refX = static_cast<int8_t>(h[piece_layout::kRefX]);
  const int8_t refY = static_cast<int8_t>(h[piece_layout::kRefY]);
  // Turning moves the reference point to height - refY and later to width - refX.
  if (!FitsSignedByte(width - refX) || !FitsSignedByte(height - refY)) return false;
  if (h[piece_layout::kTurn] != 0) return false;  // a cut is stored upright

  out.x = ReadLeI32(h + piece_layout::kX);
  out.y = ReadLeI32(h + piece_layout::kY);
  out.offsetX = ReadLeI32(h + piece_layout::kOffsetX);
  out.offsetY = ReadLeI32(h + piece_layout::kOffsetY);
  out.width = width;
  out.height = height;
  ReadShapeTail(h + piece_layout::kTurn, out);
  // Moving the pointer leaves the buffer where it is, so the pixel pointer can be taken from the
  // new owner.
  out.storage = std::move(blob);
  out.pixels = out.storage.get() + PieceShape::kHeaderSize;
  return true;
}

// Offsets count from kTurn, so the same code reads a tail inside a blob header and one standing
// alone in a saved record.
void ReadShapeTail(const uint8_t* tail, PieceShape& s) {
  using namespace piece_layout;
  s.turn = tail[kTurn - kTurn];
  s.refX = static_cast<int8_t>(tail[kRefX - kTurn]);
  s.refY = static_cast<int8_t>(tail[kRefY - kTurn]);
  s.id = tail[kId - kTurn];
  for (size_t k = 0; k < 4; ++k) {
    const uint8_t* b = tail + kSides - kTurn + kSideBytes * k;
    s.sides[k] = SideLink{b[0], static_cast<int8_t>(b[1]), static_cast<int8_t>(b[2]), b[3]};
  }
}

void WriteShapeTail(const PieceShape& s, uint8_t* tail) {
  using namespace piece_layout;
  tail[kTurn - kTurn] = s.turn;
  tail[kRefX - kTurn] = static_cast<uint8_t>(s.refX);
  tail[kRefY - kTurn] = static_cast<uint8_t>(s.refY);
  tail[kId - kTurn] = s.id;
  for (size_t k = 0; k < 4; ++k) {
    uint8_t* b = tail + kSides - kTurn + kSideBytes * k;
    const SideLink& l = s.sides[k];
    b[0] = l.neighbour;
    b[1] = static_cast<uint8_t>(l.dx);
    b[2] = static_cast<uint8_t>(l.dy);
    b[3] = l.spare;
  }
}

Piece::~Piece() {
  // Unlink the chain one piece at a time so that a long group does not recurse deeply.
  std::unique_ptr<Piece> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

void Piece::StartMotion(int32_t state, int32_t x, int32_t y) {
  motionState = state;
  targetX = x;
  targetY = y;
}

// Call it on the lead: whichever member is hit, the piece it was called on is returned.
const Piece* Piece::HitTest(int x, int y, const uint16_t* palette) const {
  if (!palette) return nullptr;
  for (const Piece* m = this; m; m = m->next.get()) {
    const PieceShape* s = m->shape.get();
    if (s && s->pixels && HitIndexed(x, y, MemberPlacement(*s), palette, s->pixels)) return this;
  }
  return nullptr;
}

void Piece::TurnShape(PieceShape& s, int px, int py) {
  const int w = s.width;
  const int h = s.height;
  const size_t n = s.PixelCount();
  std::unique_ptr<uint8_t[]> scratch;
  if (n > 0) {
    scratch.reset(new (std::nothrow) uint8_t[n]);
    // Leaving before any field changes keeps the box, links and pixels in agreement.
    if (!scratch) return;
  }
  s.coloursPalette = nullptr;  // the pixels move: the colours are made again on the next draw
  s.turn = static_cast<uint8_t>((s.turn + 1) % 4);
  const int oldX = s.x;
  // A 4 x 2 box at (10, 20) turned about (12, 21) goes to x = 12 + 21 - 20 - 2 = 11, y = 10 - 12 +
  // 21 = 19 and becomes 2 x 4, with its centre still at (12, 21).
  s.x = px + py - s.y - h;
  s.y = oldX - px + py;
  s.width = h;
  s.height = w;

  const int8_t oldRefX = s.refX;
  // Together with the new x this puts the reference point at px + py - old RefY(), whatever the
  // piece's height. All members thus turn as points about one pivot and their links still fit.
  s.refX = static_cast<int8_t>(static_cast<uint8_t>(h - s.refY));
  s.refY = oldRefX;

  SideLink old[4];
  std::memcpy(old, s.sides, sizeof old);
  for (int k = 0; k < 4; ++k) {
    // The top takes the old left side, and its offset turns too: a neighbour at (-30, 0) is now at
    // (0, -30).
    const SideLink& from = old[(k + 3) % 4];
    s.sides[k].neighbour = from.neighbour;
    s.sides[k].dx = static_cast<int8_t>(-from.dy);
    s.sides[k].dy = from.dx;
  }

  // Old (column c, row r) goes to column h - 1 - r, row c of the new image, h columns wide.
  if (scratch && s.pixels) {
    for (int r = 0; r < h; ++r) {
      const uint8_t* src = s.pixels + static_cast<size_t>(r) * w;
      for (int c = 0; c < w; ++c) scratch[static_cast<size_t>(c) * h + (h - 1 - r)] = src[c];
    }
    // Turning keeps the byte count, so the buffer is reused and `pixels` stays valid.
    std::memcpy(s.pixels, scratch.get(), n);
  }
}

void Piece::Turn(int px, int py) {
  for (Piece* m = this; m; m = m->next.get()) {
    if (m->shape) TurnShape(*m->shape, px, py);
  }
  const int oldX = bounds.x;
  // The same box formula as in TurnShape, applied to the lead's bounds only. It needs the old
  // height, so the swap comes last.
  bounds.x = px + py - bounds.y - bounds.height;
  bounds.y = oldX - px + py;
  std::swap(bounds.width, bounds.height);
}

// Kept shadows survive a move because they are stored relative to the lead's corner.
void Piece::Move(int dx, int dy) {
  for (Piece* m = this; m; m = m->next.get()) {
    if (m->shape) {
      m->shape->x += dx;
      m->shape->y += dy;
    }
    m->bounds.x += dx;
    m->bounds.y += dy;
  }
}

int Piece::FindMissingNeighbour(int cells, uint8_t& memberId, int& x, int& y, RandomGenerator& random) const {
  if (cells <= 0 || cells > 256) return -1;
  bool marked[256] = {};
  for (const Piece* m = this; m; m = m->next.get()) {
    if (!m->shape) continue;
    for (const SideLink& side : m->shape->sides) marked[side.neighbour] = true;
  }
  // Members are cleared only after all links are marked; otherwise a later member's link could
  // mark one of them again.
  for (const Piece* m = this; m; m = m->next.get()) {
    if (m->shape) marked[m->shape->id] = false;
  }
  const int start = random.Next();
  for (int i = 0; i < cells; ++i) {
    // The search wraps round: 12 cells from start 10 are tried as 10, 11, 0, 1 and so on. A marked
    // id of `cells` or more is never picked.
    const int p = (i + start) % cells;
    if (!marked[p]) continue;
    // The marks don't tell who set them, so the chain is searched again; the first member naming
    // the id wins.
    for (const Piece* m = this; m; m = m->next.get()) {
      if (!m->shape) continue;
      for (const SideLink& side : m->shape->sides) {
        if (side.neighbour == p) {
          memberId = m->shape->id;
          x = m->shape->RefX();
          y = m->shape->RefY();
          return p;
        }
      }
    }
  }
  return -1;
}

// The appended chain keeps its order, and its lead's size counts all of it: 5 and 3 make 8. Bounds
// are left to the caller, as JoinLoose does with UpdateGroupBounds. The changed size also makes
// this lead's kept shadows out of date.
void Piece::Append(std::unique_ptr<Piece> group) {
  if (!group || group.get() == this) return;
  Piece* last = this;
  while (last->next) last = last->next.get();
  groupSize += group->groupSize;
  for (auto& kept : group->shadows) kept.reset();  // no longer a lead
  last->next = std::move(group);
}

bool MostlyInside(const Piece& group, int left, int top, int right, int bottom) {
  int inside = 0;
  int outside = 0;
  for (const Piece* m = &group; m; m = m->next.get()) {
    if (!m->shape) continue;
    const int x = m->shape->RefX();
    const int y = m->shape->RefY();
    if (left < x && x < right && top < y && y < bottom)
      ++inside;
    else
      ++outside;
  }
  // A tie counts as inside, so two in and two out is true. A point on the edge is outside, and a
  // group without shapes gives false.
  return inside > 0 && inside >= outside;
}
