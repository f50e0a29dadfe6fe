// The large table's play input; see felt_play_controller.h. Window pixels become felt points
// through the view; every rule is the model's.
#include "app/felt_play_controller.h"

#include <algorithm>
#include <cmath>

#include "felt/felt_check.h"
#include "felt/felt_table.h"

namespace {
// The factor for one wheel notch. ZoomAbout raises it to the notch count, so a negative count
// divides: from scale 1024 one notch gives 1280 and minus one gives 819.
constexpr double kZoomStep = 1.25;

// Rounds toward negative infinity where C++ division rounds toward zero: -1 / 1024 has quotient 0
// and a remainder, and since the signs differ the result is -1.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Makes a box of two opposite corners in either order, so the size is never negative: (10, 5) and
// (4, 9) give corner (4, 5) and size 6 x 4.
felt::Box Ordered(felt::Point a, felt::Point b) {
  const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

// A box without width or height counts as nothing, so a running union can start from an empty box
// without its corner stretching the result.
felt::Box Union(const felt::Box& a, const felt::Box& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// OnMove takes this box before and after a move to learn how far the selected groups really went.
felt::Box SelectedBox(const felt::FeltTable& table) {
  felt::Box all;
  for (int32_t g = 0; g < table.GroupCount(); ++g)
    if (table.IsSelected(g)) all = Union(all, table.GroupBox(g));
  return all;
}

// Strict on all four sides: a point on the edge is outside, and a box of no size holds no point.
bool Inside(const felt::Box& r, felt::Point p) { return p.x > r.x && p.y > r.y && p.x < r.x + r.w && p.y < r.y + r.h; }

// Boxes that only touch don't overlap: with x from 0 to 10 and from 10 to 20 the second test is 10
// < 10. A new tray may therefore lie flush against another.
bool Overlap(const felt::Box& a, const felt::Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The left and top edges belong to the box, the right and bottom ones don't, so of two boxes side
// by side only one holds a given pixel.
bool Holds(const WindowBox& b, int x, int y) { return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h; }
// The same test for a felt::Box that is kept in window pixels, as the preview's is.
bool Holds(const felt::Box& b, int x, int y) { return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h; }

// The character a key types into a tray's name, or 0.
char Typed(Key k, bool shift) {
  // Needs the letter keys to be consecutive from Key::A: C is 2 places on and gives 'c', or 'C'
  // with shift. Other keys fall outside 0 to 25.
  const int letter = static_cast<int>(k) - static_cast<int>(Key::A);
  if (letter >= 0 && letter < 26) return static_cast<char>((shift ? 'A' : 'a') + letter);
  if (const int d = DigitOf(k); d >= 0) return static_cast<char>('0' + d);
  if (k == Key::Space) return ' ';
  if (k == Key::Minus) return '-';
  return 0;
}
}  // namespace

// Tries places on a grid over the felt and keeps the one with the lowest rank, then the smallest
// distance from the view's centre. With no free place it settles for one over a tray, and only
// then for one over the picture's place.
felt::Box FeltPlayController::NewTrayBox(const felt::FeltTable& table) {
  const felt::State& s = table.Value();
  const felt::Box& f = s.felt;
  const int32_t least = table.MinTraySide();
  // A third of the side margin wide and a third of the picture tall, as the first tray is shaped.
  const int32_t tw = std::clamp(std::max(0, s.place.x - f.x) / 3, least, std::max(least, f.w));
  // The upper bound is never below the lower one, as std::clamp requires. On a felt smaller than
  // the least side the tray keeps that least side.
  const int32_t th = std::clamp(s.pictureH / 3, least, std::max(least, f.h));
  const felt::Box place{s.place.x, s.place.y, s.pictureW, s.pictureH};
  // A quarter of the tray's shorter side, so a 200 x 120 tray moves by 30. The minimum of 8 keeps
  // both loops advancing when the tray is tiny.
  const int32_t step = std::max(8, std::min(tw, th) / 4);
  felt::Box best{f.x, f.y, tw, th};
  // Worse than any real rank, so the first place tried is taken and the starting distance of 0 is
  // never compared.
  int bestRank = 3;
  int64_t bestDistance = 0;
  // Every place on a grid: clear of the picture's place and the trays first, then nearest.
  for (int32_t y = f.y;; y = std::min(y + step, f.y + f.h - th)) {
    // The last step is shortened to end flush with the far edge: on a felt 1000 wide from 0, a 300
    // wide tray with step 75 goes 600, 675, 700.
    for (int32_t x = f.x;; x = std::min(x + step, f.x + f.w - tw)) {
      const felt::Box c{x, y, tw, th};
      const bool onTray = std::any_of(s.trays.begin(), s.trays.end(), [&](const felt::Tray& t) { return Overlap(t.box, c); });
      const int rank = Overlap(c, place) ? 2 : onTray ? 1 : 0;
      // From centre to centre and in 64 bits, because the squares can outgrow 32: 50000 squared is
      // already 2.5 billion.
      const int64_t dx = int64_t{x} + tw / 2 - s.view.centreX, dy = int64_t{y} + th / 2 - s.view.centreY;
      const int64_t distance = dx * dx + dy * dy;
      if (rank < bestRank || (rank == bestRank && distance < bestDistance)) {
        best = c;
        bestRank = rank;
        bestDistance = distance;
      }
      // Tested after the place was tried, so the flush one counts too. A tray as wide as the felt
      // or wider ends here after one column.
      if (x >= f.x + f.w - tw) break;
    }
    if (y >= f.y + f.h - th) break;
  }
  return best;
}

// The smallest scale allowed, in 1024ths of a window pixel per felt pixel: the whole felt just
// fits between the frame's bars. A 1280 x 720 window leaves 1200 x 664, so a felt of 4800 x 2656
// gives 256, a quarter size.
int32_t FeltPlayController::MinScale(const felt::State& s, int w, int h) {
  // Without a felt there is nothing to fit; full size is returned before the divisions by its
  // sides.
  if (s.felt.w <= 0 || s.felt.h <= 0) return 1024;
  w = std::max(w - 2 * kFrameSide, 1);
  h = std::max(h - 2 * kFrameTop, 1);
  const int64_t fit = std::min(int64_t{w} * 1024 / s.felt.w, int64_t{h} * 1024 / s.felt.h);
  // At least 1, because the scale is later a divisor, and at most kMaxScale, so that the range in
  // Clamped keeps its order even for a tiny felt.
  return static_cast<int32_t>(std::clamp<int64_t>(fit, 1, kMaxScale));
}

// Only the view's centre is held on the felt, edges included, so at a corner much of the window
// can show what lies beyond it.
felt::View FeltPlayController::Clamped(const felt::State& s, felt::View v, int w, int h) {
  v.scale = std::clamp(v.scale, MinScale(s, w, h), kMaxScale);
  v.centreX = std::clamp(v.centreX, s.felt.x, s.felt.x + s.felt.w);
  v.centreY = std::clamp(v.centreY, s.felt.y, s.felt.y + s.felt.h);
  return v;
}

felt::View FeltPlayController::FitView(const felt::State& s, int w, int h) {
  felt::View v;
  v.centreX = s.felt.x + s.felt.w / 2;
  v.centreY = s.felt.y + s.felt.h / 2;
  v.scale = MinScale(s, w, h);
  return Clamped(s, v, w, h);
}

// Takes the tighter of the two ratios so the whole box shows: a 2048 x 1024 box in a 1024 x 768
// window gives 512 and 768, so 512. An empty side counts as 1 to avoid dividing by zero.
felt::View FeltPlayController::ViewOn(const felt::State& s, const felt::Box& b, int w, int h) {
  felt::View v;
  v.centreX = b.x + b.w / 2;
  v.centreY = b.y + b.h / 2;
  v.scale = static_cast<int32_t>(std::clamp<int64_t>(
      std::min(int64_t{w} * 1024 / std::max(b.w, 1), int64_t{h} * 1024 / std::max(b.h, 1)), 1, kMaxScale));
  return Clamped(s, v, w, h);
}

felt::View FeltPlayController::ZoomAbout(const felt::State& s, int notches, int wx, int wy, int w, int h) {
  // Clamped first, so the scale divided by below is at least 1.
  const felt::View was = Clamped(s, s.view, w, h);
  felt::View v = was;
  v.scale = static_cast<int32_t>(std::lround(was.scale * std::pow(kZoomStep, notches)));
  // The scale must be limited before the new centre is worked out from it. Otherwise, at the end
  // of the zoom range, the centre would shift for a zoom that didn't happen.
  v = Clamped(s, v, w, h);
  // The felt point under the pointer stays there.
  const double ox = wx - w / 2, oy = wy - h / 2;
  // With the centre at 1000, scale 1024 and the pointer 200 pixels right of the middle, the point
  // is 1200. At scale 1280 those 200 pixels span 160 felt pixels, so the new centre is 1040.
  const double fx = was.centreX + ox * 1024.0 / was.scale, fy = was.centreY + oy * 1024.0 / was.scale;
  v.centreX = static_cast<int32_t>(std::lround(fx - ox * 1024.0 / v.scale));
  v.centreY = static_cast<int32_t>(std::lround(fy - oy * 1024.0 / v.scale));
  // Near the felt's edge this may pull the centre back, and then the point under the pointer does
  // move.
  return Clamped(s, v, w, h);
}

felt::View FeltPlayController::Panned(const felt::State& s, int dx, int dy, int w, int h) {
  felt::View v = Clamped(s, s.view, w, h);
  // Window pixels become felt pixels: at scale 512 a pan of 100 moves the centre by 200. The
  // product is taken in 64 bits.
  v.centreX += static_cast<int32_t>(int64_t{dx} * 1024 / v.scale);
  v.centreY += static_cast<int32_t>(int64_t{dy} * 1024 / v.scale);
  return Clamped(s, v, w, h);
}

felt::Point FeltPlayController::FeltAt(const felt::View& v, int wx, int wy, int w, int h) {
  const FeltTransform t = MakeFeltTransform(v, w, h);
  // Rounding down on both sides of the middle keeps the steps even. At scale 2048 the offsets -2
  // and -1 give -1, and 0 and 1 give 0; rounding toward zero would put -1, 0 and 1 on the same
  // point.
  return {static_cast<int32_t>(FloorDiv((int64_t{wx} - t.halfW) * 1024, t.scale) + t.centreX),
          static_cast<int32_t>(FloorDiv((int64_t{wy} - t.halfH) * 1024, t.scale) + t.centreY)};
}

// The reach grows in felt pixels as the view zooms out: 24 at scale 256, 6 at 1024, 3 at 2048.
int32_t FeltPlayController::SnapAt(const felt::View& v) {
  return std::max<int32_t>(static_cast<int32_t>(6 * 1024 / std::max(v.scale, 1)), 3);
}

// The drags' anchors and start points keep their old values, since each press sets its own before
// they are read. Clearing finishShown_ and sceneAsked_ lets the next puzzle have its own finish.
void FeltPlayController::Reset() {
  dragGroup_ = rubberBanding_ = movingSelection_ = panning_ = false;
  spaceHeld_ = knobHover_ = knobPressed_ = followFetch_ = finishShown_ = sceneAsked_ = false;
  trayDrag_ = TrayDrag::None;
  trayHeld_ = -1;
  previewDrag_ = false;
  framePressed_ = Key::None;
  renameTray_ = -1;
  renameText_.clear();
  renameWas_.clear();
}

bool FeltPlayController::NeedsTicks(const felt::FeltTable& table) const {
  if (!table.HasPuzzle()) return false;
  if (table.Animating() || table.Assembling()) return true;
  // Ticks go on after the solution until OnTick has seen the scene fall due and set sceneAsked_.
  if (table.Solved()) return !sceneAsked_;  // the finished picture stands, then its scene
  // A group held at the window's edge scrolls the view on each tick.
  return dragGroup_;
}

FeltOverlay FeltPlayController::Overlay(const felt::FeltTable& table) const {
  FeltOverlay o;
  const bool held = table.SelectionCount() > 0;
  o.selecting = rubberBanding_ || held;
  // One rectangle serves both states: while drawing it is the band, and afterwards it stays as the
  // frame of the held selection.
  if (o.selecting) o.selection = rect_;
  if (held)
    for (int32_t g = 0; g < table.GroupCount(); ++g)
      if (table.IsSelected(g)) o.selected.push_back(g);
  return o;
}

void FeltPlayController::DragGroupBy(felt::FeltTable& table, FeltPlayHost& host, int32_t dx, int32_t dy) {
  if ((dx == 0 && dy == 0) || table.GroupCount() == 0) return;
  // The dragged group is the last one, because OnLeftDown took it to the top before setting
  // dragGroup_.
  host.Apply(table.Drag(table.GroupCount() - 1, dx, dy));
}

// Keeps the view as it was at the press. OnMove pans from it by the whole distance, so the
// rounding of single steps doesn't add up.
void FeltPlayController::StartPan(const felt::FeltTable& table, int wx, int wy) {
  panning_ = true;
  panStartX_ = wx;
  panStartY_ = wy;
  panFrom_ = table.Value().view;
}

void FeltPlayController::OnMove(felt::FeltTable& table, FeltPlayHost& host, int wx, int wy, int w, int h) {
  const felt::State& s = table.Value();
  if (panning_) {
    // Panned starts from the state's own view, so it gets a copy of the state holding the view
    // from the press.
    felt::State from = s;
    from.view = panFrom_;
    table.SetView(Panned(from, panStartX_ - wx, panStartY_ - wy, w, h));
    return;
  }
  if (previewDrag_) {
    const felt::Box& p = s.preview.box;
    // MovePreview takes a step, so the step is the wanted place less the present one: pressed at
    // 100, pointer moved by 30, box now at 120, step 10. A step that was cut short is made up by
    // later ones.
    table.MovePreview(previewFrom_.x + (wx - previewStartX_) - p.x, previewFrom_.y + (wy - previewStartY_) - p.y, w, h);
    return;
  }
  const felt::Point f = FeltAt(s.view, wx, wy, w, h);
  if (trayDrag_ == TrayDrag::Move) {
    const felt::Box& b = s.trays[static_cast<size_t>(trayHeld_)].box;
    table.MoveTray(trayHeld_, trayFrom_.x + (f.x - trayStart_.x) - b.x, trayFrom_.y + (f.y - trayStart_.y) - b.y);
    return;
  }
  if (trayDrag_ == TrayDrag::Resize) {
    // The corner stays as it was at the press, and the size is that of the press plus the
    // pointer's whole way in felt pixels.
    table.ResizeTray(trayHeld_, {trayFrom_.x, trayFrom_.y, trayFrom_.w + (f.x - trayStart_.x), trayFrom_.h + (f.y - trayStart_.y)});
    return;
  }
  if (rubberBanding_) {
    rect_ = Ordered(bandStart_, f);
    return;
  }
  if (movingSelection_) {
    const felt::Box before = SelectedBox(table);
    table.MoveSelection(f.x - anchor_.x, f.y - anchor_.y);
    const felt::Box after = SelectedBox(table);
    rect_.x += after.x - before.x;  // as far as the groups went, kept on the felt
    rect_.y += after.y - before.y;
    anchor_ = f;
    return;
  }
  if (dragGroup_) {
    DragGroupBy(table, host, f.x - anchor_.x, f.y - anchor_.y);
    anchor_ = f;
    return;
  }
  // Reached only when no drag runs, so the hover doesn't change while something is carried across
  // the knob.
  knobHover_ = host.KnobHit(wx, wy);
}

// The tests run in order of precedence: Space, the frame, the preview, the held selection, trays,
// groups, and last the bare felt. The first that takes the press ends it.
void FeltPlayController::OnLeftDown(felt::FeltTable& table, FeltPlayHost& host, int wx, int wy, int w, int h) {
  if (spaceHeld_) {
    StartPan(table, wx, wy);
    return;
  }
  if (host.KnobHit(wx, wy)) {
    knobPressed_ = true;
    host.PressKnob(true);
    return;
  }
  if (const Key k = host.FrameButtonAt(wx, wy); k != Key::None) {
    framePressed_ = k;
    return;
  }
  const felt::Preview& p = table.Value().preview;
  if (p.shown && Holds(p.box, wx, wy)) {
    // The preview lies over the felt: it takes the press.
    previewDrag_ = true;
    previewFrom_ = p.box;
    previewStartX_ = wx;
    previewStartY_ = wy;
    return;
  }
  const felt::Point f = FeltAt(table.Value().view, wx, wy, w, h);
  // Set before the branches below, since moving a selection and dragging a group both measure
  // their first step from it.
  anchor_ = f;
  if (table.SelectionCount() > 0) {
    if (Inside(rect_, f)) {
      movingSelection_ = true;
      return;
    }
    // A press outside drops the selection and then goes on, so the same press can already take a
    // tray or a group or begin a new rectangle.
    table.ClearSelection();
  }
  if (PressTray(table, wx, wy, w, h)) return;
  const int32_t g = table.HitTest(f.x, f.y);
  if (g != felt::kNoGroup) {
    table.TakeToTop(g);
    dragGroup_ = true;
    return;
  }
  rubberBanding_ = true;
  bandStart_ = f;
  // Starts without size: a click that never moves leaves it so, and FinishRectangle then selects
  // nothing.
  rect_ = {f.x, f.y, 0, 0};
}

void FeltPlayController::FinishRectangle(felt::FeltTable& table) {
  rubberBanding_ = false;
  if (rect_.w > 0 && rect_.h > 0) table.Select(rect_);
}

void FeltPlayController::OnLeftUp(felt::FeltTable& table, FeltPlayHost& host, int wx, int wy, int w, int h) {
  // Ends a pan made with Space and the left button, which reaches no other branch here.
  panning_ = false;
  if (knobPressed_) {
    knobPressed_ = false;
    host.PressKnob(false);
    if (host.KnobHit(wx, wy)) host.OpenMenu();
    return;
  }
  if (framePressed_ != Key::None) {
    const Key k = framePressed_;
    framePressed_ = Key::None;
    // Acts only if let go over the button that was pressed, and while nothing is held or selected.
    if (host.FrameButtonAt(wx, wy) == k && !FollowsPointer() && table.SelectionCount() == 0) Command(k, table, host, w, h);
    return;
  }
  if (dragGroup_ && table.GroupCount() > 0) host.Apply(table.Drop(table.GroupCount() - 1, SnapAt(table.Value().view)));
  dragGroup_ = false;
  EndTrayDrag();
  previewDrag_ = false;
  if (movingSelection_ && table.SelectionCount() > 0) {
    // Let go in the felt's outer band: the selection becomes a tray there.
    const felt::State& s = table.Value();
    // The band is taken from the width and used on all four sides: a felt 4000 wide has 200. The
    // pointer's place decides, not that of the groups.
    const int32_t band = static_cast<int32_t>(int64_t{s.felt.w} * kTrayBandPerMille / 1000);
    const felt::Point f = FeltAt(s.view, wx, wy, w, h);
    if (f.x < s.felt.x + band || f.y < s.felt.y + band || f.x >= s.felt.x + s.felt.w - band ||
        f.y >= s.felt.y + s.felt.h - band)
      host.Apply(table.MakeTrayFromSelection());
  }
  movingSelection_ = false;
  if (rubberBanding_) FinishRectangle(table);
}

void FeltPlayController::EndTrayDrag() {
  trayDrag_ = TrayDrag::None;
  trayHeld_ = -1;
}

int32_t FeltPlayController::TrayUnder(const felt::FeltTable& table, int wx, int wy, int w, int h, bool body) const {
  const felt::State& s = table.Value();
  const FeltTransform t = MakeFeltTransform(s.view, w, h);
  for (int32_t i = static_cast<int32_t>(s.trays.size()) - 1; i >= 0; --i) {
    const felt::Tray& tray = s.trays[static_cast<size_t>(i)];
    if (Holds(FeltView::TrayLabel(tray, t), wx, wy)) return i;
    if (body && Holds(t.ToWindow(tray.box), wx, wy)) return i;
  }
  return -1;
}

bool FeltPlayController::PressTray(felt::FeltTable& table, int wx, int wy, int w, int h) {
  const felt::State& s = table.Value();
  const FeltTransform t = MakeFeltTransform(s.view, w, h);
  // The last drawn lies on top: looked at first.
  for (int32_t i = static_cast<int32_t>(s.trays.size()) - 1; i >= 0; --i) {
    const felt::Tray& tray = s.trays[static_cast<size_t>(i)];
    const WindowBox body = t.ToWindow(tray.box);
    // Starts 12 pixels inside the lower-right corner and reaches 2 beyond it: with the right edge
    // at 300 it covers 288 to 301.
    const WindowBox grip{body.Right() - kTrayGrip, body.Bottom() - kTrayGrip, kTrayGrip + 2, kTrayGrip + 2};
    TrayDrag drag = TrayDrag::None;
    // Tested before the label, so where the two overlap the press toggles the tray and starts no
    // drag.
    if (Holds(FeltView::TrayToggle(tray, t), wx, wy)) {
      table.SetTrayEdgesOnly(i, !tray.edgesOnly);
      return true;
    }
    if (Holds(FeltView::TrayLabel(tray, t), wx, wy)) drag = TrayDrag::Move;
    else if (!body.Empty() && Holds(grip, wx, wy)) drag = TrayDrag::Resize;
    if (drag == TrayDrag::None) {
      // False lets OnLeftDown go on to the groups, and ending the search here keeps the press from
      // grabbing a tray that lies behind.
      if (Holds(body, wx, wy)) return false;  // its groups, under the trays behind it
      continue;
    }
    trayDrag_ = drag;
    trayHeld_ = i;
    trayFrom_ = tray.box;
    trayStart_ = FeltAt(s.view, wx, wy, w, h);
    return true;
  }
  return false;
}

void FeltPlayController::OnWheel(felt::FeltTable& table, int notches, int wx, int wy, int w, int h) {
  // Over the preview it magnifies; over a tray with rows to spare it scrolls; elsewhere it zooms.
  if (table.MagnifyPreview(notches, wx, wy)) return;
  const felt::Preview& p = table.Value().preview;
  // The preview swallows the wheel even when it didn't magnify, so the felt beneath it doesn't
  // zoom.
  if (p.shown && Holds(p.box, wx, wy)) return;
  const felt::Point f = FeltAt(table.Value().view, wx, wy, w, h);
  const int32_t tray = table.TrayAt(f.x, f.y);
  if (tray >= 0 && table.TrayScrollLimit(tray) > 0) {
    table.ScrollTray(tray, -notches);
    return;
  }
  table.SetView(ZoomAbout(table.Value(), notches, wx, wy, w, h));
}

// The old name is kept apart because the label shows the text in progress; Escape or an empty text
// needs it back. The tray's index must be valid.
void FeltPlayController::StartRename(felt::FeltTable& table, int32_t tray) {
  renameTray_ = tray;
  renameWas_ = table.Value().trays[static_cast<size_t>(tray)].name;
  renameText_ = renameWas_;
  table.RenameTray(tray, renameText_ + '_');  // the caret, shown on the label while typing
}

void FeltPlayController::RenameKey(felt::FeltTable& table, const Event& e) {
  // Return and Escape act on release so that the release is used up here. Ending on the press
  // would let Escape's release reach OnKeyUp, which asks to exit.
  if (e.type == EventType::KeyUp) {
    if (e.key == Key::Return) EndRename(table, true);
    if (e.key == Key::Escape) EndRename(table, false);
    return;
  }
  // Continuation bytes have the form 10xxxxxx and go first, then the lead byte: for the bytes C3
  // A9 the loop drops A9 and the next line C3.
  if (e.key == Key::Backspace) {
    // Back over one whole UTF-8 character.
    while (!renameText_.empty() && (static_cast<unsigned char>(renameText_.back()) & 0xC0) == 0x80) renameText_.pop_back();
    if (!renameText_.empty()) renameText_.pop_back();
  } else if (const char c = Typed(e.key, e.shift); c != 0 && renameText_.size() + 1 < felt::kMaxTrayName) {
    // The test above leaves room for the caret: the text grows to at most kMaxTrayName - 1 bytes,
    // and '_' makes it kMaxTrayName.
    renameText_ += c;
  } else {
    return;
  }
  table.RenameTray(renameTray_, renameText_ + '_');
}

void FeltPlayController::EndRename(felt::FeltTable& table, bool keep) {
  if (renameTray_ < 0) return;
  // An empty name keeps the old one.
  table.RenameTray(renameTray_, keep && !renameText_.empty() ? renameText_ : renameWas_);
  renameTray_ = -1;
  renameText_.clear();
  renameWas_.clear();
}

void FeltPlayController::OnRightDown(felt::FeltTable& table, FeltPlayHost& host, int wx, int wy, int w, int h) {
  if (dragGroup_ || rubberBanding_ || movingSelection_) return;
  const felt::Point f = FeltAt(table.Value().view, wx, wy, w, h);
  if (table.SelectionCount() > 0) {
    // As on the classic table: a right press inside the selection lays it out, any drops it.
    if (Inside(rect_, f)) table.ArrangeSelection(rect_);
    table.ClearSelection();
    return;
  }
  // Only the label counts here, so a right press on a tray's body goes on to the group lying
  // there.
  if (const int32_t tray = TrayUnder(table, wx, wy, w, h, false); tray >= 0) {
    host.Apply(table.CloseTray(tray));  // its groups go back onto the felt
    return;
  }
  const int32_t g = table.HitTest(f.x, f.y);
  if (g == felt::kNoGroup) return;
  // Raising the group changes its index, so from here on top is used and not g. It comes up even
  // when rotation is off.
  const int32_t top = table.TakeToTop(g);
  if (table.Value().options.rotationEnabled) host.Apply(table.Turn(top, f.x, f.y, SnapAt(table.Value().view)));
}

void FeltPlayController::OnKeyDown(felt::FeltTable& table, FeltPlayHost& host, Key k, int w, int h) {
  const felt::State& s = table.Value();
  // An arrow key pans by an eighth of the window, 160 pixels at a width of 1280, and by at least 1
  // in a tiny window.
  const int stepX = std::max(w / 8, 1), stepY = std::max(h / 8, 1);
  switch (k) {
    case Key::Space: spaceHeld_ = true; break;
    case Key::V: table.ShowPicture(true); break;
    case Key::F12: host.TakeScreenshot(); break;
    case Key::Left: table.SetView(Panned(s, -stepX, 0, w, h)); break;
    case Key::Right: table.SetView(Panned(s, stepX, 0, w, h)); break;
    case Key::Up: table.SetView(Panned(s, 0, -stepY, w, h)); break;
    case Key::Down: table.SetView(Panned(s, 0, stepY, w, h)); break;
    case Key::Plus: table.SetView(ZoomAbout(s, 1, w / 2, h / 2, w, h)); break;
    case Key::Minus: table.SetView(ZoomAbout(s, -1, w / 2, h / 2, w, h)); break;
    case Key::Home: table.SetView(FitView(s, w, h)); break;
    default: break;
  }
}

void FeltPlayController::OnKeyUp(felt::FeltTable& table, FeltPlayHost& host, const Event& e, int w, int h) {
  const Key k = e.key;
  // The releases of Space and V are handled before the test for a held drag; otherwise panning or
  // the shown picture would stay on after the key went up.
  if (k == Key::Space) {
    spaceHeld_ = false;
    return;
  }
  if (k == Key::V) {
    table.ShowPicture(false);
    return;
  }
  // The rest wait while the player holds something.
  if (FollowsPointer() || table.SelectionCount() > 0) return;
  switch (k) {
    case Key::Escape: host.AskToExit(); break;
    case Key::A: table.ToggleAssembly(); break;
    case Key::G: followFetch_ = table.FetchHint(); break;
    case Key::E:
    case Key::P:
    case Key::T: Command(k, table, host, w, h); break;
    case Key::Delete:
    case Key::F2:
      // Uses the pointer's last place as Handle stored it, and the whole tray counts, not just its
      // label.
      if (const int32_t tray = TrayUnder(table, pointerX_, pointerY_, w, h, true); tray >= 0) {
        if (k == Key::F2) StartRename(table, tray);
        else host.Apply(e.shift ? table.EmptyTray(tray) : table.CloseTray(tray));
      }
      break;
    default: break;
  }
}

void FeltPlayController::Command(Key k, felt::FeltTable& table, FeltPlayHost& host, int w, int h) {
  switch (k) {
    case Key::E: host.Apply(table.GatherEdges()); break;
    case Key::P: table.ShowPreview(!table.Value().preview.shown, w, h); break;
    case Key::T:
      if (table.Value().trays.size() < static_cast<size_t>(felt::kMaxTrays))
        table.MakeTray(NewTrayBox(table), "Tray " + std::to_string(table.Value().trays.size() + 1));
      break;
    default: break;
  }
}

void FeltPlayController::OnTick(felt::FeltTable& table, FeltPlayHost& host, int w, int h, uint32_t elapsedMs) {
  const TableOutcome outcome = table.Tick(elapsedMs);
  const felt::State& s = table.Value();
  if (dragGroup_) {
    // Held at the window's edge: the view scrolls and the group stays under the pointer.
    const int dx = pointerX_ < kEdgeZone ? -kEdgeStep : pointerX_ >= w - kEdgeZone ? kEdgeStep : 0;
    const int dy = pointerY_ < kEdgeZone ? -kEdgeStep : pointerY_ >= h - kEdgeZone ? kEdgeStep : 0;
    if (dx != 0 || dy != 0) {
      table.SetView(Panned(s, dx, dy, w, h));
      // The view has moved under a still pointer, so the same window pixel is now another felt
      // point; the group is moved by that difference.
      const felt::Point f = FeltAt(table.Value().view, pointerX_, pointerY_, w, h);
      DragGroupBy(table, host, f.x - anchor_.x, f.y - anchor_.y);
      anchor_ = f;
    }
  }
  if (followFetch_ && table.Animating() && table.GroupCount() >= 2) {
    // The fetched group travels just under the top one: the view keeps it in sight.
    const felt::Box b = table.GroupBox(table.GroupCount() - 2);
    const FeltTransform t = MakeFeltTransform(table.Value().view, w, h);
    const WindowBox wb = t.ToWindow(b);
    // The view is centred anew only when part of the piece leaves the window, so it doesn't shift
    // on every tick. The zoom stays as it is.
    if (wb.x < 0 || wb.y < 0 || wb.Right() > w || wb.Bottom() > h) {
      felt::View v = table.Value().view;
      v.centreX = b.x + b.w / 2;
      v.centreY = b.y + b.h / 2;
      table.SetView(Clamped(table.Value(), v, w, h));
    }
  } else {
    followFetch_ = false;
  }
  if (table.Solved() && !finishShown_) {
    // The picture stands whole in its place: the view shows it.
    finishShown_ = true;
    const felt::State& now = table.Value();
    const felt::Box pic = table.GroupBox(0);
    // Adds a sixteenth of the picture on each side: a width of 1600 gets 100 left and right, 1800
    // in all.
    const felt::Box around{pic.x - pic.w / 16, pic.y - pic.h / 16, pic.w + pic.w / 8, pic.h + pic.h / 8};
    table.SetView(ViewOn(now, around, w, h));
  }
  // The scene is asked for once; the finished table then sleeps.
  TableOutcome told = outcome;
  told.sceneDue = outcome.sceneDue && !sceneAsked_;
  // Must come after told is filled in: set earlier, it would hide the scene from the host even the
  // first time.
  sceneAsked_ = sceneAsked_ || outcome.sceneDue;
  host.Apply(told);
}

// A held group is dropped and a drawn rectangle selects, as on release, but no menu opens, no
// frame button acts and a moved selection makes no tray.
void FeltPlayController::ReleasePointer(felt::FeltTable& table, FeltPlayHost& host) {
  if (dragGroup_ && table.GroupCount() > 0) host.Apply(table.Drop(table.GroupCount() - 1, SnapAt(table.Value().view)));
  dragGroup_ = movingSelection_ = panning_ = spaceHeld_ = previewDrag_ = false;
  EndTrayDrag();
  if (knobPressed_) host.PressKnob(false);
  knobPressed_ = false;
  framePressed_ = Key::None;
  if (rubberBanding_) FinishRectangle(table);
}

void FeltPlayController::Handle(const ScreenInput& in, felt::FeltTable& table, FeltPlayHost& host, int w, int h) {
  if (!table.HasPuzzle()) return;
  const Event& e = in.event;
  // Stored before anything else, because ticks and keys work from the last place of the pointer.
  if (e.IsPointer()) {
    pointerX_ = e.wx;
    pointerY_ = e.wy;
  }
  // The finished picture takes no more moves.
  const bool finished = table.Solved();
  if (renameTray_ >= 0) {
    // A name is being typed: the keys are its; a press elsewhere keeps what was typed.
    if (e.type == EventType::KeyDown || e.type == EventType::KeyUp) {
      RenameKey(table, e);
      return;
    }
    // The name is settled and the press goes on to the switch below, so it also does its usual
    // work.
    if (e.type == EventType::ButtonDown) EndRename(table, true);
  }
  switch (e.type) {
    case EventType::Tick: OnTick(table, host, w, h, in.elapsedMs); break;
    case EventType::PointerMove: OnMove(table, host, e.wx, e.wy, w, h); break;
    case EventType::ButtonDown:
      if (e.button == MouseButton::Middle) {
        StartPan(table, e.wx, e.wy);
      } else if (table.Animating() || FollowsPointer()) {
        break;  // a fetch travels, or another drag runs
      } else if (e.button == MouseButton::Left) {
        // On the finished picture a left press reaches only the Menu knob.
        if (finished && !host.KnobHit(e.wx, e.wy)) break;
        OnLeftDown(table, host, e.wx, e.wy, w, h);
      } else if (!finished) {
        OnRightDown(table, host, e.wx, e.wy, w, h);
      }
      break;
    case EventType::ButtonUp:
      if (e.button == MouseButton::Middle)
        panning_ = false;
      else if (e.button == MouseButton::Left)
        OnLeftUp(table, host, e.wx, e.wy, w, h);
      break;
    case EventType::Wheel:
      if (!dragGroup_ && !rubberBanding_ && !movingSelection_ && trayDrag_ == TrayDrag::None && !previewDrag_)
        OnWheel(table, e.notches, e.wx, e.wy, w, h);
      break;
    case EventType::KeyDown: OnKeyDown(table, host, e.key, w, h); break;
    case EventType::KeyUp:
      if (e.key == Key::R && !finished && !FollowsPointer() && table.SelectionCount() == 0 && table.GroupCount() > 0) {
        // The turn hint works on the group touched last, about the pointer when it is over it.
        const felt::Point f = FeltAt(table.Value().view, pointerX_, pointerY_, w, h);
        table.TurnHint(table.GroupCount() - 1, f.x, f.y);
        break;
      }
      // V and Space still pass, so that what their press began also ends, and Escape can still
      // leave.
      if (finished && e.key != Key::Escape && e.key != Key::V && e.key != Key::Space) break;
      OnKeyUp(table, host, e, w, h);
      break;
    default: break;
  }
}
