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
                      nullptr},  // no large table to play on yet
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
      mainMenu_(screenServices_) {
  packs_.UseLayout(&display_.Layout());
}

PuzzleApp::~PuzzleApp() {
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
  return key;
}

LayerKey PuzzleApp::TableFrameKey() {
  levelBadge_ = LevelBadge(*this);
  LayerKey key = TableLayerKey();
  if (table_.HasPuzzle()) key.Add(table_.TopVersion());
  return key;
}

void PuzzleApp::DrawTable() {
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
  play_.Controller().ClearMenuHover();
  if (res_.knopka) res_.knopka->SetFrame(1);
  thumbnail_ = std::make_unique<uint16_t[]>(kThumbWidth * kThumbHeight);
  if (const uint16_t* back = display_.BackPixels()) {
    for (int i = 0; i < kThumbHeight; ++i)
      for (int j = 0; j < kThumbWidth; ++j) thumbnail_[i * kThumbWidth + j] = back[(4 * i) * kScreenWidth + 4 * j];
  }
  res_.LoadMenuImages();
  menusOpen_ = true;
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
  const std::string path = writer.Save(display_.BackPixels(), nullptr);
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

LoadFailure PuzzleApp::OpenLargeSave(const std::string& path) {
  const LoadFailure failure = LoadFeltPuzzle(path, &packs_, largeTable_, largePicture_);
  if (failure == LoadFailure::None) largeHeld_ = true;
  return failure;
}

const photos::PhotoStore* PuzzleApp::Photos() const {
  return const_cast<ui::PhotoImportScreen&>(photoImport_).Store();
}

void PuzzleApp::NoteTableSaved() { savedFingerprint_ = ResumeSlot::Fingerprint(table_); }

bool PuzzleApp::HasUnsavedMoves() const {
  return table_.HasPuzzle() && ResumeSlot::Fingerprint(table_) != savedFingerprint_;
}

bool PuzzleApp::CloseNeedsConfirmation() const {
  return table_.HasPuzzle() && screen_ != Screen::Idle && screen_ != Screen::Exit;
}

void PuzzleApp::LeaveMainMenu() {
  if (res_.knopka) res_.knopka->SetFrame(0);
  thumbnail_.reset();
  res_.UnloadMenuImages();
  menusOpen_ = false;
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
