/*
 * Keeps a time in milliseconds as one decimal line in a file of its own and reads it back
 * strictly, answering 0 for what it cannot take as a number.
 */
#include "save/played_time.h"

#include <cstdio>

#include "platform/files.h"

bool WritePlayedTime(const std::string& path, uint64_t ms) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%llu\n", static_cast<unsigned long long>(ms));
  return WriteReplacingFile(path, text, static_cast<size_t>(n));
}

uint64_t ReadPlayedTime(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, 32, text)) return 0;
  uint64_t ms = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Tested before the step, so that ms * 10 + 9 still fits.
    if (ms > (UINT64_MAX - 9) / 10) return 0;
    ms = ms * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  if (i == 0 || (i < text.size() && text.substr(i) != "\n")) return 0;
  return ms;
}
