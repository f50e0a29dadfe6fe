// libFuzzer target: the help text. Any bytes up to the file cap are split into lines as the help
// screen gets them; every line must lie inside the text and hold no line feed, and the last page
// goes through the help screen's font onto an exactly sized surface.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "ui/help_text.h"

namespace {
std::vector<uint16_t>& Surface() {
  static std::vector<uint16_t> surface(800 * 600);
  return surface;
}

// Every line of the page is measured (decoded and its glyphs found); the last one is also drawn
// across the surface's corner, where the rasterizer must clip.
void DrawPage(const HelpState& help, int first) {
  static const FontRequest font{"Times New Roman Cyr", 8, 8, 400, false, false, false};
  static FontCache fonts;  // one for every input: opening the font library per input would be most of the run
  const TextSurface surface{Surface().data(), PixelMasks{}};
  int last = first;
  for (int i = 0; i < help_text::kPageLines && first + i < help.lineCount; ++i) {
    last = first + i;
    if (fonts.Measure(help.lines[last], &font).width < 0) __builtin_trap();
  }
  fonts.Rasterize(surface, 760, 590, help.lines[last], &font, 0xFFFFFF, true, 0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > help_text::kMaxBytes) return 0;
  HelpState help;
  // The text is copied into a buffer of exactly its size and the one byte the reader adds, so a
  // read past them is seen.
  SetHelpText(help, {reinterpret_cast<const char*>(data), size});
  if (size == 0 || (size == 1 && data[0] == '\n')) {
    if (help.lines && help.lineCount > 1) __builtin_trap();
    return 0;
  }
  if (!help.lines || help.lineCount < 1) __builtin_trap();
  size_t lines = 1;
  for (size_t i = 0; i + 1 < size; ++i) lines += data[i] == '\n';
  if (static_cast<size_t>(help.lineCount) != lines) __builtin_trap();
  const char* begin = help.text.get();
  for (int i = 0; i < help.lineCount; ++i) {
    const char* line = help.lines[i];
    if (line < begin || line > begin + size) __builtin_trap();
    const size_t n = std::strlen(line);
    if (line + n > begin + size || std::memchr(line, '\n', n)) __builtin_trap();
  }
  DrawPage(help, (help.lineCount - 1) / help_text::kPageLines * help_text::kPageLines);
  return 0;
}
