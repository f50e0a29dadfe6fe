// Seamless joins. A piece's pixels lie in its current (turned) frame; the picture is upright, so
// every pixel is taken back through the piece's turns to find the picture pixel it came from.
#include "puzzle/seams.h"

#include <vector>

#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/puzzle_picture.h"

namespace {
// The pixel value SealShape replaces; pixels of other values stay as they are.
constexpr uint8_t kOutline = 1;

// The shape's box, reference point and links as they were before its turns.
struct Upright {
  int width = 0, height = 0, refX = 0, refY = 0;
  SideLink sides[4];
};

// Works on a copy, so the shape itself stays turned. A piece at turn 1 gets three more quarter
// turns, one at turn 3 gets one, and one at turn 0 none.
Upright UprightOf(const PieceShape& s) {
  Upright u{s.width, s.height, s.refX, s.refY, {s.sides[0], s.sides[1], s.sides[2], s.sides[3]}};
  // Further quarter turns up to a whole one, on the header alone, as Piece::TurnShape does.
  for (int t = s.turn % 4; t != 0 && t < 4; ++t) {
    const int h = u.height;
    const int oldRefX = u.refX;
    // One step takes a 30 x 20 box with its reference at (12, 5) to a 20 x 30 box with it at (15,
    // 12). The result is narrowed to a signed byte, so 140 would become -116.
    u.refX = static_cast<int8_t>(static_cast<uint8_t>(h - u.refY));
    u.refY = oldRefX;
    std::swap(u.width, u.height);
    SideLink old[4] = {u.sides[0], u.sides[1], u.sides[2], u.sides[3]};
    for (int k = 0; k < 4; ++k) {
      // Each side takes the link of the side before it, side 0 that of side 3, and the offset
      // turns along: (20, 3) becomes (-3, 20).
      const SideLink& from = old[(k + 3) % 4];
      u.sides[k].neighbour = from.neighbour;
      u.sides[k].dx = static_cast<int8_t>(-from.dy);
      u.sides[k].dy = from.dx;
    }
  }
  return u;
}

template <typename Fn>
void ForEachGroup(std::initializer_list<GroupPlace> places, Fn&& fn) {
  for (const GroupPlace& place : places) {
    // A list pointer is followed unchecked and must not be null; a null tray is skipped.
    if (GroupList* const* list = std::get_if<GroupList*>(&place)) {
      for (auto& g : **list) fn(*g);
    } else if (PieceTray* tray = std::get<PieceTray*>(place)) {
      for (int i = 0; i < tray->Count(); ++i) fn(*tray->MutableGroup(i));
    }
  }
}

template <typename Fn>
void ForEachShape(std::initializer_list<GroupPlace> places, Fn&& fn) {
  ForEachGroup(places, [&](Piece& lead) {
    for (Piece* m = &lead; m; m = m->next.get())
      if (m->shape) fn(*m->shape);
  });
}

// A coarse test on the boxes that also passes pieces lying edge to edge, because SealShape looks
// one pixel beyond a piece: with a at x 10 and 20 wide, b may start at x 30.
bool Touch(const PieceShape& a, const PieceShape& b) {
  return a.x - 1 <= b.x + b.width && b.x <= a.x + a.width && a.y - 1 <= b.y + b.height && b.y <= a.y + a.height;
}

// Whether a member of `near` (or `s` itself) has an opaque pixel at table point (x, y).
bool Covered(const PieceShape& s, const std::vector<const PieceShape*>& near, int x, int y) {
  auto at = [x, y](const PieceShape& m) {
    const int c = x - m.x;
    const int r = y - m.y;
    // The range tests come first, so a point outside the box never indexes the pixels. Value 0
    // counts as transparent.
    return c >= 0 && r >= 0 && c < m.width && r < m.height && m.pixels[static_cast<size_t>(r) * m.width + c] != 0;
  };
  if (at(s)) return true;
  for (const PieceShape* m : near)
    if (at(*m)) return true;
  return false;
}

void SealShape(PieceShape& s, const std::vector<const PieceShape*>& near, const uint8_t* picture, int pictureW,
               int pictureH) {
  bool changed = false;
  for (int r = 0; r < s.height; ++r) {
    for (int c = 0; c < s.width; ++c) {
      uint8_t& p = s.pixels[static_cast<size_t>(r) * s.width + c];
      if (p != kOutline) continue;
      const int x = s.x + c;
      const int y = s.y + r;
      // All four direct neighbours must be opaque, so the outline around the outside of a joined
      // group stays and only the lines between its pieces go.
      if (!Covered(s, near, x - 1, y) || !Covered(s, near, x + 1, y) || !Covered(s, near, x, y - 1) ||
          !Covered(s, near, x, y + 1))
        continue;
      // Back through the turns: a turn takes (c, r) of a w x h image to (h - 1 - r, c).
      int uc = c, ur = r, w = s.width;
      // For a piece at turn 1, now 20 wide and 30 high, pixel (4, 7) goes back to (7, 20 - 1 - 4)
      // = (7, 15) in the upright 30 x 20 image.
      for (int t = 0; t < s.turn % 4; ++t) {
        const int oc = ur;
        ur = w - 1 - uc;
        uc = oc;
        // The box swaps its sides with each turn undone, so the width for the next step alternates
        // between height and width.
        w = (t % 2 == 0) ? s.height : s.width;
      }
      const int px = s.pictureX + uc;
      const int py = s.pictureY + ur;
      if (px < 0 || py < 0 || px >= pictureW || py >= pictureH) continue;
      p = picture[static_cast<size_t>(py) * pictureW + px];
      changed = true;
    }
  }
  if (changed) s.coloursPalette = nullptr;  // the drawing cache is made again
}
}  // namespace

// Walks outwards from the piece with the lowest id, which is put at the picture's top left corner,
// and places each neighbour from the links. Pieces the walk does not reach keep inPicture false,
// and SealSeams leaves their outlines alone.
void PlacePiecesInPicture(const PuzzlePicture* picture, std::initializer_list<GroupPlace> places) {
  PieceShape* byId[256] = {};
  ForEachShape(places, [&](PieceShape& s) {
    s.inPicture = false;
    // The first shape with an id stands for it; a later one with the same id stays unplaced.
    if (!byId[s.id]) byId[s.id] = &s;
  });
  const int pictureW = picture ? picture->Width() : 0;
  const int pictureH = picture ? picture->Height() : 0;
  int first = 0;
  while (first < 256 && !byId[first]) ++first;
  if (first == 256 || pictureW <= 0) return;

  Upright up[256];
  for (int i = 0; i < 256; ++i)
    if (byId[i]) up[i] = UprightOf(*byId[i]);
  auto place = [&](int id, int x, int y) {
    PieceShape& s = *byId[id];
    // A piece that would stick out of the picture is not marked, so another neighbour may still
    // place it.
    if (x < 0 || y < 0 || x + up[id].width > pictureW || y + up[id].height > pictureH) return false;
    s.pictureX = x;
    s.pictureY = y;
    s.inPicture = true;
    return true;
  };
  std::vector<int> queue;
  if (place(first, 0, 0)) queue.push_back(first);
  // The queue grows during the walk, hence the index. A piece enters it at most once, since place
  // sets inPicture and the link test below skips placed pieces.
  for (size_t q = 0; q < queue.size(); ++q) {
    const int a = queue[q];
    const PieceShape& sa = *byId[a];
    for (int k = 0; k < 4; ++k) {
      const SideLink& link = up[a].sides[k];
      const int b = link.neighbour;
      // A link counts only if the opposite side of b names a in return; side 0 is matched with 2,
      // and 1 with 3.
      if (b == a || !byId[b] || byId[b]->inPicture || up[b].sides[(k + 2) % 4].neighbour != a) continue;
      // The link runs from reference point to reference point: with a at x 0, its reference at 15,
      // a link dx of 30 and b's reference at 14, b lies at x 31.
      const int bx = sa.pictureX + up[a].refX + link.dx - up[b].refX;
      const int by = sa.pictureY + up[a].refY + link.dy - up[b].refY;
      if (place(b, bx, by)) queue.push_back(b);
    }
  }
}

// Needs the places PlacePiecesInPicture has set, and the appended chain already linked behind
// lead. A null appended seals every placed member that touches another.
void SealSeams(const PuzzlePicture* from, Piece& lead, const Piece* appended) {
  const uint8_t* picture = from ? from->GetPixels() : nullptr;
  if (!picture) return;
  const int pictureW = from->Width();
  const int pictureH = from->Height();
  struct Member {
    PieceShape* shape;
    bool joined;  // came with the appended chain
  };
  std::vector<Member> members;
  bool joined = false;
  for (Piece* m = &lead; m; m = m->next.get()) {
    // From here to the end of the chain the members count as newly joined.
    if (m == appended) joined = true;
    if (m->shape && m->shape->pixels) members.push_back({m->shape.get(), joined});
  }
  std::vector<const PieceShape*> near;
  for (const Member& m : members) {
    if (!m.shape->inPicture) continue;
    near.clear();
    bool meetsOther = appended == nullptr;
    for (const Member& o : members) {
      if (o.shape == m.shape || !Touch(*m.shape, *o.shape)) continue;
      near.push_back(o.shape);
      // Only pieces touching one from the other side of the join are sealed again, but near holds
      // the touching members of both sides, as a pixel may be covered by either.
      if (o.joined != m.joined) meetsOther = true;
    }
    if (meetsOther && !near.empty()) SealShape(*m.shape, near, picture, pictureW, pictureH);
  }
}

void SealAllSeams(const PuzzlePicture* picture, std::initializer_list<GroupPlace> places) {
  ForEachGroup(places, [&](Piece& lead) {
    // A group of one piece has no seam to close.
    if (lead.next) SealSeams(picture, lead, nullptr);
  });
}
