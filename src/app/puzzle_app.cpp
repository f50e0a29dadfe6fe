// The game object's life cycle and the operations every screen shares: drawing the table,
// entering and leaving the menus, resetting the buttons, discarding the puzzle.
#include "app/puzzle_app.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "gfx/display.h"
#include "gfx/notice.h"
#include "gfx/pixel_layout.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "photos/photo_store.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "res/picture.h"
#include "res/puzzle_picture.h"
#include "app/scene_request.h"
#include "app/table_frame.h"
#include "save/felt_save.h"
#include "ui/puzzle_keeping.h"
#include "puzzle/progress.h"
#include "puzzle/table_view.h"
#include "sound/sound_system.h"
#include "scene/scene_player.h"
#include "platform/paths.h"
#include "res/screenshot_writer.h"

PuzzleApp::PuzzleApp(const GameServices& services)
    : services_(services),
      packs_(services_.files.game.c_str(), services_.files.data.c_str()),
      sound_(&packs_),
      screenServices_{*this, res_, table_, settings_, display_, &packs_, services_.files, menuLayer_, keys_,
                      this},
      play_(table_, *this),
      scene_(*this, services_.files.game),
      exit_(screenServices_, save_),
      newPuzzle_(screenServices_),
      open_(screenServices_),
      save_(screenServices_),
      options_(screenServices_),
      help_(screenServices_),
      information_(screenServices_),
      photoImport_(screenServices_),
      replace_(screenServices_, open_, save_),
      mainMenu_(screenServices_),
      large_(*this) {
  packs_.UseLayout(&display_.Layout());
}

PuzzleApp::~PuzzleApp() {
  display_.SetPresentHook(nullptr);
  // A scene still playing goes before the packs its pictures come from; so do the dialogs'
  // lists, whose pictures are registered with the packs.
  scene_.Destroy();
  for (Screen s : {Screen::NewPuzzle, Screen::Open, Screen::Options, Screen::Help}) Handler(s)->Drop();
  // The puzzle itself goes first, while the packs of its picture and cut are still there.
  table_.DiscardPuzzle();
  Shutdown();
  DestroyResources();
}

void PuzzleApp::Init() {
  LoadResources();
  for (Picture* p : {static_cast<Picture*>(res_.rf), static_cast<Picture*>(res_.lf), static_cast<Picture*>(res_.bf),
                     static_cast<Picture*>(res_.tf), static_cast<Picture*>(res_.mainfon), static_cast<Picture*>(res_.knopka),
                     static_cast<Picture*>(res_.u_easy), static_cast<Picture*>(res_.u_master),
                     static_cast<Picture*>(res_.u_expert)}) {
    if (p) p->Load();
  }
  const PixelLayout& l = display_.Layout();
  table_.SetTrayColours(MakeColour(l, 170, 200, 200), MakeColour(l, 0, 0, 180), MakeColour(l, 0, 0, 240));
  settings_.turnHintLimit = 10;
  settings_.fetchHintLimit = 10;
  display_.SetPresentHook(
      [this](const uint16_t* pixels, const FrameChanges* changes) { return PresentOverLarge(pixels, changes); });
}

void PuzzleApp::LoadResources() {
  res_.Construct(&packs_);
  GoTo(Screen::Play);
  play_.Controller().ResetSelection(table_);
}

void PuzzleApp::DestroyResources() {
  res_.Destroy();
  levelBadge_ = nullptr;
}

LayerKey PuzzleApp::TableLayerKey() {
  LayerKey key;
  // The view's own inputs: the frame images, the Menu text and the pixel layout.
  Picture* const backdrop[] = {res_.mainfon, res_.rf, res_.lf, res_.bf, res_.tf, levelBadge_, res_.knopka};
  for (Picture* p : backdrop) key.Add(p);
  key.Add(play_.Controller().MenuHover() ? 1u : 0u);
  const PixelLayout& l = display_.Layout();
  key.Add(static_cast<uint64_t>(l.redMask) << 32 | static_cast<uint64_t>(l.greenMask) << 16 | l.blueMask);
  // Everything of the table the layer draws, the progress included, raises this version.
  key.Add(table_.HasPuzzle() ? table_.LayerVersion() : 0u);
  if (LargeActive()) {
    // The menus are drawn over the large table's frame as the window shows it.
    int w = 0, h = 0;
    large_.WindowSize(w, h);
    key.Add(large_.Table().Version());
    key.Add(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
  }
  return key;
}

LayerKey PuzzleApp::TableFrameKey() {
  levelBadge_ = LevelBadge(*this);
  LayerKey key = TableLayerKey();
  if (table_.HasPuzzle()) key.Add(table_.TopVersion());
  return key;
}

void PuzzleApp::DrawTable() {
  if (LargeActive()) {
    // The large table's frame, where the art will lie over it in the window.
    uint16_t* back = display_.BackPixels();
    if (!back) return;
    large_.Render();
    const Canvas& c = large_.Frame();
    const TablePlacement at = PlaceTable(c.Width(), c.Height());
    const PixelLayout& l = display_.Layout();
    std::vector<int> xs(kScreenWidth);
    for (int x = 0; x < kScreenWidth; ++x)
      xs[static_cast<size_t>(x)] = std::clamp(at.box.x + static_cast<int>(int64_t{x} * at.box.w / kScreenWidth), 0, c.Width() - 1);
    for (int y = 0; y < kScreenHeight; ++y) {
      const int wy = std::clamp(at.box.y + static_cast<int>(int64_t{y} * at.box.h / kScreenHeight), 0, c.Height() - 1);
      const uint32_t* row = c.Pixels() + static_cast<size_t>(wy) * static_cast<size_t>(c.Width());
      uint16_t* out = back + static_cast<size_t>(y) * kScreenWidth;
      for (int x = 0; x < kScreenWidth; ++x) {
        const uint32_t p = row[xs[static_cast<size_t>(x)]];
        out[x] = MakeColour(l, static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF));
      }
    }
    display_.Damage().Add(0, 0, kScreenWidth, kScreenHeight);
    return;
  }
  levelBadge_ = LevelBadge(*this);
  Picture* const backdrop[] = {res_.mainfon, res_.rf, res_.lf, res_.bf, res_.tf, levelBadge_, res_.knopka};
  uint16_t* frame = display_.BackPixels();
  const LayerKey key = TableLayerKey();
  const bool hover = play_.Controller().MenuHover();

  if (hover) display_.SetTextBackMode(1);
  if (!tableLayer_.Restore(key.Value(), frame, &display_.Damage())) {
    for (Picture* p : backdrop) {
      if (p) p->Draw(display_.Target());
    }
    if (hover && res_.knopka) {
      if (const Placement* at = res_.knopka->GetPlacement())
        display_.DrawShadowText(at->x, at->y - at->height / 2, "Menu", 0xFFFF, 0);
    }
    DrawProgress(TableProgress(table_), display_);
    if (table_.HasPuzzle()) DrawTableLayer(table_, display_);
    tableLayer_.Keep(key.Value(), frame, &display_.Damage());
  }
  if (table_.HasPuzzle()) DrawTableTop(table_, display_);
}

void PuzzleApp::Apply(const TableOutcome& outcome) {
  if (outcome.sound == TableSound::Snap) sound_.PlayOnce("w_slip", "pint", 100);
  // The solved picture has stood long enough: its scene takes the table, if it has one.
  if (outcome.sceneDue) scene_.Play();
}

void PuzzleApp::EnterMainMenu() {
  // The scene of the finished large puzzle ended: that puzzle goes, as the classic one does.
  if (LargeActive() && screen_ == Screen::Scene && large_.Table().Solved()) {
    largeActive_ = false;
    large_.Discard();
    resume_.ClearLarge();
    largeKept_ = 0;
  }
  play_.Controller().ClearMenuHover();
  if (res_.knopka) res_.knopka->SetFrame(1);
  thumbnail_ = std::make_unique<uint16_t[]>(kThumbWidth * kThumbHeight);
  if (LargeActive()) {
    // The whole felt, for the save's preview.
    const std::vector<uint32_t> felt = large_.View().Thumbnail(large_.Table().Value());
    const PixelLayout& l = display_.Layout();
    for (int i = 0; i < kThumbWidth * kThumbHeight && static_cast<size_t>(i) < felt.size(); ++i) {
      const uint32_t p = felt[static_cast<size_t>(i)];
      thumbnail_[i] = MakeColour(l, static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF));
    }
  } else if (const uint16_t* back = display_.BackPixels()) {
    for (int i = 0; i < kThumbHeight; ++i)
      for (int j = 0; j < kThumbWidth; ++j) thumbnail_[i * kThumbWidth + j] = back[(4 * i) * kScreenWidth + 4 * j];
  }
  res_.LoadMenuImages();
  menusOpen_ = true;
  large_.SetMenusOpen(true);
  ResetButtons();
  GoTo(Screen::MainMenu);
}

namespace {
// `lead` and the path whole when that fits a notice, else with its first folders left out: the
// file and the folders nearest it always show.
std::string PathNotice(Display& display, const std::string& lead, const std::string& path) {
  std::string text = lead + path;
  for (size_t cut = path.find('/', 1); !display.Notices().Fits(text, display.Fonts()) && cut != std::string::npos; cut = path.find('/', cut + 1))
    text = lead + "..." + path.substr(cut);
  return text;
}
}  // namespace

void PuzzleApp::TakeScreenshot() {
  ScreenshotWriter writer(services_.files.data, display_.Layout());
  // The large table's window at its own size; the classic table's frame otherwise.
  const Canvas& large = large_.Frame();
  const std::string path = screen_ == Screen::LargePlay && large.Width() > 0
                               ? writer.SaveWindow(large.Pixels(), large.Width(), large.Height(), nullptr)
                               : writer.Save(display_.BackPixels(), nullptr);
  if (path.empty())
    display_.Notices().Show(std::string("Screenshot not saved: ") + writer.Failure());
  else
    display_.Notices().Show(PathNotice(display_, "Screenshot saved: ", path));
}

void PuzzleApp::AskToExit() {
  if (!menusOpen_) EnterMainMenu();
  // The close button can come from inside a dialog; going back from here leads to the puzzle or
  // the menu, never into that dialog again, so what the dialogs hold goes now.
  for (Screen s : {Screen::NewPuzzle, Screen::Open, Screen::Help, Screen::Options, Screen::Save}) Handler(s)->Drop();
  Open(Screen::Exit);
}

bool PuzzleApp::StartLarge(const std::string& picture, const std::string& pack, int32_t count) {
  if (!large_.StartNew(picture, pack, count)) return false;
  ShowLarge();
  return true;
}

void PuzzleApp::ShowLarge() {
  TakeLarge();
  largeKept_ = 0;  // a new puzzle is kept too
  if (menusOpen_) LeaveMainMenu();
  GoTo(Screen::LargePlay);
  large_.DrawFrame(true);
  ReturnFreedMemory();  // what reading the picture and making the cut held
}

bool PuzzleApp::StartLarge(const char* picture, const char* pack, int count) {
  // The puzzle in progress, on either table, goes into the saved list first, as before a new cut.
  if (!KeepBeforeReplacing(screenServices_)) return false;
  return StartLarge(std::string(picture), std::string(pack), count);
}

bool PuzzleApp::StartLarge(FullColourPicture&& pixels, const char* picture, const char* pack, int count) {
  if (!KeepBeforeReplacing(screenServices_)) return false;
  if (!large_.StartNew(std::move(pixels), picture, pack, count)) return false;
  ShowLarge();
  return true;
}

LoadFailure PuzzleApp::OpenLargeSave(const std::string& path) {
  LoadFailure failure = LoadFeltPuzzle(path, &packs_, largeTable_, largePicture_);
  if (failure != LoadFailure::None) return failure;
  largeHeld_ = true;
  // On the large table's screen, at its own view; the classic table gives way.
  FullColourPicture picture;
  if (Pack* p = packs_.GetPack(largeTable_.picturePack.c_str())) picture.Load(*p, largeTable_.pictureName.c_str());
  if (!large_.StartSaved(largeTable_, std::move(picture))) return LoadFailure::Damaged;
  TakeLarge();
  return LoadFailure::None;
}

void PuzzleApp::TakeLarge() {
  if (table_.HasPuzzle()) {
    resume_.Clear(table_);
    table_.DiscardPuzzle();
  }
  largeActive_ = true;
  largeKept_ = large_.Table().Version();
  largeQuiet_ = 0;
}

SaveResult PuzzleApp::SaveLarge(const std::string& name) {
  return SaveFeltPuzzle(large_.Table().Value(), thumbnail_.get(), display_.Layout(), FullColourFingerprint(large_.Picture()),
                        services_.files.data, name);
}

void PuzzleApp::ForgetKeptPuzzle() {
  resume_.Clear(table_);
  if (LargeActive()) {
    // Let go as the classic one is: the way out keeps nothing.
    resume_.ClearLarge();
    largeKept_ = large_.Table().Version();
  }
}

void PuzzleApp::KeepLarge(bool now) {
  if (!LargeActive()) return;
  const felt::FeltTable& t = large_.Table();
  if (t.Solved()) {
    if (largeKept_ != 0) resume_.ClearLarge();
    largeKept_ = 0;
    return;
  }
  if (t.Version() == largeKept_) return;
  // A photo's puzzle shown before its conversion committed: kept only once the pack has its
  // picture, or a kill would leave a kept puzzle of a picture that is not there. On the way out
  // the conversion is finished here.
  if (photos::PhotoStore* store = photoImport_.Store(); store && t.Value().picturePack == photos::kPackName) {
    const photos::Photo* photo = store->FindEntry(t.Value().pictureName);
    if (photo && photo->state == photos::Photo::State::Waiting) {
      std::string error;
      if (!now || !store->ConvertNow(photo->record.file, error)) return;
    }
  }
  // Written once the table has been left alone a little, or at once on the way out.
  if (!now && ++largeQuiet_ < kLargeKeepTicks) return;
  largeQuiet_ = 0;
  if (resume_.WriteLarge(t.Value(), FullColourFingerprint(large_.Picture()))) largeKept_ = t.Version();
}

bool PuzzleApp::RestoreLarge() {
  felt::State state;
  FullColourPicture picture;
  if (resume_.ReadLarge(&packs_, state, picture) != LoadFailure::None) return false;
  if (!large_.StartSaved(state, std::move(picture))) return false;
  TakeLarge();
  GoTo(Screen::LargePlay);
  return true;
}

bool PuzzleApp::PresentOverLarge(const uint16_t* pixels, const FrameChanges* changes) {
  if (!LargeActive() || screen_ == Screen::LargePlay || !services_.backend) return false;
  int w = 0, h = 0;
  large_.WindowSize(w, h);
  std::vector<PresentRect> written;
  if (!overLargeBase_ || overLarge_.Width() != w || overLarge_.Height() != h) {
    // The table's frame as it stands, then the art over it whole.
    large_.Render();
    const Canvas& frame = large_.Frame();
    overLarge_.Resize(w, h);
    std::copy(frame.Pixels(), frame.Pixels() + static_cast<size_t>(w) * static_cast<size_t>(h), overLarge_.Pixels());
    compositor_.Configure(display_.Layout(), w, h);
    compositor_.Compose(pixels, nullptr, overLarge_, written);
    services_.backend->PresentWindow(overLarge_.Pixels(), w, h, nullptr);
    overLargeBase_ = true;
    return true;
  }
  compositor_.Compose(pixels, changes, overLarge_, written);
  FrameChanges told{written.data(), written.size()};
  services_.backend->PresentWindow(overLarge_.Pixels(), w, h, &told);
  return true;
}

const photos::PhotoStore* PuzzleApp::Photos() const {
  return const_cast<ui::PhotoImportScreen&>(photoImport_).Store();
}

void PuzzleApp::NoteTableSaved() { savedFingerprint_ = ResumeSlot::Fingerprint(table_); }

bool PuzzleApp::HasUnsavedMoves() const {
  return table_.HasPuzzle() && ResumeSlot::Fingerprint(table_) != savedFingerprint_;
}

bool PuzzleApp::CloseNeedsConfirmation() const {
  return (table_.HasPuzzle() || LargeActive()) && screen_ != Screen::Idle && screen_ != Screen::Exit;
}

void PuzzleApp::LeaveMainMenu() {
  if (res_.knopka) res_.knopka->SetFrame(0);
  thumbnail_.reset();
  res_.UnloadMenuImages();
  menusOpen_ = false;
  large_.SetMenusOpen(false);
  play_.Controller().ResetSelection(table_);
}

void PuzzleApp::ResetButtons() {
  for (Screen s : {Screen::MainMenu, Screen::Exit, Screen::Open, Screen::NewPuzzle, Screen::Save, Screen::Options,
                   Screen::Information, Screen::Help, Screen::Replace})
    Handler(s)->ResetButtons();
}


void PuzzleApp::Shutdown() {
  if (!table_.HasPuzzle()) return;
  for (Picture* p : {static_cast<Picture*>(res_.knopka), static_cast<Picture*>(res_.mainfon), static_cast<Picture*>(res_.rf),
                     static_cast<Picture*>(res_.lf), static_cast<Picture*>(res_.bf), static_cast<Picture*>(res_.tf),
                     static_cast<Picture*>(res_.u_easy), static_cast<Picture*>(res_.u_master),
                     static_cast<Picture*>(res_.u_expert)}) {
    if (p) p->Unload();
  }
}
