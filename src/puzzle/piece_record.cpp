// The group record of a saved puzzle: one record per member in chain order, each ending with a
// word that says whether another member follows.
#include <new>

#include "platform/platform.h"
#include "puzzle/piece.h"
#include "puzzle/piece_layout.h"
#include "save/block_file.h"

namespace {
// No piece is larger than the table.
constexpr int32_t kMaxSide = kScreenWidth;
constexpr int64_t kMaxPixels = int64_t{kScreenWidth} * kScreenHeight;

// ReadRecord reads these fields in the same order and widths, so a change here needs the same
// change there.
void WriteRecord(BlockFile& f, const Piece& p, bool more) {
  // A member without a shape still writes a full record of default values, which keeps the field
  // order the same.
  static const PieceShape kEmpty;
  const PieceShape& s = p.shape ? *p.shape : kEmpty;
  f.WriteInt32(s.x);
  f.WriteInt32(s.y);
  f.WriteInt32(s.offsetX);
  f.WriteInt32(s.offsetY);
  f.WriteInt32(s.pixels ? s.width : 0);
  f.WriteInt32(s.pixels ? s.height : 0);
  if (s.pixels) f.Write(s.pixels, s.PixelCount());
  uint8_t tail[piece_layout::kTailSize];
  WriteShapeTail(s, tail);
  f.Write(tail, sizeof tail);
  f.WriteInt32(p.motionState);
  f.WriteInt32(p.targetX);
  f.WriteInt32(p.targetY);
  f.WriteInt32(p.groupSize);
  f.WriteInt32(p.bounds.x);
  f.WriteInt32(p.bounds.y);
  f.WriteInt32(p.bounds.offsetX);
  f.WriteInt32(p.bounds.offsetY);
  f.WriteInt32(p.bounds.width);
  f.WriteInt32(p.bounds.height);
  f.WriteInt32(more ? 1 : 0);
}

// One record into `p`; `more` is true only when the more word was read and is not zero.
bool ReadRecord(BlockFile& f, Piece& p, bool& more) {
  more = false;
  auto s = std::make_unique<PieceShape>();
  int32_t width = 0;
  int32_t height = 0;
  if (!f.ReadInt32(s->x) || !f.ReadInt32(s->y) || !f.ReadInt32(s->offsetX) || !f.ReadInt32(s->offsetY) ||
      !f.ReadInt32(width) || !f.ReadInt32(height))
    return false;
  // Sizes are checked before they decide an allocation. Both sides get the same limit, as a
  // quarter turn swaps them, and the 64-bit product then limits the area.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      static_cast<int64_t>(width) * height > kMaxPixels)
    return false;
  s->width = width;
  s->height = height;
  // Running out of memory for the pixels makes the load fail instead of throwing.
  s->storage.reset(new (std::nothrow) uint8_t[s->PixelCount()]);
  if (!s->storage) return false;
  s->pixels = s->storage.get();
  uint8_t tail[piece_layout::kTailSize];
  if (!f.Read(s->pixels, s->PixelCount()) || !f.Read(tail, sizeof tail)) return false;
  // ReadShapeTail checks nothing, so the range 0..3 is enforced here, on the tail's first byte.
  if (tail[0] > 3) return false;  // the turn
  ReadShapeTail(tail, *s);
  // From here on a failed read leaves `p` with its shape but without the rest of its record.
  p.shape = std::move(s);
  // In WriteRecord's order: motion state, two target coordinates, group size, then the six numbers
  // of the bounds.
  int32_t values[10];
  for (int32_t& v : values) {
    if (!f.ReadInt32(v)) return false;
  }
  p.motionState = values[0];
  p.targetX = values[1];
  p.targetY = values[2];
  p.groupSize = values[3];
  p.bounds = Placement{values[4], values[5], values[6], values[7], values[8], values[9]};
  int32_t moreWord = 0;
  if (!f.ReadInt32(moreWord)) return false;
  more = moreWord != 0;
  return true;
}
}  // namespace

// The more word comes from the chain itself, so the last member writes 0 and ends the record.
void Piece::Save(BlockFile& stream) const {
  for (const Piece* m = this; m; m = m->next.get()) WriteRecord(stream, *m, m->next != nullptr);
}

// Fills this piece first and hangs a new one behind it for each further record. On false, the
// members read so far stay attached, so the group is incomplete and not fit for use.
bool Piece::Load(BlockFile& stream) {
  Piece* p = this;
  for (int n = 1;; ++n) {
    bool more = false;
    if (!ReadRecord(stream, *p, more)) return false;
    if (!more) return true;
    // Tested before a piece is added: a 256th record that announces another one fails the load,
    // which also ends a chain that would never stop.
    if (n >= kMaxChain) return false;
    p->next = std::make_unique<Piece>();
    p = p->next.get();
  }
}
