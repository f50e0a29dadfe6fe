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

class BlockFile;
class PuzzleTable;
class RandomGenerator;

// Motion states of the active group; the values are saved with the group.
constexpr int32_t MotionGoto = 0x676F746F;
constexpr int32_t MotionMove = 0x6D6F7665;

// What a tick of the active group leaves the table to do: the automatic assembly's next fetch,
// or asking for the solved picture's scene.
enum class MotionStep { None, FetchNext, PlayScene };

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
  std::unique_ptr<uint16_t[]> colours;
  std::vector<Run> runs;
  const uint16_t* coloursPalette = nullptr;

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

class Piece {
 public:
  Piece() = default;
  // Destroys the shape and the rest of the chain.
  virtual ~Piece();
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;

  // The group record: this piece and, through next, the rest of the chain, 88 + W x H bytes each.
  // The stream's failed state tells whether it was written.
  virtual void Save(BlockFile& stream) const;
  // Reads one record into this fresh piece and, while the record says more follow, the further
  // members. False when the stream failed or a record was refused (sizes beyond the table, a turn
  // above 3, a chain longer than 256 pieces); what was read stays linked and is freed with the piece.
  virtual bool Load(BlockFile& stream);
  virtual void StartMotion(int32_t state, int32_t x, int32_t y);
  // Draws every member, lead first, with colour 0 transparent.
  virtual void Draw(const uint16_t* palette);
  // The per-tick work of the active group: the solved test and the fetch motion. Says what the
  // table does next, after the frame.
  virtual MotionStep Tick(PuzzleTable& table);
  // This lead when (x, y) falls on a non-transparent pixel of any member, else nullptr.
  virtual Piece* HitTest(int x, int y, const uint16_t* palette);
  // One shape a quarter turn clockwise about (px, py); unchanged when no scratch memory is left.
  virtual void TurnShape(PieceShape& s, int px, int py);
  // The whole group a quarter turn clockwise about (px, py), bounds included.
  virtual void Turn(int px, int py);
  virtual void Move(int dx, int dy);
  // A neighbour id outside the group, picked from a random start among the `cells` ids, with
  // the member that names it and that member's reference point; -1 when none (or `cells` is
  // not 1..256).
  virtual int FindMissingNeighbour(int cells, uint8_t& memberId, int& x, int& y, RandomGenerator& random);

  // Hangs `group` behind the last member and adds its size.
  void Append(Piece* group);

  int32_t motionState = 0;
  int32_t targetX = 0;
  int32_t targetY = 0;
  int32_t groupSize = 1;
  static constexpr int kMaxChain = 256;

  std::unique_ptr<PieceShape> shape;
  Placement bounds;  // the group's box, valid in the lead
  std::unique_ptr<Piece> next;
  std::unique_ptr<GroupShadow> shadows[2];  // kept in the lead: resting, lifted
};

// True when at least one member's reference point lies strictly inside the rectangle and no fewer
// lie inside than outside.
bool MostlyInside(const Piece& group, int left, int top, int right, int bottom);
