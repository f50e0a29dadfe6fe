// The way back from a dialog and the counts the option screens write; see screen_util.h.
#include "ui/screen_util.h"

#include <cstdio>

#include "gfx/display.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/puzzle_table.h"

namespace ui {
bool BuildNewPuzzle(PuzzleTable& table, const PuzzleSettings& next, const char* picture, const char* pack,
                    const char* cut) {
  // The old puzzle gives its cut back under its own settings before the new ones replace them.
  table.DiscardPuzzle();
  char cutName[16], cutPack[16], name[16], packName[16];
  std::snprintf(cutName, sizeof cutName, "%s", cut ? cut : next.cutName);
  std::snprintf(cutPack, sizeof cutPack, "%s", next.cutPack);
  std::snprintf(name, sizeof name, "%s", picture);
  std::snprintf(packName, sizeof packName, "%s", pack);
  table.SetSettings(next);
  return table.BuildPuzzle(cutName, cutPack, name, packName) && table.HasPuzzle();
}

void ReturnFromDialog(const Services& s) {
  if (!s.table.HasPuzzle()) {
    s.host.ResetButtons();
    s.host.GoTo(Screen::MainMenu);
  } else {
    s.host.LeaveMainMenu();
    s.host.GoTo(Screen::Play);
  }
}

void DrawOverTable(const Services& s, LayerKey key, const std::function<void()>& draw) {
  key.Add(!s.table.HasPuzzle() ? 1u : 0u);
  uint16_t* frame = s.display.BackPixels();
  if (!frame || !s.menuLayer.Restore(key.Value(), frame)) {
    s.host.DrawTable();
    draw();
    if (frame) s.menuLayer.Keep(key.Value(), frame);
  }
  s.display.Flip();
}

void WritePieceCount(Display& display, int pieces) {
  char text[16];
  if (pieces > 0)
    std::snprintf(text, sizeof text, "%3d", pieces);
  else
    std::snprintf(text, sizeof text, "  ?");
  display.DrawShadowText(390, 190, text, 0, 0);
}

void WriteCount(Display& display, int x, int y, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", value);
  display.DrawShadowText(x, y, text, 0, 0);
}
}  // namespace ui
