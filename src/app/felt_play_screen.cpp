// The large table's play screen; see felt_play_screen.h.
#include "app/felt_play_screen.h"

#include <utility>

#include "app/puzzle_app.h"
#include "pack/pack_library.h"
#include "platform/platform.h"
#include "puzzle/progress.h"

namespace {
constexpr int32_t kEasyPieces = 48;
}  // namespace

FeltPlayScreen::FeltPlayScreen(PuzzleApp& app) : app_(app) {}

void FeltPlayScreen::WindowSize(int& w, int& h) const {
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
  const PuzzleSettings& s = app_.settings();
  felt::Options options;
  options.rotationEnabled = s.rotationEnabled;
  options.joinEnabled = s.joinEnabled;
  options.turnHintLimit = s.turnHintLimit;
  options.fetchHintLimit = s.fetchHintLimit;
  RandomGenerator& random = app_.random();
  const uint64_t seed = (static_cast<uint64_t>(random.Next()) << 30) ^ (static_cast<uint64_t>(random.Next()) << 15) ^
                        static_cast<uint64_t>(random.Next());
  felt::FeltTable made;
  if (!made.Make(name, pack, picture.Width(), picture.Height(), count, seed, options, random)) return false;
  table_ = std::move(made);
  picture_ = std::move(picture);
  int w = 0, h = 0;
  WindowSize(w, h);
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
  table_.SetView(FeltPlayController::Clamped(table_.Value(), table_.Value().view, w, h));
  Adopt();
  return true;
}

void FeltPlayScreen::Adopt() {
  view_.SetPuzzle(PictureView{picture_.Pixels(), picture_.Width(), picture_.Height()}, &table_.Cut());
  view_.InvalidateAll();
  controller_.Reset();
  knobPressed_ = false;
  frame_.Forget();
  whole_ = true;
}

void FeltPlayScreen::Discard() {
  table_.Clear();
  picture_.Unload();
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
  if (table_.HasPuzzle())
    look.badge = p.pieces <= kEasyPieces ? res.u_easy : s.options.rotationEnabled ? res.u_expert : res.u_master;
  look.hover = controller_.KnobHover() && !menusOpen_;
  look.knobFrame = knobPressed_ || menusOpen_ ? 1 : 0;
  return look;
}

std::vector<WindowBox> FeltPlayScreen::Render(bool force) {
  int w = 0, h = 0;
  WindowSize(w, h);
  if (canvas_.Width() != w || canvas_.Height() != h) {
    canvas_.Resize(w, h);
    force = true;
  }
  if (force) view_.InvalidateAll();
  std::vector<WindowBox> boxes = view_.Draw(table_.Value(), controller_.Overlay(table_), canvas_);
  if (frame_.Update(app_, FrameLook(), w, h) || force) {
    for (const WindowBox& s : frame_.Strips()) boxes.push_back(s);
  }
  frame_.DrawOver(canvas_, boxes);
  return boxes;
}

void FeltPlayScreen::DrawFrame(bool force) {
  Backend* backend = app_.backend();
  force |= whole_;
  whole_ = false;
  const std::vector<WindowBox> boxes = Render(force);
  const int w = canvas_.Width(), h = canvas_.Height();
  if (!backend || (boxes.empty() && !force)) return;
  std::vector<PresentRect> rects;
  rects.reserve(boxes.size());
  for (const WindowBox& b : boxes)
    if (!b.Empty()) rects.push_back(PresentRect{b.x, b.y, b.w, b.h});
  FrameChanges changes{rects.data(), rects.size()};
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
  DrawFrame();
}

void FeltPlayScreen::PanBy(int dx, int dy) {
  int w = 0, h = 0;
  WindowSize(w, h);
  table_.SetView(FeltPlayController::Panned(table_.Value(), dx, dy, w, h));
  DrawFrame();
}

bool FeltPlayScreen::KnobHit(int wx, int wy) { return frame_.KnobHit(app_, wx, wy); }

void FeltPlayScreen::OpenMenu() { app_.EnterMainMenu(); }

void FeltPlayScreen::AskToExit() { app_.AskToExit(); }

void FeltPlayScreen::Apply(const TableOutcome& outcome) { app_.Apply(outcome); }

void FeltPlayScreen::TakeScreenshot() { app_.TakeScreenshot(); }
