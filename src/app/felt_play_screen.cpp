// The large table's play screen; see felt_play_screen.h.
#include "app/felt_play_screen.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "app/puzzle_app.h"
#include "gfx/display.h"
#include "pack/pack_library.h"
#include "platform/platform.h"
#include "puzzle/progress.h"

namespace {
// Holds one large-table puzzle with its picture and paints it, under the window's frame and the
// notice, into a canvas of the window's size. StartNew and StartSaved build a table aside, move it
// in once it is good, and finish through Adopt, which points the view at the new data. Input runs
// from Handle through the controller, which changes the table or calls back into this class, and
// then to DrawFrame. DrawFrame has Render bring the canvas up to date and presents the boxes
// Render returns.
constexpr int32_t kEasyPieces = 48;
}  // namespace

FeltPlayScreen::FeltPlayScreen(PuzzleApp& app) : app_(app) {}

void FeltPlayScreen::WindowSize(int& w, int& h) const {
  // Without a backend the size stays that of the fixed table frame; either way it ends up at least
  // 1 by 1.
  w = kScreenWidth;
  h = kScreenHeight;
  if (Backend* b = app_.backend()) b->WindowSize(w, h);
  w = std::max(w, 1);
  h = std::max(h, 1);
}

bool FeltPlayScreen::StartNew(const std::string& name, const std::string& pack, int32_t count) {
  Pack* p = app_.packs().GetPack(pack.c_str());
  FullColourPicture picture;
  if (!p || !picture.Load(*p, name.c_str())) return false;
  return StartNew(std::move(picture), name, pack, count);
}

bool FeltPlayScreen::StartNew(FullColourPicture picture, const std::string& name, const std::string& pack, int32_t count) {
  if (!picture.IsLoaded()) return false;
  const PuzzleSettings& s = app_.settings();
  felt::Options options;
  options.rotationEnabled = s.rotationEnabled;
  options.joinEnabled = s.joinEnabled;
  options.turnHintLimit = s.turnHintLimit;
  options.fetchHintLimit = s.fetchHintLimit;
  RandomGenerator& random = app_.random();
  // Three draws are laid 15 bits apart to fill a wider seed: parts 1, 2 and 3 give 1073741824 ^
  // 65536 ^ 3 = 1073807363.
  const uint64_t seed = (static_cast<uint64_t>(random.Next()) << 30) ^ (static_cast<uint64_t>(random.Next()) << 15) ^
                        static_cast<uint64_t>(random.Next());
  felt::FeltTable made;
  // Made in a local, so a failure returns with the old table and picture untouched.
  if (!made.Make(name, pack, picture.Width(), picture.Height(), count, seed, options, random)) return false;
  table_ = std::move(made);
  picture_ = std::move(picture);
  int w = 0, h = 0;
  WindowSize(w, h);
  // FitView reads the new table's state, so this must follow the move into table_.
  table_.SetView(FeltPlayController::FitView(table_.Value(), w, h));
  Adopt();
  return true;
}

bool FeltPlayScreen::StartSaved(const felt::State& state, FullColourPicture picture) {
  felt::FeltTable restored;
  if (!restored.Restore(state)) return false;
  table_ = std::move(restored);
  picture_ = std::move(picture);
  int w = 0, h = 0;
  WindowSize(w, h);
  // The saved view may come from a window of another size, so it is clamped to the present one.
  table_.SetView(FeltPlayController::Clamped(table_.Value(), table_.Value().view, w, h));
  Adopt();
  return true;
}

void FeltPlayScreen::Adopt() {
  // Takes addresses inside the members, so both moves must be done before Adopt is called.
  view_.SetPuzzle(PictureView{picture_.Pixels(), picture_.Width(), picture_.Height()}, &table_.Cut());
  view_.SetFonts(&app_.TableDisplay().Fonts());  // the trays' names on their strips
  view_.InvalidateAll();
  controller_.Reset();
  knobPressed_ = false;
  frame_.Forget();
  whole_ = true;
}

void FeltPlayScreen::Discard() {
  table_.Clear();
  picture_.Unload();
  // Leaves the view without the pixels and the cut that were just given up.
  view_.SetPuzzle(PictureView{}, nullptr);
  controller_.Reset();
}

FeltFrame::Look FeltPlayScreen::FrameLook() {
  FeltFrame::Look look;
  const felt::State& s = table_.Value();
  Progress p;
  p.pieces = s.pieceCount > 0 ? static_cast<int>(table_.Cut().pieces.size()) : 0;
  p.joinsMade = felt::JoinsMade(s);
  p.joinsNeeded = felt::JoinsNeeded(s);
  if (p.pieces > 0) look.progress = ProgressText(p);
  ResourceSet& res = app_.res();
  // Piece count is tested first: 48 pieces get u_easy even with rotation, while 49 get u_expert
  // with rotation and u_master without.
  if (table_.HasPuzzle())
    look.badge = p.pieces <= kEasyPieces ? res.u_easy : s.options.rotationEnabled ? res.u_expert : res.u_master;
  look.hover = controller_.KnobHover() && !menusOpen_;
  look.knobFrame = knobPressed_ || menusOpen_ ? 1 : 0;
  return look;
}

WindowBox FeltPlayScreen::DrawNotice(bool tick) {
  Display& d = app_.TableDisplay();
  if (!d.Notices().Current()) {
    blank_.clear();
    return {};
  }
  const size_t count = static_cast<size_t>(kScreenWidth) * kScreenHeight;
  blank_.assign(count, 0);
  // Drawn over a blank frame: the slip is opaque, so its pixels are those that are not blank.
  const uint16_t* shown = d.Notices().Over(blank_.data(), d.Layout(), d.Fonts(), tick);
  // The box starts inside out, so a frame with no drawn pixel leaves x1 below x0 and is caught
  // after the scan.
  int x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (shown[static_cast<size_t>(y) * kScreenWidth + x] != 0) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < x0) return {};
  // Both corners are inclusive, hence the + 1. With y0 at 560 of 600, the slip starts 40 rows
  // above the canvas's bottom: row 1040 of 1080.
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  // As far from the window's bottom as from the table's.
  const WindowBox at = Intersect({(canvas_.Width() - w) / 2, canvas_.Height() - (kScreenHeight - y0), w, h},
                                 {0, 0, canvas_.Width(), canvas_.Height()});
  const PixelLayout& l = d.Layout();
  // Stretches a channel of any width to 0..255: mask 0xF800 has shift 11 and maximum 31, so a
  // value of 16 becomes 16 * 255 / 31 = 131. An empty mask returns early because it would divide
  // by zero.
  auto channel = [](uint16_t p, uint16_t mask) -> uint32_t {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    return ((p & mask) >> shift) * 255u / (mask >> shift);
  };
  for (int y = at.y; y < at.Bottom(); ++y) {
    // Skips the columns cut off at the left: a slip 400 wide on a canvas of 300 would start at
    // -50, so reading starts 50 pixels in.
    const uint16_t* src = shown + static_cast<size_t>(y - at.y + y0) * kScreenWidth + x0 + (at.x - (canvas_.Width() - w) / 2);
    uint32_t* out = canvas_.Row(y);
    for (int x = at.x; x < at.Right(); ++x, ++src)
      out[x] = 0xFF000000u | channel(*src, l.redMask) << 16 | channel(*src, l.greenMask) << 8 | channel(*src, l.blueMask);
  }
  return at;
}

std::vector<WindowBox> FeltPlayScreen::Render(bool force, bool tick) {
  int w = 0, h = 0;
  WindowSize(w, h);
  if (canvas_.Width() != w || canvas_.Height() != h) {
    canvas_.Resize(w, h);
    force = true;
  }
  if (force) view_.InvalidateAll();
  const WindowBox hadNotice = noticeBox_;
  if (!hadNotice.Empty()) view_.InvalidateWindow(hadNotice);  // drawn again under it, or without it
  std::vector<WindowBox> boxes = view_.Draw(table_.Value(), controller_.Overlay(table_), canvas_);
  // Update stands before the ||, so it runs on forced frames too.
  if (frame_.Update(app_, FrameLook(), w, h) || force) {
    for (const WindowBox& s : frame_.Strips()) boxes.push_back(s);
  }
  frame_.DrawOver(canvas_, boxes);
  // Comes last so that neither the felt nor the frame paints over the notice.
  noticeBox_ = DrawNotice(tick);
  if (!noticeBox_.Empty()) boxes.push_back(noticeBox_);
  return boxes;
}

void FeltPlayScreen::DrawFrame(bool force, bool tick) {
  Backend* backend = app_.backend();
  // ShowAgain and Adopt set whole_; it is used up by this one frame.
  force |= whole_;
  whole_ = false;
  const std::vector<WindowBox> boxes = Render(force, tick);
  const int w = canvas_.Width(), h = canvas_.Height();
  // Checked after Render, so the canvas is current even with no backend to show it.
  if (!backend || (boxes.empty() && !force)) return;
  std::vector<PresentRect> rects;
  rects.reserve(boxes.size());
  for (const WindowBox& b : boxes)
    if (!b.Empty()) rects.push_back(PresentRect{b.x, b.y, b.w, b.h});
  FrameChanges changes{rects.data(), rects.size()};
  // Null stands for the whole window; otherwise changes points into rects, which must live until
  // this call returns.
  backend->PresentWindow(canvas_.Pixels(), w, h, force ? nullptr : &changes);
}

void FeltPlayScreen::Handle(const ScreenInput& in) {
  const Event& e = in.event;
  int w = 0, h = 0;
  WindowSize(w, h);
  if (e.type == EventType::Resize) {
    // The frame is laid out again and shown at once; the view keeps its centre and zoom.
    table_.SetView(FeltPlayController::Clamped(table_.Value(), table_.Value().view, w, h));
    DrawFrame(true);
    return;
  }
  controller_.Handle(in, table_, *this, w, h);
  if (app_.screen() != Screen::LargePlay) return;  // the menu or the scene took the window
  // A move that drags is drawn at the display's rate by the event loop; everything else now.
  if (e.type == EventType::PointerMove && controller_.FollowsPointer()) return;
  // Only a timer tick counts the notice down, so a burst of input does not shorten its stay.
  DrawFrame(false, e.type == EventType::Tick);
}

void FeltPlayScreen::PanBy(int dx, int dy) {
  int w = 0, h = 0;
  WindowSize(w, h);
  table_.SetView(FeltPlayController::Panned(table_.Value(), dx, dy, w, h));
  DrawFrame();
}

bool FeltPlayScreen::KnobHit(int wx, int wy) { return frame_.KnobHit(app_, wx, wy); }

// The controller can reach these calls from within Handle, and they may change the active screen,
// which is why Handle looks at the screen again before drawing.
void FeltPlayScreen::OpenMenu() { app_.EnterMainMenu(); }

void FeltPlayScreen::AskToExit() { app_.AskToExit(); }

void FeltPlayScreen::Apply(const TableOutcome& outcome) { app_.Apply(outcome); }

void FeltPlayScreen::TakeScreenshot() { app_.TakeScreenshot(); }
