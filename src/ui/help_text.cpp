// Reading and splitting the help text.
#include "ui/help_text.h"

#include <cstdio>
#include <memory>
#include <new>

void FreeHelpText(HelpState& help) {
  help.text.reset();
  help.lines.reset();
  help.top = 0;
  help.lineCount = 0;
}

void LoadHelpText(HelpState& help, const std::string& directory) {
  FreeHelpText(help);
  help.pageLines = help_text::kPageLines;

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
  if (failed || size == 0) return;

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
  help.text = std::move(text);
  help.lines = std::move(starts);
  help.lineCount = static_cast<int32_t>(lines);
}
