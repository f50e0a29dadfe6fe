// Reading and splitting the help text.
#include "ui/help_text.h"

#include <cstdio>
#include <memory>
#include <new>

#include "app/puzzle_app.h"

void FreeHelpText(PuzzleApp& app) {
  app.helpText.reset();
  app.helpLines.reset();
  app.helpTop = 0;
  app.helpLineCount = 0;
}

void LoadHelpText(PuzzleApp& app, const std::string& directory) {
  FreeHelpText(app);
  app.helpPageLines = help_text::kPageLines;

  std::FILE* file = std::fopen((directory + "readme.txt").c_str(), "rb");
  if (!file) return;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length <= 0 || static_cast<unsigned long>(length) > help_text::kMaxBytes || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return;
  }
  size_t size = static_cast<size_t>(length);
  std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
  // A file that changes under us is taken as far as it was read.
  if (text) size = std::fread(text.get(), 1, size, file);
  const bool failed = !text || std::ferror(file);
  std::fclose(file);
  if (failed) return;
  SetHelpText(app, std::move(text), size);
}

void SetHelpText(PuzzleApp& app, std::unique_ptr<char[]> text, size_t size) {
  FreeHelpText(app);
  app.helpPageLines = help_text::kPageLines;
  if (!text || size == 0) return;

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
