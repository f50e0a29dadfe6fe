/*
 * Draws a jigsaw table into a canvas, repainting just the window boxes that changed. Draw turns
 * the state into a Frame of comparable records, and Damage sets it against the frame of the draw
 * before to find boxes. Those are merged, and DrawRegion repaints each from the bottom up: cached
 * background, groups on the felt, trays with their groups, selection, preview. Draw must swap the
 * new frame into last_ between Damage and painting, because the painting methods read boxes,
 * hidden flags and tray counts from last_. The canvas must still hold what the previous Draw left
 * in it, as pixels outside the boxes are not touched.
 */
#include "canvas/felt_view.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <unordered_map>

#include "canvas/canvas.h"
#include "canvas/felt_look.h"
#include "canvas/picture_scaler.h"
#include "platform/text.h"

namespace {

using namespace feltlook;

// Rounds towards minus infinity where plain division rounds towards zero: FloorDiv(-5, 1024) is
// -(1028 / 1024) = -1, not 0. The divisor must be positive.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Rounds up by mirroring the floor: CeilDiv(5, 1024) is -FloorDiv(-5, 1024) = 1.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }
// Window coordinates far off screen are pulled in, so that box arithmetic never overflows.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(int64_t{1} << 28), int64_t{1} << 28)); }

// Hashes the piece numbers in their order, so a group that gains, loses or reorders pieces gets
// another value and Damage redraws it without comparing lists.
uint64_t Content(const std::vector<int32_t>& pieces) {
  uint64_t h = 1469598103934665603ull;
  for (int32_t p : pieces) h = (h ^ static_cast<uint32_t>(p)) * 1099511628211ull;
  return h ^ pieces.size();
}

// Room around a group's window box for its shadow and for rounding.
constexpr int32_t kLeadMargin = 2 * kShadowRadius + 2;
// The shadow is offset down and to the right, so these sides need more room: 2 * 2 + 2 + 3 = 9
// pixels against 6 on the left and top.
constexpr int32_t kTrailMargin = 2 * kShadowRadius + 2 + (kShadowDx > kShadowDy ? kShadowDx : kShadowDy);

// An empty box stays empty; with margins added it would turn into a real box and cause drawing for
// a group that shows nothing. A box 10 wide becomes 6 + 10 + 9 = 25.
WindowBox Grow(const WindowBox& b) {
  if (b.Empty()) return b;
  return {b.x - kLeadMargin, b.y - kLeadMargin, b.w + kLeadMargin + kTrailMargin, b.h + kLeadMargin + kTrailMargin};
}

// Depends on nothing but its arguments and wraps in unsigned arithmetic, so the same point always
// gives the same grain. The salt separates the patterns laid over one another.
uint32_t Hash(int64_t x, int64_t y, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Takes the low 16 bits of the hash to a value from -0.5 to 0.5, so the noise varies the felt
// evenly about its mean.
double Grain(int64_t x, int64_t y, uint32_t salt) { return (Hash(x, y, salt) & 0xFFFF) / 65535.0 - 0.5; }

// The felt's texture: a tile of window pixels, cloudy (value noise on a lattice that wraps with the
// tile) with fibre grain, laid from the felt's corner so that it moves with the felt.
constexpr int kTile = 512, kLattice = 128, kCells = kTile / kLattice;
std::vector<uint32_t> MakeFeltTile() {
  double lattice[kCells][kCells];
  // The lattice is 4 x 4 random heights, one every 128 pixels of the tile.
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x) lattice[y][x] = Grain(x, y, 7);
  std::vector<double> ease(kLattice);
  for (int k = 0; k < kLattice; ++k) {
    const double u = static_cast<double>(k) / kLattice;
    // Smoothstep: the slope is zero at both ends of a cell, so neighbouring cells meet without a
    // visible crease along the lattice lines.
    ease[static_cast<size_t>(k)] = u * u * (3 - 2 * u);
  }
  std::vector<uint32_t> tile(static_cast<size_t>(kTile) * kTile);
  for (int y = 0; y < kTile; ++y) {
    // The cell after the last is the first again (3 + 1 becomes 0), which makes the clouds run on
    // across the tile's edges when it is repeated.
    const int cy = y / kLattice, ny = (cy + 1) % kCells;
    const double v = ease[static_cast<size_t>(y % kLattice)];
    for (int x = 0; x < kTile; ++x) {
      const int cx = x / kLattice, nx = (cx + 1) % kCells;
      const double u = ease[static_cast<size_t>(x % kLattice)];
      const double top = lattice[cy][cx] + (lattice[cy][nx] - lattice[cy][cx]) * u;
      const double bottom = lattice[ny][cx] + (lattice[ny][nx] - lattice[ny][cx]) * u;
      const double cloud = top + (bottom - top) * v;
      // The second grain is sampled at x / 2, so it comes in pairs of equal pixels side by side
      // and gives the fibres a horizontal lie.
      const double fibre = Grain(x, y, 1) * 0.9 + Grain(x / 2, y, 2) * 0.5;
      // Cloud lies within 0.5 and fibre within 0.7 of zero, so k runs from about 0.81 to 1.07, and
      // the green channel of 80 from about 65 to 86.
      const double k = 0.94 + 0.16 * cloud + 0.07 * fibre;
      const auto ch = [&](double base) { return static_cast<uint32_t>(std::clamp(base * k + 0.5, 0.0, 255.0)); };
      tile[static_cast<size_t>(y) * kTile + static_cast<size_t>(x)] = 0xFF000000u | ch(kFeltR) << 16 | ch(kFeltG) << 8 | ch(kFeltB);
    }
  }
  return tile;
}

// Lays a premultiplied pixel over an opaque one at a strength of 0 to 256, and returns an opaque
// pixel.
uint32_t Blend(uint32_t d, uint32_t premultiplied, uint32_t weight /* of 256 */) {
  // d * (1 - weight * alpha) + weight * premultiplied
  const uint32_t a = premultiplied >> 24;
  // Rounded so that the ends are exact: weight 256 with alpha 255 keeps 0 of the old pixel, and
  // alpha 0 keeps all 256 parts. With weight 102 and alpha 255 it keeps 154, so 80 under 200 gives
  // (80 * 154 + 200 * 102) >> 8 = 127.
  const uint32_t keep = 256 - ((weight * a + 127) / 255);
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t v = (((d >> shift) & 255) * keep + ((premultiplied >> shift) & 255) * weight) >> 8;
    // Capped so that a sum above 255 cannot spill into the next channel.
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}

void FillClipped(Canvas& c, const WindowBox& b, const WindowBox& clip, uint32_t colour) {
  const WindowBox r = Intersect(b, clip);
  if (!r.Empty()) c.Fill(r.x, r.y, r.w, r.h, colour);
}

// The four strips lie inside b, so a caller that wants the frame around something passes the box
// already widened, as TrayOuter and PreviewOuter do.
void FrameClipped(Canvas& c, const WindowBox& b, const WindowBox& clip, uint32_t colour, int width) {
  FillClipped(c, {b.x, b.y, b.w, width}, clip, colour);
  FillClipped(c, {b.x, b.Bottom() - width, b.w, width}, clip, colour);
  FillClipped(c, {b.x, b.y, width, b.h}, clip, colour);
  FillClipped(c, {b.Right() - width, b.y, width, b.h}, clip, colour);
}

// A side with no neighbour lies on the picture's border, so one such side is enough.
bool IsEdgePiece(const cutgen::CutPiece& p) {
  for (const cutgen::CutSide& s : p.sides)
    if (s.neighbour == cutgen::kNoPiece) return true;
  return false;
}

// The boxes merged while any two overlap; many, or most of the window, become the whole window.
void MergeBoxes(std::vector<WindowBox>& boxes, const WindowBox& window) {
  // Boxes outside the window and empty ones drop out here, which lets callers push boxes without
  // checking them.
  std::vector<WindowBox> in;
  for (const WindowBox& b : boxes)
    if (const WindowBox r = Intersect(b, window); !r.Empty()) in.push_back(r);
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < in.size() && !merged; ++i)
      for (size_t j = i + 1; j < in.size(); ++j)
        if (Overlaps(in[i], in[j])) {
          // A union can reach boxes that the scan has already passed, and the erase shifts those
          // behind it, so the scan starts again after each merge. It ends because each merge
          // leaves one box fewer.
          in[i] = Union(in[i], in[j]);
          in.erase(in.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
  }
  // The boxes no longer overlap, so their areas add up to the true area covered. In an 800 x 600
  // window, more than 240000 pixels turn into one full repaint.
  int64_t area = 0;
  for (const WindowBox& b : in) area += b.Area();
  if (in.size() > 64 || area * 2 > window.Area()) in = {window};
  boxes = std::move(in);
}

}  // namespace

// The scale is in 1024ths of a window pixel per felt unit, and the view's centre lands on the
// window's middle. At scale 512, a point 100 units right of the centre in a window 800 wide is at
// 50 + 400 = 450.
int64_t FeltTransform::WindowX(int64_t fx) const { return FloorDiv((fx - centreX) * scale, 1024) + halfW; }
int64_t FeltTransform::WindowY(int64_t fy) const { return FloorDiv((fy - centreY) * scale, 1024) + halfH; }

// The near edges round down and the far edges up, so the box covers every window pixel the felt
// box touches, even in part.
WindowBox FeltTransform::ToWindow(const felt::Box& b) const {
  if (b.w <= 0 || b.h <= 0) return {};
  const int64_t x0 = WindowX(b.x), y0 = WindowY(b.y);
  const int64_t x1 = CeilDiv((int64_t{b.x} + b.w - centreX) * scale, 1024) + halfW;
  const int64_t y1 = CeilDiv((int64_t{b.y} + b.h - centreY) * scale, 1024) + halfH;
  // The size is taken from the clamped edges, not clamped by itself, so the corner and the size
  // still agree for a box pulled in from far away.
  const int32_t cx0 = Clamp32(x0), cy0 = Clamp32(y0);
  return {cx0, cy0, Clamp32(x1) - cx0, Clamp32(y1) - cy0};
}

// The way back, also rounded outwards, so the felt box covers the whole window box. It divides by
// the scale, which must therefore be positive. At scale 512, 3 window pixels are 6 felt units.
felt::Box FeltTransform::ToFelt(const WindowBox& b) const {
  if (b.Empty()) return {};
  const int64_t x0 = FloorDiv((int64_t{b.x} - halfW) * 1024, scale) + centreX;
  const int64_t y0 = FloorDiv((int64_t{b.y} - halfH) * 1024, scale) + centreY;
  const int64_t x1 = CeilDiv((int64_t{b.Right()} - halfW) * 1024, scale) + centreX;
  const int64_t y1 = CeilDiv((int64_t{b.Bottom()} - halfH) * 1024, scale) + centreY;
  const int32_t fx0 = Clamp32(x0), fy0 = Clamp32(y0);
  return {fx0, fy0, Clamp32(x1) - fx0, Clamp32(y1) - fy0};
}

FeltTransform MakeFeltTransform(const felt::View& view, int width, int height) {
  FeltTransform t;
  // Drawing uses the clamped scale, which can differ from the one in the view; window positions
  // that must match the drawing have to come from this transform.
  t.scale = std::clamp(view.scale, kMinSpriteScale, kMaxSpriteScale);
  t.centreX = view.centreX;
  t.centreY = view.centreY;
  t.halfW = width / 2;
  t.halfH = height / 2;
  return t;
}

FeltView::FeltView(size_t cacheBytes) : cache_(cacheBytes) {}

// Keeps the cut's pointer and not a copy, so the cut must outlive its use here. The sprites, the
// preview and the next frame all start afresh.
void FeltView::SetPuzzle(const PictureView& picture, const cutgen::GeneratedCut* cut) {
  picture_ = picture;
  cut_ = cut;
  // Zoomed far out, sprites read the picture reduced, a quarter and a sixteenth of its size.
  half_ = picture_.half ? std::vector<uint32_t>{} : ReducePicture(picture_, 1);
  quarter_ = picture_.quarter ? std::vector<uint32_t>{} : ReducePicture(picture_, 2);
  // picture_ now points into vectors owned here, so these must not be changed while picture_ is in
  // use. Where the caller supplied a reduced picture, its own pointer stays.
  if (!half_.empty()) picture_.half = half_.data();
  if (!quarter_.empty()) picture_.quarter = quarter_.data();
  // A cut made for another picture size, or one without pixels to show, is dropped: group boxes
  // then stay empty and no group is drawn.
  if (cut_ && (!picture_.pixels || picture_.width != cut_->width || picture_.height != cut_->height)) cut_ = nullptr;
  // The sprite keys hold piece, joins, turn and scale but nothing of the picture, so old sprites
  // would be found again for the new one.
  cache_.Clear();
  // No box that is drawn has a width of -1, so the next preview is sure to be scaled anew.
  previewKeyW_ = previewKeyH_ = previewKeyMagnify_ = -1;
  previewKeyCentre_ = {-1, -1};
  all_ = true;
}

// Kept in felt units and converted by the next Draw with its own transform. That Draw empties both
// damage lists, even when it repaints everything.
void FeltView::Invalidate(const felt::Box& feltBox) { feltDamage_.push_back(feltBox); }
void FeltView::InvalidateWindow(const WindowBox& box) { windowDamage_.push_back(box); }
void FeltView::InvalidateAll() { all_ = true; }

// Counts capacities and not sizes, because a vector holds on to its storage after it has shrunk.
size_t FeltView::MemoryBytes() const {
  return sizeof(*this) + cache_.Bytes() + background_.capacity() * sizeof(uint32_t) +
         previewPixels_.capacity() * sizeof(uint32_t) + (half_.capacity() + quarter_.capacity()) * sizeof(uint32_t) + feltTile_.capacity() * sizeof(uint32_t) + groupOf_.capacity() * sizeof(int32_t) +
         last_.groups.capacity() * sizeof(GroupRecord) + text_.MemoryBytes();
}

// In an edges-only tray a group is hidden when none of its pieces lies on the border; one border
// piece among ten keeps the whole group in sight. Without a cut nothing can be told apart, so
// nothing is hidden.
bool FeltView::Hidden(const felt::State& s, const felt::Group& g) const {
  if (g.tray < 0 || static_cast<size_t>(g.tray) >= s.trays.size() || !s.trays[static_cast<size_t>(g.tray)].edgesOnly)
    return false;
  if (!cut_) return false;
  for (int32_t p : g.pieces)
    if (p >= 0 && static_cast<size_t>(p) < cut_->pieces.size() && IsEdgePiece(cut_->pieces[static_cast<size_t>(p)]))
      return false;
  return true;
}

// Fills a snapshot that Damage can compare later, after the state itself has moved on. Size and
// overlay are not set here; Draw adds them.
void FeltView::Record(const felt::State& s, const FeltTransform& t, Frame& f) const {
  f.valid = true;
  f.transform = t;
  f.felt = s.felt;
  f.place = s.place;
  f.pictureShown = s.pictureShown;
  f.trays = s.trays;
  // Counts groups, not pieces, and includes the hidden ones, so the label's number does not change
  // with the edges-only toggle.
  f.trayCounts.assign(s.trays.size(), 0);
  for (const felt::Group& g : s.groups)
    if (g.tray >= 0 && static_cast<size_t>(g.tray) < s.trays.size()) ++f.trayCounts[static_cast<size_t>(g.tray)];
  f.preview = s.preview;
  f.groups.resize(s.groups.size());
  for (size_t i = 0; i < s.groups.size(); ++i) {
    const felt::Group& g = s.groups[i];
    GroupRecord& r = f.groups[i];
    // The lowest piece number names the group from frame to frame, whatever its place in the list
    // or the order of its pieces. A group without pieces gets -1.
    r.key = g.pieces.empty() ? -1 : *std::min_element(g.pieces.begin(), g.pieces.end());
    r.content = Content(g.pieces);
    r.origin = g.origin;
    r.turn = static_cast<uint8_t>(g.turn & 3);
    // A tray number out of range is recorded as no tray, so the group is drawn on the felt instead
    // of being lost.
    r.tray = (g.tray >= 0 && static_cast<size_t>(g.tray) < s.trays.size()) ? g.tray : felt::kNoTray;
    r.hidden = Hidden(s, g);
    // The frame's records are reused, so the box must be cleared before the early exits below, or
    // one from an older draw would survive.
    r.box = {};
    if (!cut_) continue;
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int32_t p : g.pieces) {
      if (p < 0 || static_cast<size_t>(p) >= cut_->pieces.size()) continue;
      const cutgen::CutPiece& c = cut_->pieces[static_cast<size_t>(p)];
      x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
      x1 = std::max(x1, c.x + c.width), y1 = std::max(y1, c.y + c.height);
    }
    // With no valid piece the limits never moved from their extremes, x0 stays above x1, and the
    // box is left empty.
    if (x0 >= x1 || y0 >= y1) continue;
    // The bounds are in the cut's own coordinates: they are turned first, then moved by the
    // group's origin. The other order would turn the origin too.
    const felt::Box turned = felt::TurnBox(r.turn, {x0, y0, x1 - x0, y1 - y0});
    r.box = Grow(t.ToWindow({turned.x + g.origin.x, turned.y + g.origin.y, turned.w, turned.h}));
  }
}

WindowBox FeltView::TrayOuter(const felt::Tray& tray, const FeltTransform& t) const {
  const WindowBox b = t.ToWindow(tray.box);
  if (b.Empty()) return b;
  return {b.x - kTrayFrameWidth, b.y - kTrayFrameWidth, b.w + 2 * kTrayFrameWidth, b.h + 2 * kTrayFrameWidth};
}

// The strip sits on top of the frame and is as wide as it: a tray body at (100, 200), 300 wide in
// the window, gets a strip at (98, 178), 304 x 20.
WindowBox FeltView::TrayLabel(const felt::Tray& tray, const FeltTransform& t) {
  const WindowBox b = t.ToWindow(tray.box);
  if (b.Empty()) return b;
  return {b.x - kTrayFrameWidth, b.y - kTrayFrameWidth - kTrayLabelHeight, b.w + 2 * kTrayFrameWidth, kTrayLabelHeight};
}

// Placed from the strip's right end and centred in its height: for the strip at (98, 178), 304
// wide, it is 402 - 4 - 12 = 386 across and 182 down.
WindowBox FeltView::TrayToggle(const felt::Tray& tray, const FeltTransform& t) {
  const WindowBox strip = TrayLabel(tray, t);
  if (strip.Empty()) return strip;
  const int inset = (kTrayLabelHeight - kTrayToggleSide) / 2;
  return {strip.Right() - kTrayLabelInset - kTrayToggleSide, strip.y + inset, kTrayToggleSide, kTrayToggleSide};
}

// Damage pushes this box for a changed tray, so it must cover everything DrawTray paints, label
// included.
WindowBox FeltView::TrayDrawn(const felt::Tray& tray, const FeltTransform& t) const {
  return Union(TrayOuter(tray, t), TrayLabel(tray, t));
}

// Labels may look different throughout, so the whole window is redrawn. With null fonts the strip
// and toggle are still drawn, without text.
void FeltView::SetFonts(FontCache* fonts) {
  fonts_ = fonts;
  all_ = true;
}

// The preview's box is in window pixels already, so it takes no transform and stays put when the
// view moves. A hidden preview gives an empty box, which adds no damage.
WindowBox FeltView::PreviewOuter(const felt::Preview& p) const {
  if (!p.shown || p.box.w <= 0 || p.box.h <= 0) return {};
  return {p.box.x - kTrayFrameWidth, p.box.y - kTrayFrameWidth, p.box.w + 2 * kTrayFrameWidth,
          p.box.h + 2 * kTrayFrameWidth};
}

WindowBox FeltView::SelectionBox(const FeltOverlay& o, const FeltTransform& t) const {
  return o.selecting ? t.ToWindow(o.selection) : WindowBox{};
}

// Collects the window boxes that differ between two frames, with both the old and the new place of
// whatever moved: the first must be uncovered, the second drawn. The boxes may overlap or be
// empty; MergeBoxes sorts that out.
void FeltView::Damage(const Frame& was, const Frame& now, const felt::State& s, std::vector<WindowBox>& out) const {
  (void)s;
  // Groups are known by their lowest piece; a state that lists a piece twice pairs them in order.
  std::unordered_map<int32_t, size_t> before;
  std::vector<size_t> sameKey(was.groups.size(), SIZE_MAX);
  before.reserve(was.groups.size());
  // Runs backwards so that the map ends at the first group with a key, while sameKey leads on to
  // the next. With one key at places 1 and 4, the map holds 1 and sameKey[1] is 4.
  for (size_t i = was.groups.size(); i-- > 0;) {
    const auto [it, fresh] = before.try_emplace(was.groups[i].key, i);
    if (!fresh) sameKey[i] = it->second, it->second = i;
  }
  std::vector<char> kept(was.groups.size(), 0);
  std::vector<int32_t> order;  // the earlier places of the groups still there, in today's order
  std::vector<size_t> orderAt;
  for (size_t i = 0; i < now.groups.size(); ++i) {
    const GroupRecord& n = now.groups[i];
    const auto it = before.find(n.key);
    if (it == before.end()) {
      out.push_back(n.box);
      continue;
    }
    const size_t at = it->second;
    // Takes the matched group out of the chain, so each earlier group is paired at most once and
    // the places in order are all different.
    if (sameKey[at] == SIZE_MAX) before.erase(it); else it->second = sameKey[at];
    const GroupRecord& w = was.groups[at];
    kept[at] = 1;
    if (w.content != n.content || w.origin != n.origin || w.turn != n.turn || w.tray != n.tray || w.hidden != n.hidden ||
        w.box != n.box) {
      out.push_back(w.box);
      out.push_back(n.box);
    }
    order.push_back(static_cast<int32_t>(at));
    orderAt.push_back(i);
  }
  for (size_t i = 0; i < was.groups.size(); ++i)
    if (!kept[i]) out.push_back(was.groups[i].box);
  // The groups whose place in the stack changed: those outside the longest run that kept its order.
  std::vector<int32_t> tails, tailAt, parent(order.size(), -1);
  // Finds the longest increasing run. tails[n] is the smallest earlier place that can end a run of
  // n + 1 groups, and parent links each group to the one before it in its run. When the bottom
  // group of four is lifted to the top, order is 1 2 3 0: the run 1 2 3 holds and only the lifted
  // group is redrawn.
  for (size_t k = 0; k < order.size(); ++k) {
    const auto pos = std::lower_bound(tails.begin(), tails.end(), order[k]) - tails.begin();
    if (pos > 0) parent[k] = tailAt[static_cast<size_t>(pos - 1)];
    if (static_cast<size_t>(pos) == tails.size()) {
      tails.push_back(order[k]);
      tailAt.push_back(static_cast<int32_t>(k));
    } else {
      tails[static_cast<size_t>(pos)] = order[k];
      tailAt[static_cast<size_t>(pos)] = static_cast<int32_t>(k);
    }
  }
  std::vector<char> steady(order.size(), 0);
  // Walks back from the end of the longest run. The parents were noted when each group was
  // reached, so later replacements in tailAt do not break the chain.
  for (int32_t k = tailAt.empty() ? -1 : tailAt.back(); k >= 0; k = parent[static_cast<size_t>(k)]) steady[static_cast<size_t>(k)] = 1;
  // Today's box is enough, since a group whose box changed has had both boxes pushed above.
  for (size_t k = 0; k < order.size(); ++k)
    if (!steady[k]) out.push_back(now.groups[orderAt[k]].box);

  // Trays are paired by index, so taking one out compares those after it with their neighbours and
  // redraws the ones that differ.
  for (size_t k = 0; k < std::max(was.trays.size(), now.trays.size()); ++k) {
    const bool a = k < was.trays.size(), b = k < now.trays.size();
    if (a && b) {
      const felt::Tray &p = was.trays[k], &q = now.trays[k];
      if (p.box == q.box && p.name == q.name && p.edgesOnly == q.edgesOnly && p.scroll == q.scroll &&
          was.trayCounts[k] == now.trayCounts[k])
        continue;
    }
    if (a) out.push_back(TrayDrawn(was.trays[k], was.transform));
    if (b) out.push_back(TrayDrawn(now.trays[k], now.transform));
  }
  const felt::Preview &pa = was.preview, &pb = now.preview;
  if (pa.shown != pb.shown || pa.box != pb.box || pa.magnify != pb.magnify || pa.centre != pb.centre) {
    out.push_back(PreviewOuter(pa));
    out.push_back(PreviewOuter(pb));
  }
  if (!(was.overlay == now.overlay)) {
    // Each frame's selected indices count in its own group list, so they are looked up there. The
    // selected groups are included because DrawRegion paints them again over the tint, perhaps
    // beyond the selection's box.
    for (const Frame* f : {&was, &now}) {
      if (!f->overlay.selecting) continue;
      out.push_back(SelectionBox(f->overlay, f->transform));
      for (int32_t i : f->overlay.selected)
        if (i >= 0 && static_cast<size_t>(i) < f->groups.size()) out.push_back(f->groups[static_cast<size_t>(i)].box);
    }
  }
}

// Takes its size from last_, so the swap in Draw must come first. What it depends on is tested for
// a full repaint there; anything new drawn into the background has to join that test.
void FeltView::BuildBackground(const felt::State& s, const FeltTransform& t) {
  const int w = last_.width, h = last_.height;
  background_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kSurround);
  const WindowBox window{0, 0, w, h};
  const WindowBox feltBox = t.ToWindow(s.felt);
  const WindowBox on = Intersect(feltBox, window);
  if (feltTile_.empty()) feltTile_ = MakeFeltTile();
  for (int y = on.y; y < on.Bottom(); ++y) {
    uint32_t* row = background_.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    // The tile's side is a power of two, so the mask is the remainder. Counting from the felt's
    // corner, not the window's, ties the texture to the felt: with the corner at -600, window row
    // 0 uses tile row 600 & 511 = 88.
    const uint32_t* tile = feltTile_.data() + static_cast<size_t>((y - int64_t{feltBox.y}) & (kTile - 1)) * kTile;
    for (int x = on.x; x < on.Right();) {
      const int at = static_cast<int>((x - int64_t{feltBox.x}) & (kTile - 1));
      // Copies up to the tile's end or the felt's edge, whichever comes first: from tile column
      // 500 the first run is 12 pixels, and the next starts at column 0.
      const int n = std::min(kTile - at, on.Right() - x);
      std::copy_n(tile + at, n, row + x);
      x += n;
    }
  }
  if (picture_.pixels) {
    const WindowBox place = t.ToWindow({s.place.x, s.place.y, picture_.width, picture_.height});
    if (s.pictureShown) {
      const WindowBox region = Intersect(place, window);
      std::vector<uint32_t> scaled;
      // The region's start counted from the scaled picture's corner, so that only the part in the
      // window is scaled.
      const int64_t i0 = region.x - t.WindowX(s.place.x), j0 = region.y - t.WindowY(s.place.y);
      ScalePictureRegion(picture_, t.scale, i0, j0, region.w, region.h, scaled);
      for (int y = 0; y < region.h; ++y) {
        uint32_t* row = background_.data() + static_cast<size_t>(y + region.y) * static_cast<size_t>(w) + region.x;
        const uint32_t* src = scaled.data() + static_cast<size_t>(y) * static_cast<size_t>(region.w);
        for (int x = 0; x < region.w; ++x) row[x] = Blend(row[x], src[x], kPictureShownAlpha);
      }
    }
    // The place's outline, just outside the picture so that it never hides a pixel of it.
    const WindowBox line{place.x - 1, place.y - 1, place.w + 2, place.h + 2};
    for (const WindowBox& strip : {WindowBox{line.x, line.y, line.w, 1}, WindowBox{line.x, line.Bottom() - 1, line.w, 1},
                                   WindowBox{line.x, line.y, 1, line.h}, WindowBox{line.Right() - 1, line.y, 1, line.h}}) {
      const WindowBox r = Intersect(strip, window);
      for (int y = r.y; y < r.Bottom(); ++y)
        std::fill_n(background_.data() + static_cast<size_t>(y) * static_cast<size_t>(w) + r.x, r.w, kPlaceLine);
    }
  }
}

// Sets bit k when neighbour k of the eight around the piece is in the given group. It reads
// groupOf_, which Draw fills first, and needs a cut and a valid piece number, both checked by the
// callers.
uint8_t FeltView::Joined(int32_t piece, int32_t group) const {
  const int cols = cut_->cols, rows = cut_->rows;
  // Neighbours are found by arithmetic on rows of cols pieces: with 10 columns piece 23 is row 2,
  // column 3. A cut that does not fill its grid has no such order, so no joins are reported.
  if (cols <= 0 || cut_->pieces.size() != static_cast<size_t>(cols) * static_cast<size_t>(rows)) return 0;
  const int col = piece % cols, row = piece / cols;
  uint8_t joined = 0;
  for (int k = 0; k < 8; ++k) {
    const int nc = col + kNeighbourDx[k], nr = row + kNeighbourDy[k];
    if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) continue;
    if (groupOf_[static_cast<size_t>(nr) * static_cast<size_t>(cols) + static_cast<size_t>(nc)] == group)
      joined = static_cast<uint8_t>(joined | 1u << k);
  }
  return joined;
}

// Makes the sprites missing for the coming repaint when there are many of them. It reads
// last_.groups in step with s.groups, so it must run after the swap in Draw.
void FeltView::Prebuild(const felt::State& s, const FeltTransform& t, const std::vector<WindowBox>& boxes) {
  if (!cut_) return;
  struct Job {
    uint64_t key;
    int32_t piece;
    uint8_t joined, turn;
    PieceSprite sprite;
    bool made = false;
  };
  std::vector<Job> jobs;
  std::unordered_map<uint64_t, char> queued;
  for (size_t i = 0; i < s.groups.size(); ++i) {
    const felt::Group& g = s.groups[i];
    const GroupRecord& r = last_.groups[i];
    // The group's box is tested before its pieces, so groups away from the damage cost one test
    // each.
    if (r.hidden || std::none_of(boxes.begin(), boxes.end(), [&](const WindowBox& b) { return Overlaps(b, r.box); })) continue;
    for (int32_t p : g.pieces) {
      if (p < 0 || static_cast<size_t>(p) >= cut_->pieces.size()) continue;
      const cutgen::CutPiece& cp = cut_->pieces[static_cast<size_t>(p)];
      const felt::Box turned = felt::TurnBox(r.turn, {cp.x, cp.y, cp.width, cp.height});
      const WindowBox at = Grow(t.ToWindow({turned.x + g.origin.x, turned.y + g.origin.y, turned.w, turned.h}));
      if (std::none_of(boxes.begin(), boxes.end(), [&](const WindowBox& b) { return Overlaps(b, at); })) continue;
      const uint8_t joined = Joined(p, static_cast<int32_t>(i));
      const uint64_t key = SpriteKey(p, joined, r.turn, t.scale);
      // The second test drops a repeat within this batch, which the cache cannot know about yet.
      if (cache_.Contains(key) || !queued.emplace(key, 0).second) continue;
      jobs.push_back({key, p, joined, r.turn, {}, false});
    }
  }
  // A few are made as they are drawn; many (after a zoom) by several threads at once.
  if (jobs.size() < kParallelJobs) return;
  // hardware_concurrency may return 0 when the number is unknown; the calling thread then does all
  // the work.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
  std::atomic<size_t> next{0};
  auto work = [&] {
    // fetch_add gives each index to one thread, and that thread writes to its own job alone. The
    // list must not grow while they run, or the references would dangle.
    for (size_t k; (k = next.fetch_add(1)) < jobs.size();) {
      Job& j = jobs[k];
      j.made = BuildPieceSprite(picture_, *cut_, j.piece, j.joined, j.turn, t.scale, j.sprite);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned k = 1; k < threads; ++k) pool.emplace_back(work);
  work();
  // The threads use jobs and next by reference, so all must have ended before these are read or go
  // out of scope.
  for (std::thread& th : pool) th.join();
  cache_.Pin();
  // The cache is filled by the calling thread alone, after the joins, so it needs no lock here. A
  // sprite that could not be made is left out, and DrawGroup tries it again.
  for (Job& j : jobs)
    if (j.made) cache_.Keep(j.key, std::move(j.sprite));
}

// Draws in two passes, all shadows and then all pieces, so that no piece's shadow falls on another
// piece of its own group.
void FeltView::DrawGroup(const felt::Group& g, const FeltTransform& t, const WindowBox& clip, Canvas& c) {
  if (!cut_ || clip.Empty()) return;
  // The pointers gathered in drawn are used after further sprites have been added, so they must
  // stay valid until the second pass ends.
  cache_.Pin();
  const int turn = g.turn & 3;
  // One rounded origin serves the whole group, so rounding shifts its pieces together and not
  // against each other.
  const int64_t ox = t.WindowX(g.origin.x), oy = t.WindowY(g.origin.y);
  // The group's index is not passed in, so it is found through its first piece; Joined compares
  // the neighbours with it.
  const int32_t self = g.pieces.empty() ? -1 : groupOf_[static_cast<size_t>(std::clamp<int32_t>(g.pieces[0], 0, static_cast<int32_t>(groupOf_.size()) - 1))];
  std::vector<const PieceSprite*> drawn;
  drawn.reserve(g.pieces.size());
  for (int32_t p : g.pieces) {
    if (p < 0 || static_cast<size_t>(p) >= cut_->pieces.size()) continue;
    const cutgen::CutPiece& cp = cut_->pieces[static_cast<size_t>(p)];
    const felt::Box turned = felt::TurnBox(turn, {cp.x, cp.y, cp.width, cp.height});
    if (!Overlaps(Grow(t.ToWindow({turned.x + g.origin.x, turned.y + g.origin.y, turned.w, turned.h})), clip)) continue;
    const uint8_t joined = Joined(p, self);
    const uint64_t key = SpriteKey(p, joined, turn, t.scale);
    const PieceSprite* s = cache_.Find(key);
    if (!s) {
      PieceSprite made;
      if (!BuildPieceSprite(picture_, *cut_, p, joined, turn, t.scale, made)) continue;
      s = cache_.Keep(key, std::move(made));
    }
    if (shadows_) DrawPieceShadow(*s, ox, oy, c, clip);
    drawn.push_back(s);
  }
  for (const PieceSprite* s : drawn) DrawPieceSprite(*s, ox, oy, c, clip);
}

// Paints the label, body, frame and corners, then the tray's groups in the state's order, later
// ones on top.
void FeltView::DrawTray(const felt::State& s, int index, const FeltTransform& t, const WindowBox& clip, Canvas& c) {
  const felt::Tray& tray = s.trays[static_cast<size_t>(index)];
  const WindowBox outer = TrayOuter(tray, t);
  if (!Overlaps(TrayDrawn(tray, t), clip)) return;
  if (labels_) DrawTrayLabel(tray, last_.trayCounts[static_cast<size_t>(index)], t, clip, c);
  const WindowBox body = t.ToWindow(tray.box);
  FillClipped(c, body, clip, kTrayBody);
  FrameClipped(c, outer, clip, kTrayFrame, kTrayFrameWidth);
  // A corner square covers the frame's 2 pixels and one pixel of the body.
  const int corner = kTrayFrameWidth + 1;
  for (const auto& [x, y] : {std::pair{outer.x, outer.y}, std::pair{outer.Right() - corner, outer.y},
                             std::pair{outer.x, outer.Bottom() - corner}, std::pair{outer.Right() - corner, outer.Bottom() - corner}})
    FillClipped(c, {x, y, corner, corner}, clip, kTrayCorner);
  // The groups are clipped to the body, so one that reaches past the tray's edge never covers the
  // frame or the label.
  const WindowBox inside = Intersect(body, clip);
  for (size_t i = 0; i < s.groups.size(); ++i) {
    const felt::Group& g = s.groups[i];
    if (g.tray != index || last_.groups[i].hidden || !Overlaps(last_.groups[i].box, inside)) continue;
    DrawGroup(g, t, inside, c);
  }
}

void FeltView::DrawTrayLabel(const felt::Tray& tray, int32_t count, const FeltTransform& t, const WindowBox& clip,
                             Canvas& c) {
  const WindowBox strip = TrayLabel(tray, t);
  if (!Overlaps(strip, clip)) return;
  FillClipped(c, strip, clip, kTrayLabel);
  const WindowBox toggle = TrayToggle(tray, t);
  if (tray.edgesOnly) FillClipped(c, toggle, clip, kTrayLabelText);
  else FrameClipped(c, toggle, clip, kTrayLabelText, 1);
  if (!fonts_) return;
  // The count right-aligned before the toggle; the name in what is left, cut at its edge.
  const std::string number = std::to_string(count);
  const TextExtent size = fonts_->Measure(number, nullptr);
  const int top = strip.y + (kTrayLabelHeight - size.height) / 2;
  // With the toggle at 386 and a count 16 wide, the count starts at 386 - 4 - 16 = 366. In a tray
  // too narrow for that it is left out.
  const int countX = toggle.x - kTrayLabelInset - size.width;
  const int nameX = strip.x + kTrayLabelInset;
  if (countX > nameX) text_.Draw(*fonts_, c, countX, top, number, nullptr, kTrayLabelText, Intersect(clip, strip));
  // Ends one inset short of the count: from 102 to 362 in the same example, 260 wide. The width
  // can come out negative in a narrow tray, and the name is then not drawn.
  const WindowBox nameRoom{nameX, strip.y, std::min(countX, toggle.x) - kTrayLabelInset - nameX, strip.h};
  if (!nameRoom.Empty()) text_.Draw(*fonts_, c, nameX, top, tray.name, nullptr, kTrayLabelText, Intersect(clip, nameRoom));
}

void FeltView::DrawPreview(const felt::Preview& p, const WindowBox& clip, Canvas& c) {
  const WindowBox outer = PreviewOuter(p);
  if (!Overlaps(outer, clip)) return;
  FrameClipped(c, outer, clip, kPreviewFrame, kTrayFrameWidth);
  const WindowBox box{p.box.x, p.box.y, p.box.w, p.box.h};
  if (!picture_.pixels) {
    FillClipped(c, box, clip, kSurround);
    return;
  }
  // The key holds the box's size but not its place, so dragging the preview about copies the same
  // pixels without scaling again.
  if (previewKeyW_ != box.w || previewKeyH_ != box.h || previewKeyMagnify_ != p.magnify || previewKeyCentre_ != p.centre) {
    // The whole picture fitted to the box, magnified about the centre point (in 1024ths of the
    // picture), whose part shown stays within the picture.
    const int64_t fit = std::min(int64_t{box.w} * 1024 / picture_.width, int64_t{box.h} * 1024 / picture_.height);
    // In 1024ths, so from a quarter of the fitted size to 16 times it.
    const int64_t magnify = std::clamp<int64_t>(p.magnify, 256, 16 * 1024);
    // A 1600 x 1200 picture in a 400 x 300 box fits at 256; magnified by 2048 (twice) it is drawn
    // at 512, 800 pixels wide.
    const int32_t scale = static_cast<int32_t>(std::clamp<int64_t>(fit * magnify / 1024, 1, kMaxSpriteScale));
    const int64_t shownW = (int64_t{picture_.width} * scale + 1023) / 1024, shownH = (int64_t{picture_.height} * scale + 1023) / 1024;
    const auto start = [](int64_t shown, int32_t size, int32_t centre) {
      // A picture smaller than the box gets a negative start, which centres it: 300 shown in 400
      // starts at -50. For 800 in 400 about centre 512 the start is 400 - 200 = 200, held between
      // 0 and 400.
      if (shown <= size) return (shown - size) / 2;
      return std::clamp<int64_t>(shown * std::clamp(centre, 0, 1024) / 1024 - size / 2, 0, shown - size);
    };
    ScalePictureRegion(picture_, scale, start(shownW, box.w, p.centre.x), start(shownH, box.h, p.centre.y), box.w, box.h,
                       previewPixels_);
    // Put over the surround at full weight, which makes each pixel opaque, since they are copied
    // to the canvas without blending.
    for (uint32_t& px : previewPixels_) px = Blend(kSurround, px, 256);
    previewKeyW_ = box.w, previewKeyH_ = box.h, previewKeyMagnify_ = p.magnify, previewKeyCentre_ = p.centre;
  }
  const WindowBox r = Intersect(Intersect(box, clip), {0, 0, c.Width(), c.Height()});
  for (int y = r.y; y < r.Bottom(); ++y)
    std::copy_n(previewPixels_.data() + static_cast<size_t>(y - box.y) * static_cast<size_t>(box.w) + (r.x - box.x), r.w,
                c.Row(y) + r.x);
}

// Paints everything within clip afresh, starting from the background, so nothing of the old frame
// shows through. The clip must lie within the canvas, because the rows are copied without further
// checks.
void FeltView::DrawRegion(const felt::State& s, const FeltOverlay& o, const FeltTransform& t, const WindowBox& clip,
                          Canvas& c) {
  for (int y = clip.y; y < clip.Bottom(); ++y)
    std::copy_n(background_.data() + static_cast<size_t>(y) * static_cast<size_t>(c.Width()) + clip.x, clip.w, c.Row(y) + clip.x);
  for (size_t i = 0; i < s.groups.size(); ++i)
    if (last_.groups[i].tray == felt::kNoTray && Overlaps(last_.groups[i].box, clip)) DrawGroup(s.groups[i], t, clip, c);
  // The trays float over the felt, and their groups over every group on it.
  for (size_t k = 0; k < s.trays.size(); ++k) DrawTray(s, static_cast<int>(k), t, clip, c);
  if (o.selecting) {
    const WindowBox sel = SelectionBox(o, t);
    // Leaves out the one-pixel border, which the selection's frame covers at the end.
    const WindowBox inner = Intersect({sel.x + 1, sel.y + 1, sel.w - 2, sel.h - 2}, clip);
    // The tint's quarter is worked out once. Each pixel is then half plus a quarter of itself plus
    // this: green 80 becomes 40 + 20 + 60 = 120. The masks drop bits shifted in from the next
    // channel, and 127 + 63 + 63 = 253 cannot carry.
    const uint32_t tint = (kSelectionTint >> 2) & 0x3F3F3Fu;
    for (int y = inner.y; y < inner.Bottom(); ++y) {
      uint32_t* row = c.Row(y);
      for (int x = inner.x; x < inner.Right(); ++x) {
        const uint32_t d = row[x];
        row[x] = 0xFF000000u | (((d >> 1) & 0x7F7F7Fu) + ((d >> 2) & 0x3F3F3Fu) + tint);
      }
    }
    // Selected groups are drawn a second time, over the tint, so they stand out in their own
    // colours. One in a tray is still clipped to the tray's body.
    for (int32_t i : o.selected) {
      if (i < 0 || static_cast<size_t>(i) >= s.groups.size() || last_.groups[static_cast<size_t>(i)].hidden) continue;
      const felt::Group& g = s.groups[static_cast<size_t>(i)];
      WindowBox within = clip;
      if (last_.groups[static_cast<size_t>(i)].tray != felt::kNoTray)
        within = Intersect(clip, t.ToWindow(s.trays[static_cast<size_t>(g.tray)].box));
      if (Overlaps(last_.groups[static_cast<size_t>(i)].box, within)) DrawGroup(g, t, within, c);
    }
    FrameClipped(c, sel, clip, kSelectionFrame, 1);
  }
  if (s.preview.shown) DrawPreview(s.preview, clip, c);
}

// Brings the canvas up to date with the state and returns the window boxes it repainted; the list
// is empty when nothing changed.
std::vector<WindowBox> FeltView::Draw(const felt::State& state, const FeltOverlay& overlay, Canvas& canvas) {
  const FeltTransform t = MakeFeltTransform(state.view, canvas.Width(), canvas.Height());
  // Rebuilt in full at each draw, with -1 for pieces in no group. A piece listed in two groups
  // counts for the later one.
  groupOf_.assign(cut_ ? cut_->pieces.size() : 0, -1);
  for (size_t i = 0; i < state.groups.size(); ++i)
    for (int32_t p : state.groups[i].pieces)
      if (p >= 0 && static_cast<size_t>(p) < groupOf_.size()) groupOf_[static_cast<size_t>(p)] = static_cast<int32_t>(i);

  // Recorded into the frame kept from two draws ago, so that a drag step allocates nothing.
  Frame& now = next_;
  Record(state, t, now);
  now.width = canvas.Width();
  now.height = canvas.Height();
  now.overlay = overlay;
  const WindowBox window{0, 0, canvas.Width(), canvas.Height()};
  // A change to any of these alters the background or moves everything, so comparing group by
  // group would gain nothing. The first draw comes here too, as last_ is not yet valid.
  const bool whole = all_ || !last_.valid || !(last_.transform == t) || last_.width != now.width ||
                     last_.height != now.height || last_.felt != now.felt || last_.place != now.place ||
                     last_.pictureShown != now.pictureShown;
  std::vector<WindowBox> boxes;
  if (whole) {
    boxes.push_back(window);
  } else {
    Damage(last_, now, state, boxes);
    for (const felt::Box& b : feltDamage_) boxes.push_back(t.ToWindow(b));
    boxes.insert(boxes.end(), windowDamage_.begin(), windowDamage_.end());
    MergeBoxes(boxes, window);
  }
  feltDamage_.clear();
  windowDamage_.clear();
  all_ = false;
  // From here on last_ describes the frame being painted, and next_ holds the older one for reuse.
  // Damage needs the two the other way round, so it has to come before this.
  std::swap(last_, next_);
  if (whole) BuildBackground(state, t);
  Prebuild(state, t, boxes);
  for (const WindowBox& b : boxes) DrawRegion(state, overlay, t, b, canvas);
  // Left until the painting is over, because the cache's sprites are in use up to then.
  cache_.Trim();
  return boxes;
}

// Draws the whole felt small with a second FeltView, so this view's cache, last frame and pending
// damage stay as they are.
std::vector<uint32_t> FeltView::Thumbnail(const felt::State& state) const {
  felt::State s = state;
  s.preview.shown = false;
  // At least 1, as both are divided by below.
  const int64_t fw = std::max<int32_t>(1, s.felt.w), fh = std::max<int32_t>(1, s.felt.h);
  // The smaller ratio fits the whole felt in, and the cap at 1024 keeps a small felt from being
  // magnified.
  s.view.scale = static_cast<int32_t>(std::clamp<int64_t>(std::min(kThumbnailW * 1024 / fw, kThumbnailH * 1024 / fh), 1, 1024));
  s.view.centreX = static_cast<int32_t>(s.felt.x + fw / 2);
  s.view.centreY = static_cast<int32_t>(s.felt.y + fh / 2);
  FeltView small(size_t{4} << 20);
  small.SetPuzzle(picture_, cut_);  // the reduced pictures are shared, not made again
  small.shadows_ = false;           // a few window pixels of shadow would bury pieces this small
  small.labels_ = false;            // and a label strip would cover a sixth of it
  Canvas c;
  c.Resize(kThumbnailW, kThumbnailH);
  small.Draw(s, {}, c);
  return std::vector<uint32_t>(c.Pixels(), c.Pixels() + static_cast<size_t>(kThumbnailW) * kThumbnailH);
}
