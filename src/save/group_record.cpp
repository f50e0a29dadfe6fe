// The group record; see group_record.h.
#include "save/group_record.h"

#include "platform/platform.h"
#include "puzzle/piece.h"
#include "puzzle/piece_layout.h"
#include "save/block_file.h"

namespace {
// No piece is larger than the table.
constexpr int32_t kMaxSide = kScreenWidth;
// Each side alone may reach the table's width, but together they may not cover more than its area.
constexpr int64_t kMaxPixels = int64_t{kScreenWidth} * kScreenHeight;
constexpr int kMaxChain = Piece::kMaxChain;

// Goes through PieceShape so that the tail's bytes are laid out by WriteShapeTail, the counterpart
// of the ReadShapeTail call in ReadRecord.
void WriteTail(const PieceRecord& r, uint8_t* tail) {
  PieceShape s;
  s.turn = r.turn;
  s.refX = r.refX;
  s.refY = r.refY;
  s.id = r.id;
  for (int k = 0; k < 4; ++k) s.sides[k] = r.sides[k];
  WriteShapeTail(s, tail);
}

// Writes the fields in the order ReadRecord takes them, with no markers between, so a change here
// needs the same one there. Without pixels both sizes go out as 0, in step with the absent pixel
// bytes.
void WriteRecord(BlockFile& f, const PieceRecord& r, bool more) {
  f.WriteInt32(r.x);
  f.WriteInt32(r.y);
  f.WriteInt32(r.offsetX);
  f.WriteInt32(r.offsetY);
  const bool hasPixels = !r.pixels.empty();
  f.WriteInt32(hasPixels ? r.width : 0);
  f.WriteInt32(hasPixels ? r.height : 0);
  if (hasPixels) f.Write(r.pixels.data(), r.pixels.size());
  uint8_t tail[piece_layout::kTailSize];
  WriteTail(r, tail);
  f.Write(tail, sizeof tail);
  f.WriteInt32(r.motionState);
  f.WriteInt32(r.targetX);
  f.WriteInt32(r.targetY);
  f.WriteInt32(r.groupSize);
  f.WriteInt32(r.bounds.x);
  f.WriteInt32(r.bounds.y);
  f.WriteInt32(r.bounds.offsetX);
  f.WriteInt32(r.bounds.offsetY);
  f.WriteInt32(r.bounds.width);
  f.WriteInt32(r.bounds.height);
  f.WriteInt32(more ? 1 : 0);
}

// One record into `r`; `more` is true only when the more word was read and is not zero.
bool ReadRecord(BlockFile& f, PieceRecord& r, bool& more) {
  // Set first so that an early return does not leave the caller's old value standing.
  more = false;
  int32_t width = 0;
  int32_t height = 0;
  if (!f.ReadInt32(r.x) || !f.ReadInt32(r.y) || !f.ReadInt32(r.offsetX) || !f.ReadInt32(r.offsetY) ||
      !f.ReadInt32(width) || !f.ReadInt32(height))
    return false;
  // Checked before the resize, so a bad size cannot ask for a huge buffer. The product is taken in
  // 64 bits.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      static_cast<int64_t>(width) * height > kMaxPixels)
    return false;
  r.width = width;
  r.height = height;
  r.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  uint8_t tail[piece_layout::kTailSize];
  if (!f.Read(r.pixels.data(), r.pixels.size()) || !f.Read(tail, sizeof tail)) return false;
  // Tested on the raw byte, before ReadShapeTail turns it into a shape.
  if (tail[0] > 3) return false;  // the turn
  PieceShape s;
  ReadShapeTail(tail, s);
  r.turn = s.turn;
  r.refX = s.refX;
  r.refY = s.refY;
  r.id = s.id;
  for (int k = 0; k < 4; ++k) r.sides[k] = s.sides[k];
  int32_t values[10];
  for (int32_t& v : values) {
    if (!f.ReadInt32(v)) return false;
  }
  r.motionState = values[0];
  r.targetX = values[1];
  r.targetY = values[2];
  r.groupSize = values[3];
  r.bounds = Placement{values[4], values[5], values[6], values[7], values[8], values[9]};
  int32_t moreWord = 0;
  if (!f.ReadInt32(moreWord)) return false;
  more = moreWord != 0;
  return true;
}
}  // namespace

void WriteGroupRecord(BlockFile& stream, const GroupRecord& group) {
  // Three members get the closing words 1, 1 and 0; an empty group writes nothing.
  for (size_t i = 0; i < group.size(); ++i) WriteRecord(stream, group[i], i + 1 < group.size());
}

bool ReadGroupRecord(BlockFile& stream, GroupRecord& out) {
  out.clear();
  for (int n = 1;; ++n) {
    out.emplace_back();
    bool more = false;
    if (!ReadRecord(stream, out.back(), more)) return false;
    if (!more) return true;
    // The member numbered kMaxChain may end the chain but not announce another, so a run of
    // nonzero words cannot grow out without limit.
    if (n >= kMaxChain) return false;
  }
}
