// The saved-puzzle part of the scripted driver's state report: the open dialog's list.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/puzzle_app.h"
#include "state.h"
#include "ui/saved_list.h"

namespace {
// Length of the UTF-8 sequence at s[i], or 0 when it is not a valid one.
size_t Utf8Length(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// A JSON string; bytes that are not UTF-8 (Windows-1251 names) come out as \u00XX.
void AppendJsonText(std::string& json, std::string_view s) {
  json += '"';
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = Utf8Length(s, i);
    char esc[8];
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || n == 0) {
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      json += esc;
      ++i;
    } else {
      json.append(s.substr(i, n));
      i += n;
    }
  }
  json += '"';
}
}  // namespace

void AppendSaveState(const PuzzleApp& app, std::string& json) {
  json += ",\"savedCount\":" + std::to_string(app.saved().count);
  json += ",\"savedSelIndex\":" + std::to_string(app.saved().selIndex);
  json += ",\"savedNames\":[";
  bool first = true;
  for (const SavedEntry* e = app.saved().head; e; e = e->next) {
    if (!first) json += ',';
    first = false;
    AppendJsonText(json, std::string_view(e->name, strnlen(e->name, sizeof e->name)));
  }
  json += ']';
}
