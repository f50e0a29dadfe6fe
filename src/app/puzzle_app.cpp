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
#include "puzzle/puzzle_lifecycle.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "res/picture.h"
#include "res/puzzle_picture.h"
#include "scene/scene_player.h"
#include "ui/main_menu.h"
#include "ui/number_field.h"
#include "ui/picture_list.h"
#include "ui/saved_list.h"

int32_t IdleHandler(PuzzleApp&, uint32_t, uint32_t, int32_t) { return 0; }

int32_t PlayHandler(PuzzleApp& app, uint32_t message, uint32_t wParam, int32_t lParam) {
  app.PlayScreen(message, wParam, lParam);
  return 0;
}

PuzzleApp::PuzzleApp() { CreatePuzzleTray(*this); }

PuzzleApp::~PuzzleApp() {
  // A scene still playing goes before the packs its pictures come from.
  DestroyScene(*this);
  // So do the dialogs' lists, whose pictures are registered with the packs.
  FreePictureList(*this);
  FreeSavedList(*this);
  CloseNumberField(*this);
  // The puzzle itself goes first. Shutdown, which the window's end runs, clears puzzlePresent
  // without freeing anything, so whatever of a puzzle is still held is freed here.
  if (picture || looseCount > 0 || selectionCount > 0) puzzlePresent = true;
  DiscardPuzzle();
  Shutdown();
  DestroyResources();
  DestroyPuzzleTray(*this);
}

void PuzzleApp::Init() {
  LoadResources();
  for (Picture* p : {static_cast<Picture*>(res.rf), static_cast<Picture*>(res.lf), static_cast<Picture*>(res.bf),
                     static_cast<Picture*>(res.tf), static_cast<Picture*>(res.mainfon), static_cast<Picture*>(res.knopka),
                     static_cast<Picture*>(res.u_easy), static_cast<Picture*>(res.u_master),
                     static_cast<Picture*>(res.u_expert)}) {
    if (p) p->Load();
  }
  levelBadge = res.u_expert;
  SetTrayColours(*this, MakeColour(170, 200, 200), MakeColour(0, 0, 180), MakeColour(0, 0, 240));
  turnHintLimit = 10;
  fetchHintLimit = 10;
}

void PuzzleApp::LoadResources() {
  res.Construct();
  screenHandler = PlayHandler;
  selectionCount = 0;
  rubberBanding = false;
  movingSelection = false;
}

void PuzzleApp::DestroyResources() {
  res.Destroy();
  levelBadge = nullptr;
}

void PuzzleApp::DrawTable() {
  Picture* const backdrop[] = {res.mainfon, res.rf, res.lf, res.bf, res.tf, levelBadge, res.knopka};
  uint16_t* frame = TheDisplay().BackPixels();
  LayerKey key;
  for (Picture* p : backdrop) key.Add(p);
  key.Add(menuHover ? 1u : 0u);
  key.Add(static_cast<uint64_t>(redMask) << 32 | static_cast<uint64_t>(greenMask) << 16 | blueMask);
  key.Add(puzzlePresent ? 1u : 0u);
  key.Add(puzzleSerial);
  if (puzzlePresent) AddPuzzleLayerKey(*this, key);

  if (menuHover) TheDisplay().SetTextBackMode(1);
  if (!tableLayer.Restore(key.Value(), frame)) {
    for (Picture* p : backdrop) {
      if (p) p->Draw();
    }
    if (menuHover && res.knopka) {
      if (const Placement* at = res.knopka->GetPlacement())
        TheDisplay().DrawShadowText(at->x, at->y - at->height / 2, "Menu", 0xFFFF, 0);
    }
    if (puzzlePresent) DrawPuzzleLayer(*this);
    tableLayer.Keep(key.Value(), frame);
  }
  if (puzzlePresent) DrawPuzzleTop(*this);
}

void PuzzleApp::EnterMainMenu() {
  menuHover = false;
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
  screenHandler = MainMenuHandler;
}

void PuzzleApp::LeaveMainMenu() {
  if (res.knopka) res.knopka->SetFrame(0);
  thumbnail.reset();
  res.UnloadMenuImages();
  menusOpen = false;
  selectionCount = 0;
  rubberBanding = false;
  movingSelection = false;
}

void PuzzleApp::ResetButtons() {
  for (Animation* a : {res.k_exit, res.k_help, res.k_open, res.k_new, res.k_info, res.k_save, res.exitcancel,
                       res.exityes, res.exitno, res.l_cancel, res.l_load, res.l_pointer_d, res.l_pointer_u,
                       res.n_cancel, res.n_open, res.n_pointer_d, res.n_pointer_u, res.n_opt, res.s_cancel,
                       res.s_save, res.opt_exit, res.opt_pazl, res.h_exit, res.h_up, res.h_down}) {
    if (a) a->SetFrame(0);
  }
}

bool PuzzleApp::HasScene() const { return FileExists(std::string(puzzleName) + ".scn"); }

void PuzzleApp::DiscardPuzzle() {
  if (!puzzlePresent) return;
  // The next puzzle's pieces may come at the same addresses and places as these.
  ++puzzleSerial;
  delete picture;
  picture = nullptr;
  DestroyPuzzleGroups(*this);
  if (PackLibrary* library = Library()) {
    if (Pack* pack = library->GetPack(cutPack)) pack->ReleaseEntry(cutName);
  }
  puzzlePresent = false;
  noGame = true;
}

void PuzzleApp::Shutdown() {
  if (!puzzlePresent) return;
  puzzlePresent = false;
  for (Picture* p : {static_cast<Picture*>(res.knopka), static_cast<Picture*>(res.mainfon), static_cast<Picture*>(res.rf),
                     static_cast<Picture*>(res.lf), static_cast<Picture*>(res.bf), static_cast<Picture*>(res.tf),
                     static_cast<Picture*>(res.u_easy), static_cast<Picture*>(res.u_master),
                     static_cast<Picture*>(res.u_expert)}) {
    if (p) p->Unload();
  }
}

void PuzzleApp::DrawPictureList() {
  if (res.n_pointer_u) res.n_pointer_u->Draw();
  if (res.n_pointer_d) res.n_pointer_d->Draw();
  Display& display = TheDisplay();
  display.SetTextBackMode(1);
  int row = 0;
  for (PictureEntry* e = pictureTop; e && row < 10; e = e->next, ++row) {
    const int y = 202 + 14 * row;
    const char* name = e->picture ? e->picture->EntryName() : "";
    if (e == pictureSel) {
      if (e->picture && e->picture->IsLoaded() && e->preview)
        BlitIndexed(previewRect, e->picture->GetPalette(), e->preview.get());
      display.DrawShadowText(227, y, name, 0xFFFF, 0);
      pictureSelRow = row;
    } else {
      display.DrawShadowText(227, y, name, 0, 0);
    }
  }
  if (pictureCount > 1 && res.n_pointer) res.n_pointer->DrawAt(377, 212 + pictureSelIndex * 115 / (pictureCount - 1));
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
