// The play screen: taking, dragging and turning groups, the tray's drags, the selection rectangle,
// the hint and assembly keys, the screenshot key and the Menu button.
#include <algorithm>
#include <string>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/notice.h"
#include "gfx/pixel_layout.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_flags.h"
#include "res/animation.h"
#include "res/puzzle_picture.h"
#include "res/screenshot_writer.h"
#include "ui/main_menu.h"

namespace {
constexpr uint32_t kKeyA = 'A';
constexpr uint32_t kKeyG = 'G';
constexpr uint32_t kKeyR = 'R';
constexpr uint32_t kKeyV = 'V';

const uint16_t* Palette(const PuzzleApp& app) { return app.picture ? app.picture->GetPalette() : nullptr; }

Piece* Active(PuzzleApp& app) { return app.looseCount > 0 ? app.looseGroups[0] : nullptr; }

bool HitsActive(PuzzleApp& app, int x, int y) {
  Piece* active = Active(app);
  return active && active->HitTest(x, y, Palette(app));
}

bool InsideSelectRect(const PuzzleApp& app, int x, int y) {
  const auto& r = app.selectRect;
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

bool MenuButtonHit(PuzzleApp& app, int x, int y) { return app.res.knopka && app.res.knopka->HitTest(x, y); }

void SetMenuFrame(PuzzleApp& app, int frame) {
  if (app.res.knopka) app.res.knopka->SetFrame(frame);
}

// Makes a tray group the active one; the old active group goes into the tray if it lies there.
void TakeFromTray(PuzzleApp& app, Piece* group) {
  if (!app.tray->Remove(group)) return;
  if (app.looseCount > 0) app.tray->Adopt(app.looseGroups[0]);
  if (app.looseCount >= PuzzleApp::kMaxGroups) {
    app.tray->InsertFirst(group);
    return;
  }
  for (int j = app.looseCount; j > 0; --j) app.looseGroups[j] = app.looseGroups[j - 1];
  app.looseGroups[0] = group;
  ++app.looseCount;
}

// Makes the loose group at position i the active one, the same way.
void TakeLoose(PuzzleApp& app, int i) {
  if (app.looseCount > 0 && app.tray->Adopt(app.looseGroups[0])) --i;
  if (i <= 0 || i >= app.looseCount) return;
  Piece* group = app.looseGroups[i];
  for (int j = i; j > 0; --j) app.looseGroups[j] = app.looseGroups[j - 1];
  app.looseGroups[0] = group;
}

// The first loose group behind the active one under the pointer, or 0.
int LooseHit(PuzzleApp& app, int x, int y) {
  for (int i = 1; i < app.looseCount; ++i) {
    if (app.looseGroups[i] && app.looseGroups[i]->HitTest(x, y, Palette(app))) return i;
  }
  return 0;
}

void Fetch(PuzzleApp& app) {
  if (Animating) return;
  if (AutoAssemble) {
    app.PickSmallestGroup();
  } else {
    if (app.fetchHintsUsed >= app.fetchHintLimit) return;
    ++app.fetchHintsUsed;
  }
  Piece* active = Active(app);
  if (!active || !active->shape) return;
  Animating = true;
  active->StartMotion(MotionGoto, active->shape->RefX(), active->shape->RefY());
}

void TurnHint(PuzzleApp& app) {
  if (Animating || !app.rotationEnabled || app.turnHintsUsed >= app.turnHintLimit) return;
  ++app.turnHintsUsed;
  Piece* active = Active(app);
  if (!active || !active->shape) return;
  int px = active->shape->RefX();
  int py = active->shape->RefY();
  if (active->HitTest(MouseX, MouseY, Palette(app))) {
    px = MouseX;
    py = MouseY;
  }
  for (int i = 0; i < 4 && active->shape->turn != 0; ++i) active->Turn(px, py);
}

void OnKeyDown(PuzzleApp& app, uint32_t vk) {
  if (vk == kKeyV) {
    app.showPicture = true;
  } else if (vk == key::F12) {
    ScreenshotWriter writer;
    std::string path = writer.Save(nullptr);
    if (path.empty()) {
      ShowNotice(std::string("Screenshot not saved: ") + writer.Failure());
    } else {
      ShowNotice("Screenshot saved: Screenshots/" + path.substr(path.rfind('/') + 1));
    }
  }
}

void OnKeyUp(PuzzleApp& app, uint32_t vk) {
  switch (vk) {
    case key::Escape:
      // Asked first: one key must not throw away a puzzle in progress.
      OpenExitConfirmation(app);
      break;
    case kKeyA:
      if (AutoAssemble) {
        AutoAssemble = false;  // the running fetch still finishes
      } else if (!Animating) {
        AutoAssemble = true;
        Platform().PostMessage(msg::KeyUp, kKeyG, 0);
      }
      break;
    case kKeyG:
      Fetch(app);
      break;
    case kKeyR:
      TurnHint(app);
      break;
    case kKeyV:
      app.showPicture = false;
      break;
    default:
      break;
  }
}

void OnTimer(PuzzleApp& app) {
  if (Piece* active = Active(app)) active->Tick(app);
  app.DrawTable();
  if (app.rubberBanding || app.selectionCount > 0) {
    const auto& r = app.selectRect;
    FrameRect(r.left, r.top, r.right, r.bottom, 0xFFFF);
    if (app.selectionCount > 0) {
      FillRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, MakeColour(0, 160, 80));
      for (int i = app.selectionCount - 1; i >= 0; --i) {
        if (app.selection[i]) app.selection[i]->Draw(Palette(app));
      }
    }
  }
  TheDisplay().Flip();
}

void OnMouseMove(PuzzleApp& app) {
  const int x = MouseX;
  const int y = MouseY;
  if (app.rubberBanding) {
    app.selectRect.right = x;
    app.selectRect.bottom = y;
    return;
  }
  if (app.movingSelection) {
    int dx = x - app.dragAnchorX;
    int dy = y - app.dragAnchorY;
    auto& r = app.selectRect;
    if (r.left + dx < 10 || r.top + dy < 10 || r.right + dx > 790 || r.bottom + dy > 590) {
      dx = 0;
      dy = 0;
    }
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    for (int i = 0; i < app.selectionCount; ++i) {
      if (app.selection[i]) app.selection[i]->Move(dx, dy);
    }
    app.dragAnchorX = x;
    app.dragAnchorY = y;
    return;
  }
  if (app.dragging && app.looseCount > 0) {
    app.looseGroups[0]->Move(x - app.dragAnchorX, y - app.dragAnchorY);
    app.TryJoin();
  }
  app.dragAnchorX = x;
  app.dragAnchorY = y;
  if (app.tray->HitTest(x, y, Palette(app))) return;  // also what moves or resizes the tray
  app.menuHover = MenuButtonHit(app, x, y);
}

void OnLeftDown(PuzzleApp& app) {
  const int x = MouseX;
  const int y = MouseY;
  app.dragAnchorX = x;
  app.dragAnchorY = y;
  if (app.selectionCount != 0) {
    if (InsideSelectRect(app, x, y))
      app.movingSelection = true;
    else
      app.DropSelection();
  }
  if (app.movingSelection) return;
  if (HitsActive(app, x, y)) {
    app.dragging = true;
    return;
  }
  Piece* hit = app.tray->HitTest(x, y, Palette(app));  // starts a tray drag on its body or frame
  if (hit == app.tray) return;
  if (hit) {
    TakeFromTray(app, hit);
    app.dragging = true;
    return;
  }
  if (const int i = LooseHit(app, x, y)) {
    TakeLoose(app, i);
    app.dragging = true;
    return;
  }
  if (MenuButtonHit(app, x, y)) SetMenuFrame(app, 1);
}

void OnLeftUp(PuzzleApp& app) {
  app.dragging = false;
  if (Animating) return;
  app.movingSelection = false;
  if (app.selectionCount != 0) return;
  if (app.tray->HitTest(MouseX, MouseY, Palette(app))) return;  // ends a tray drag
  SetMenuFrame(app, 0);
  if (MenuButtonHit(app, MouseX, MouseY)) {
    app.EnterMainMenu();
    app.ResetButtons();
    app.screenHandler = MainMenuHandler;
  }
}

void OnRightDown(PuzzleApp& app) {
  const int x = MouseX;
  const int y = MouseY;
  if (app.selectionCount > 0) {
    if (InsideSelectRect(app, x, y)) app.ArrangeSelection();
    app.DropSelection();
  }
  app.dragAnchorX = x;
  app.dragAnchorY = y;
  if (!HitsActive(app, x, y)) {
    Piece* hit = app.tray->HitTest(x, y, Palette(app));
    if (hit && hit != app.tray) {
      TakeFromTray(app, hit);
    } else if (const int i = LooseHit(app, x, y)) {
      TakeLoose(app, i);
    } else {
      app.rubberBanding = true;
      app.selectRect = {x, y, x, y};
      return;
    }
  }
  // The right button only turns; it never starts a drag.
  if (app.rotationEnabled) app.TurnActiveAtPointer();
}

void OnRightUp(PuzzleApp& app) {
  if (app.rubberBanding) {
    auto& r = app.selectRect;
    r.right = MouseX;
    r.bottom = MouseY;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    app.CollectSelection();
  }
  app.rubberBanding = false;
}
}  // namespace

void PuzzleApp::PlayScreen(uint32_t message, uint32_t wParam, int32_t lParam) {
  if (!puzzlePresent || !tray) return;
  const bool selecting = rubberBanding || selectionCount > 0;
  switch (message) {
    case msg::KeyDown:
      if (!selecting) OnKeyDown(*this, wParam);
      break;
    case msg::KeyUp:
      if (!selecting) OnKeyUp(*this, wParam);
      break;
    case msg::Timer:
      OnTimer(*this);
      break;
    case msg::MouseMove:
      if (!Animating) OnMouseMove(*this);
      break;
    case msg::LeftDown:
      if (!Animating && !rubberBanding) OnLeftDown(*this);
      break;
    case msg::LeftUp:
      OnLeftUp(*this);
      break;
    case msg::RightDown:
      if (!Animating) OnRightDown(*this);
      break;
    case msg::RightUp:
      OnRightUp(*this);
      break;
    default:
      break;
  }
}
