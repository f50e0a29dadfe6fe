// The help text: "readme.txt" beside the executable, split into lines in place. The bytes are
// kept as they are; the text rasterizer reads them as UTF-8 or Windows-1251.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace help_text {
// A larger file is refused like a missing one.
constexpr size_t kMaxBytes = 1u << 20;
constexpr int kPageLines = 30;
}  // namespace help_text

// The help screen's text, split into lines, and the first line shown.
struct HelpState {
  std::unique_ptr<char[]> text;
  std::unique_ptr<char*[]> lines;  // into `text`
  int32_t lineCount = 0;
  int32_t top = 0;
  int32_t pageLines = help_text::kPageLines;
};

// Reads directory + "readme.txt" into the text and its lines; a missing, unreadable or oversized
// file leaves no lines. A final line feed ends the text; any other last byte belongs to it.
void LoadHelpText(HelpState& help, const std::string& directory);
// The same from bytes already read (at most kMaxBytes of them).
void SetHelpText(HelpState& help, std::string_view bytes);
// Releases the text and its lines; top and lineCount become 0.
void FreeHelpText(HelpState& help);
