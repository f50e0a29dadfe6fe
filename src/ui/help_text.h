// The help text: "readme.txt" beside the executable, split into lines in place. The bytes are
// kept as they are; the text rasterizer reads them as UTF-8 or Windows-1251.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class PuzzleApp;

namespace help_text {
// A larger file is refused like a missing one.
constexpr size_t kMaxBytes = 1u << 20;
constexpr int kPageLines = 30;
}  // namespace help_text

// Reads directory + "readme.txt" into helpText and helpLines; a missing, unreadable or oversized
// file leaves no lines. A final line feed ends the text; any other last byte belongs to it.
void LoadHelpText(PuzzleApp& app, const std::string& directory);
// The same from `size` bytes already read into `text`, which holds one byte more.
void SetHelpText(PuzzleApp& app, std::unique_ptr<char[]> text, size_t size);
// Releases the text and its lines; helpTop and helpLineCount become 0.
void FreeHelpText(PuzzleApp& app);
