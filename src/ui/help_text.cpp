// Reading and splitting the help text.
#include "ui/help_text.h"

#include <cstring>
#include <memory>
#include <new>

#include "app/puzzle_app.h"
#include "platform/files.h"

void FreeHelpText(PuzzleApp& app) {
  app.helpText.reset();
  app.helpLines.reset();
  app.helpTop = 0;
  app.helpLineCount = 0;
}

void LoadHelpText(PuzzleApp& app, const std::string& directory) {
  FreeHelpText(app);
  app.helpPageLines = help_text::kPageLines;

  std::string bytes;
  if (!ReadWholeFile(directory + "readme.txt", help_text::kMaxBytes, bytes) || bytes.empty()) return;
  size_t size = bytes.size();
  std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
  if (!text) return;
  std::memcpy(text.get(), bytes.data(), size);

  // A final line feed only ends the last line; any other last byte is text.
  if (text[size - 1] == '\n') --size;
  text[size] = '\0';

  size_t lines = 1;
  for (size_t i = 0; i < size; ++i) lines += text[i] == '\n';
  std::unique_ptr<char*[]> starts(new (std::nothrow) char*[lines]);
  if (!starts) return;

  size_t line = 0;
  starts[line++] = text.get();
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && text[i] != '\n') continue;
    // The end of a line: a carriage return before it goes with the line feed.
    if (i > 0 && text[i - 1] == '\r') text[i - 1] = '\0';
    text[i] = '\0';
    if (i < size) starts[line++] = text.get() + i + 1;
  }
  app.helpText = std::move(text);
  app.helpLines = std::move(starts);
  app.helpLineCount = static_cast<int32_t>(lines);
}
