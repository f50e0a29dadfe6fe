// Pieces and groups: a piece's shape with its stamped pixels, reference point and side links, and
// the chain of pieces that makes a group. The first piece of a chain, the lead, stands for the group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/blit.h"
#include "puzzle/group_shadow.h"
#include "puzzle/piece_layout.h"

class RandomGenerator;

// Motion states of the active group; the values are saved with the group.
constexpr int32_t MotionGoto = 0x676F746F;
constexpr int32_t MotionMove = 0x6D6F7665;

struct PieceShape {
  static constexpr size_t kHeaderSize = piece_layout::kHeaderSize;  // the stored header in front of the pixels

  int32_t x = 0;
  int32_t y = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;  // width x height, row by row; points into `storage`
  uint8_t turn = 0;           // quarter turns clockwise from upright
  int8_t refX = 0;
  int8_t refY = 0;
  uint8_t id = 0;
  SideLink sides[4];          // clockwise
  std::unique_ptr<uint8_t[]> storage;

  // What drawing keeps between frames: the runs of opaque pixels, row by row, with their colours
  // in one palette packed one run after another, so that a frame copies colours instead of
  // looking up and testing every pixel. Made on the first draw with a palette; turning drops it.
  struct Run {
    int32_t row;
    int32_t start;
    int32_t length;
    int32_t offset;  // of its first colour in `colours`
  };
  mutable std::unique_ptr<uint16_t[]> colours;
  mutable std::vector<Run> runs;
  mutable const uint16_t* coloursPalette = nullptr;

  // Where the upright box lies in the picture, worked out from the side links (seams.cpp); a
  // seam between joined pieces takes its pixels from there.
  int32_t pictureX = 0;
  int32_t pictureY = 0;
  bool inPicture = false;

  int RefX() const { return x + refX; }
  int RefY() const { return y + refY; }
  size_t PixelCount() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

// Fills `out` from a stored blob: the 48-byte header and width x height mask bytes. The blob's
// buffer becomes the shape's storage. False, with `out` untouched, when the header's sizes do not
// match the blob or the reference point would not survive turning.
bool TakeShapeBlob(std::unique_ptr<uint8_t[]> blob, size_t size, PieceShape& out);

// The stored tail (piece_layout::kTailSize bytes) from and into a shape's turn, reference point, id
// and links; reading checks nothing.
void ReadShapeTail(const uint8_t* tail, PieceShape& s);
void WriteShapeTail(const PieceShape& s, uint8_t* tail);

// One piece of a group. A group is a lead and the chain reached through `next`; the lead owns the
// rest of its chain and holds the group's size and bounds. A piece is a record of the rules: it
// draws nothing and plays nothing (src/puzzle/table_view.* draws it).
class Piece {
 public:
  Piece() = default;
  // Destroys the shape and the rest of the chain.
  ~Piece();
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;

  void StartMotion(int32_t state, int32_t x, int32_t y);
  // This lead when (x, y) falls on a non-transparent pixel of any member, else nullptr.
  const Piece* HitTest(int x, int y, const uint16_t* palette) const;
  // One shape a quarter turn clockwise about (px, py); unchanged when no scratch memory is left.
  static void TurnShape(PieceShape& s, int px, int py);
  // The whole group a quarter turn clockwise about (px, py), bounds included.
  void Turn(int px, int py);
  void Move(int dx, int dy);
  // A neighbour id outside the group, picked from a random start among the `cells` ids, with
  // the member that names it and that member's reference point; -1 when none (or `cells` is
  // not 1..256).
  int FindMissingNeighbour(int cells, uint8_t& memberId, int& x, int& y, RandomGenerator& random) const;

  // Hangs `group` behind the last member and adds its size.
  void Append(std::unique_ptr<Piece> group);

  int32_t motionState = 0;
  int32_t targetX = 0;
  int32_t targetY = 0;
  int32_t groupSize = 1;
  static constexpr int kMaxChain = 256;

  std::unique_ptr<PieceShape> shape;
  Placement bounds;  // the group's box, valid in the lead
  std::unique_ptr<Piece> next;
  // What the view keeps of the lead between frames (resting, lifted); not part of the rules.
  mutable std::unique_ptr<GroupShadow> shadows[2];
};

// The groups of one place on the table, each owned by its lead; the order is the described one.
using GroupList = std::vector<std::unique_ptr<Piece>>;

// True when at least one member's reference point lies strictly inside the rectangle and no fewer
// lie inside than outside.
bool MostlyInside(const Piece& group, int left, int top, int right, int bottom);
