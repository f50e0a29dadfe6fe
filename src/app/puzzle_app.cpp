// The game object's life cycle and the operations every screen shares: drawing the table,
// entering and leaving the menus, resetting the buttons, discarding the puzzle.
#include "app/puzzle_app.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "res/picture.h"
#include "res/puzzle_picture.h"
#include "app/scene_request.h"
#include "app/table_frame.h"
#include "puzzle/progress.h"
#include "puzzle/table_view.h"
#include "sound/sound_system.h"
#include "scene/scene_player.h"
#include "ui/main_menu.h"
#include "ui/number_field.h"
#include "ui/picture_list.h"
#include "ui/saved_list.h"

PuzzleApp::PuzzleApp() = default;

PuzzleApp::~PuzzleApp() {
  // A scene still playing goes before the packs its pictures come from.
  DestroyScene(*this);
  // So do the dialogs' lists, whose pictures are registered with the packs.
  FreePictureList(pictures);
  FreeSavedList(saved);
  CloseNumberField(*this);
  // The puzzle itself goes first, while the packs of its picture and cut are still there.
  table.DiscardPuzzle();
  Shutdown();
  DestroyResources();
}

void PuzzleApp::Init() {
  LoadResources();
  for (Picture* p : {static_cast<Picture*>(res.rf), static_cast<Picture*>(res.lf), static_cast<Picture*>(res.bf),
                     static_cast<Picture*>(res.tf), static_cast<Picture*>(res.mainfon), static_cast<Picture*>(res.knopka),
                     static_cast<Picture*>(res.u_easy), static_cast<Picture*>(res.u_master),
                     static_cast<Picture*>(res.u_expert)}) {
    if (p) p->Load();
  }
  table.SetTrayColours(MakeColour(170, 200, 200), MakeColour(0, 0, 180), MakeColour(0, 0, 240));
  settings.turnHintLimit = 10;
  settings.fetchHintLimit = 10;
}

void PuzzleApp::LoadResources() {
  res.Construct();
  GoTo(Screen::Play);
  play.ResetSelection(table);
}

void PuzzleApp::DestroyResources() {
  res.Destroy();
  levelBadge = nullptr;
}

LayerKey PuzzleApp::TableLayerKey() {
  LayerKey key;
  // The view's own inputs: the frame images, the Menu text and the pixel layout.
  Picture* const backdrop[] = {res.mainfon, res.rf, res.lf, res.bf, res.tf, levelBadge, res.knopka};
  for (Picture* p : backdrop) key.Add(p);
  key.Add(play.MenuHover() ? 1u : 0u);
  key.Add(static_cast<uint64_t>(redMask) << 32 | static_cast<uint64_t>(greenMask) << 16 | blueMask);
  // Everything of the table the layer draws, the progress included, raises this version.
  key.Add(table.HasPuzzle() ? table.LayerVersion() : 0u);
  return key;
}

LayerKey PuzzleApp::TableFrameKey() {
  levelBadge = LevelBadge(*this);
  LayerKey key = TableLayerKey();
  if (table.HasPuzzle()) key.Add(table.TopVersion());
  return key;
}

void PuzzleApp::DrawTable() {
  levelBadge = LevelBadge(*this);
  Picture* const backdrop[] = {res.mainfon, res.rf, res.lf, res.bf, res.tf, levelBadge, res.knopka};
  uint16_t* frame = TheDisplay().BackPixels();
  const LayerKey key = TableLayerKey();

  if (play.MenuHover()) TheDisplay().SetTextBackMode(1);
  if (!tableLayer.Restore(key.Value(), frame)) {
    for (Picture* p : backdrop) {
      if (p) p->Draw();
    }
    if (play.MenuHover() && res.knopka) {
      if (const Placement* at = res.knopka->GetPlacement())
        TheDisplay().DrawShadowText(at->x, at->y - at->height / 2, "Menu", 0xFFFF, 0);
    }
    DrawProgress(TableProgress(table));
    if (table.HasPuzzle()) DrawTableLayer(table);
    tableLayer.Keep(key.Value(), frame);
  }
  if (table.HasPuzzle()) DrawTableTop(table);
}

void PuzzleApp::Apply(const TableOutcome& outcome) {
  if (outcome.sound == TableSound::Snap) SoundSystem::PlayOnce("w_slip", "pint", 100);
  if (outcome.sceneDue && HasPlatform()) Platform().PostMessage(WM_PLAYSCENE, 0, 0);
}

void PuzzleApp::EnterMainMenu() {
  play.ClearMenuHover();
  if (res.knopka) res.knopka->SetFrame(1);
  thumbnail = std::make_unique<uint16_t[]>(kThumbWidth * kThumbHeight);
  thumbnailRect = Placement{252, 212, 0, 0, kThumbWidth, kThumbHeight};
  if (const uint16_t* back = TheDisplay().BackPixels()) {
    for (int i = 0; i < kThumbHeight; ++i)
      for (int j = 0; j < kThumbWidth; ++j) thumbnail[i * kThumbWidth + j] = back[(4 * i) * kScreenWidth + 4 * j];
  }
  res.LoadMenuImages();
  menusOpen = true;
  ResetButtons();
  GoTo(Screen::MainMenu);
}

void PuzzleApp::AskToExit() { OpenExitConfirmation(*this); }

void PuzzleApp::LeaveMainMenu() {
  if (res.knopka) res.knopka->SetFrame(0);
  thumbnail.reset();
  res.UnloadMenuImages();
  menusOpen = false;
  play.ResetSelection(table);
}

void PuzzleApp::ResetButtons() {
  for (Animation* a : {res.k_exit, res.k_help, res.k_open, res.k_new, res.k_info, res.k_save, res.exitcancel,
                       res.exityes, res.exitno, res.l_cancel, res.l_load, res.l_pointer_d, res.l_pointer_u,
                       res.n_cancel, res.n_open, res.n_pointer_d, res.n_pointer_u, res.n_opt, res.s_cancel,
                       res.s_save, res.opt_exit, res.opt_pazl, res.h_exit, res.h_up, res.h_down}) {
    if (a) a->SetFrame(0);
  }
}

bool PuzzleApp::HasScene() const { return FileExists(std::string(table.PuzzleName()) + ".scn"); }

void PuzzleApp::StartPuzzle(int index) {
  PictureEntry* entry = pictures.head;
  for (int i = 0; entry && i < index; ++i) entry = entry->next;
  if (index < 0 || !entry) return;
  table.BuildPuzzle(settings.cutName, settings.cutPack, entry->Name(), entry->PackName());
}

void PuzzleApp::Shutdown() {
  if (!table.HasPuzzle()) return;
  for (Picture* p : {static_cast<Picture*>(res.knopka), static_cast<Picture*>(res.mainfon), static_cast<Picture*>(res.rf),
                     static_cast<Picture*>(res.lf), static_cast<Picture*>(res.bf), static_cast<Picture*>(res.tf),
                     static_cast<Picture*>(res.u_easy), static_cast<Picture*>(res.u_master),
                     static_cast<Picture*>(res.u_expert)}) {
    if (p) p->Unload();
  }
}

namespace {
PuzzleApp* g_app = nullptr;
}

PuzzleApp& TheApp() {
  if (!g_app) g_app = new PuzzleApp;
  return *g_app;
}

void DestroyApp() {
  delete g_app;
  g_app = nullptr;
}
