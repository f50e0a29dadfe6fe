// The tray: a coloured rectangle on the table holding the groups not taken out yet. It is moved by
// its body and resized by its two-pixel frame and corners; shrinking drops the groups left outside.
#pragma once

#include <cstdint>

#include "puzzle/piece.h"

class PieceTray : public Piece {
 public:
  static constexpr int kCapacity = 256;
  // Drag zones: 1..4 the top, right, bottom and left edges, 5..8 the corners clockwise from the
  // top left, and the body.
  static constexpr int32_t kZoneBody = 9;

  // The tray hands groups to and takes them from the table's list of loose groups.
  PieceTray(Piece** looseGroups, int32_t* looseCount);
  // Destroys the groups still in the list.
  ~PieceTray() override;

  void StartMotion(int32_t, int32_t, int32_t) override {}
  // The body, the frame bands, the corner squares, then the groups with position 0 on top.
  void Draw(const uint16_t* palette) override;
  MotionStep Tick(PuzzleTable&) override { return MotionStep::None; }
  // The first tray group hit, else the tray itself on its body, frame or corners, else nullptr.
  Piece* HitTest(int px, int py, const uint16_t* palette) override;
  // The drag zone under the point, or 0.
  int32_t ZoneAt(int px, int py) const;
  // Starts a drag of the zone under the point, if any, with its cursor.
  void StartDrag(int px, int py);
  // While a drag runs: moves the tray by its body or resizes it by its frame to the point (never
  // to 100 pixels or less; shrinking drops the groups left outside), keeping the tray with its
  // frame on the table. False when no drag runs.
  bool FollowDrag(int px, int py);
  // Ends any drag; the arrow cursor comes back.
  void EndDrag();
  void TurnShape(PieceShape&, int, int) override {}
  void Turn(int, int) override {}
  // Moves the tray and every group in it.
  void Move(int dx, int dy) override;
  int FindMissingNeighbour(int, uint8_t&, int&, int&, RandomGenerator&) override { return -1; }

  // Takes the group out of the list; the group, or nullptr when it is not there.
  Piece* Remove(Piece* group);
  // Takes the group in when at least half of its members' reference points (and at least one)
  // lie strictly inside; it leaves the loose list. True when taken.
  bool Adopt(Piece* group);
  // Drops every group whose bounds lie wholly outside onto the table, right behind the active one.
  void EjectOutside();
  // Puts a group at the top of the list; false when the list is full.
  bool InsertFirst(Piece* group);
  // Destroys every group in the list.
  void DestroyGroups();
  void SetColours(uint16_t body, uint16_t frame, uint16_t corner);
  // True when the point lies strictly inside the body.
  bool Contains(int px, int py) const;

  Piece* list[kCapacity] = {};
  int32_t count = 0;
  int32_t zone = 0;
  bool tracking = false;
  int32_t lastX = 0;
  int32_t lastY = 0;
  uint32_t frameColour = 0;
  uint32_t bodyColour = 0;
  uint32_t cornerColour = 0;
  Placement rect{100, 120, 0, 0, 600, 400};

 private:
  Piece** loose_;
  int32_t* looseCount_;
};
