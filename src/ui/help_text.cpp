// Reading and splitting the help text.
#include "ui/help_text.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/files.h"

void FreeHelpText(HelpState& help) {
  help.text.reset();
  help.lines.reset();
  help.top = 0;
  help.lineCount = 0;
}

void LoadHelpText(HelpState& help, const std::string& directory) {
  FreeHelpText(help);
  help.pageLines = help_text::kPageLines;

  std::string bytes;
  if (!ReadWholeFile(directory + "readme.txt", help_text::kMaxBytes, bytes)) return;
  SetHelpText(help, bytes);
}

void SetHelpText(HelpState& help, std::string_view bytes) {
  FreeHelpText(help);
  help.pageLines = help_text::kPageLines;
  if (bytes.empty() || bytes.size() > help_text::kMaxBytes) return;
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
  help.text = std::move(text);
  help.lines = std::move(starts);
  help.lineCount = static_cast<int32_t>(lines);
}
