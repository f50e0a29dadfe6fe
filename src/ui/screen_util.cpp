// The way back from a dialog and the counts the option screens write; see screen_util.h.
#include "ui/screen_util.h"

#include <cstdio>
#include <vector>

#include "gfx/display.h"
#include "platform/text.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/puzzle_table.h"

namespace ui {
namespace {
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}
}  // namespace

std::string FitText(FontCache& fonts, std::string_view text, int width, const FontRequest* font) {
  if (fonts.Measure(text, font).width <= width) return std::string(text);
  const bool utf8 = ValidUtf8(text);
  const std::string_view ellipsis = utf8 ? "\xE2\x80\xA6" : "\x85";
  // The places a cut may fall: before each character (in UTF-8 never inside a sequence).
  std::vector<size_t> cuts;
  for (size_t i = 1; i < text.size(); ++i)
    if (!utf8 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  auto shortened = [&](size_t n) {
    std::string s(text.substr(0, n));
    while (!s.empty() && s.back() == ' ') s.pop_back();  // "over…", not "over …"
    return s + std::string(ellipsis);
  };
  // The longest that fits, found by halving: a prefix is never narrower than a shorter one.
  size_t lo = 0, hi = cuts.size();  // cuts[0, lo) fit; cuts[hi, end) do not
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (fonts.Measure(shortened(cuts[mid]), font).width <= width)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo == 0 ? std::string(ellipsis) : shortened(cuts[lo - 1]);
}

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

void Draw(Display& display, Picture* p) {
  if (p) p->Draw(display.Target());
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
  if (!frame || !s.menuLayer.Restore(key.Value(), frame, &s.display.Damage())) {
    s.host.DrawTable();
    draw();
    if (frame) s.menuLayer.Keep(key.Value(), frame, &s.display.Damage());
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
bool StartOnLargeTable(const Services& s, const char* picture, const char* pack) {
  return s.settings.tableKind == TableKind::Large && s.large &&
         s.large->StartLarge(picture, pack, s.settings.largeCount);
}
}  // namespace ui
