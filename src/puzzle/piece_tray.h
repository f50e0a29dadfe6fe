// The tray: a coloured rectangle on the table holding the groups not taken out yet. It is moved by
// its body and resized by its two-pixel frame and corners; shrinking drops the groups left outside.
// A box of its own: it owns the groups in it and knows nothing of the table's other lists, which
// its operations are handed.
#pragma once

#include <cstdint>
#include <memory>

#include "puzzle/piece.h"

class PieceTray {
 public:
  static constexpr int kCapacity = 256;
  // Drag zones: 1..4 the top, right, bottom and left edges, 5..8 the corners clockwise from the
  // top left, and the body.
  static constexpr int32_t kZoneBody = 9;

  PieceTray();

  const Placement& Rect() const { return rect_; }
  int Count() const { return static_cast<int>(groups_.size()); }
  // The group at list position i (0 is drawn last, on top, and hit first), or nullptr.
  const Piece* Group(int i) const { return i >= 0 && i < Count() ? groups_[static_cast<size_t>(i)].get() : nullptr; }
  const GroupList& Groups() const { return groups_; }
  uint16_t BodyColour() const { return bodyColour_; }
  uint16_t FrameColour() const { return frameColour_; }
  uint16_t CornerColour() const { return cornerColour_; }

  // The list position of the first tray group hit, or -1.
  int HitGroup(int px, int py, const uint16_t* palette) const;
  // The drag zone under the point (body, frame or corners), or 0.
  int32_t ZoneAt(int px, int py) const;
  // True when the point lies strictly inside the body.
  bool Contains(int px, int py) const;
  // Whether the tray would take the group in: at least half of its members' reference points (and
  // at least one) lie strictly inside.
  bool Accepts(const Piece& group) const;

  // Moves the tray and every group in it.
  void Move(int dx, int dy);
  // A resize by the drag zone's edges or corners, kept on the table and never to 100 pixels or
  // less; true when the tray shrank.
  bool Resize(int32_t zone, int dx, int dy);
  void SetRect(const Placement& rect) { rect_ = rect; }

  // Takes the group at list position i out; nullptr when there is none.
  std::unique_ptr<Piece> TakeAt(int i);
  // The list position of the group, or -1.
  int IndexOf(const Piece* group) const;
  // Puts a group at the top of the list; false (the group stays with the caller) when full.
  bool InsertFirst(std::unique_ptr<Piece>& group);
  // Puts a group at the end of the list (restoring a table); false when full.
  bool Append(std::unique_ptr<Piece>& group);
  // The group at list position i, to change it (the table bumps its versions).
  Piece* MutableGroup(int i) { return i >= 0 && i < Count() ? groups_[static_cast<size_t>(i)].get() : nullptr; }
  // Takes the loose group at `at` in when it Accepts it; the loose list closes up. True when taken.
  bool Adopt(GroupList& loose, size_t at);
  // Drops every group whose bounds lie wholly outside onto the loose list, right behind its first
  // entry; true when any left.
  bool EjectOutside(GroupList& loose);
  void DestroyGroups() { groups_.clear(); }
  void SetColours(uint16_t body, uint16_t frame, uint16_t corner);

 private:
  GroupList groups_;
  uint16_t frameColour_ = 0;
  uint16_t bodyColour_ = 0;
  uint16_t cornerColour_ = 0;
  Placement rect_{100, 120, 0, 0, 600, 400};
};
