// The base of the `state` line: the active screen, the puzzle flags and the pointer.
#include "state.h"

#include <cstdio>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/display.h"
#include "gfx/notice.h"

namespace {
// Builds the state line as one JSON object by appending to a single string. StateJson writes the
// screen without a leading comma; each later member brings its own, so the helpers need a member
// before them. The counts come from the large table, the classic table's reporter or a short
// fallback, and the optional subsystem parts and the notice follow.
void AppendBool(std::string& json, const char* key, bool value) {
  json += ",\"";
  json += key;
  json += value ? "\":true" : "\":false";
}

void AppendInt(std::string& json, const char* key, long value) {
  json += ",\"";
  json += key;
  json += "\":" + std::to_string(value);
}
}  // namespace

void AppendJsonString(std::string& json, const char* key, const char* text) {
  json += ",\"";
  json += key;
  json += "\":\"";
  // A null text ends the loop at once and comes out as an empty string.
  for (const char* p = text; p && *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      json += buf;
    } else {
      // Bytes from 0x80 up pass unchanged, so the text must already be UTF-8 for the result to be
      // valid JSON.
      json += static_cast<char>(c);
    }
  }
  json += '"';
}

std::string StateJson(const PuzzleApp& app, const felt::FeltTable* large, bool windowSize) {
  std::string json = "{\"screen\":\"";
  json += ScreenName(app.screen());
  json += '"';
  AppendBool(json, "puzzlePresent", app.table().HasPuzzle());
  AppendBool(json, "noGame", !app.table().HasPuzzle());
  AppendJsonString(json, "puzzleName", app.table().PuzzleName());
  AppendJsonString(json, "puzzlePack", app.table().PuzzlePack());
  AppendInt(json, "mouseX", app.window().pointerX);
  AppendInt(json, "mouseY", app.window().pointerY);
  AppendBool(json, "displayLost", app.window().displayLost);
  if (windowSize && app.backend()) {
    int w = 0, h = 0;
    app.backend()->WindowSize(w, h);
    json += ",\"windowSize\":[" + std::to_string(w) + "," + std::to_string(h) + "]";
  }
  if (large) {
    AppendFeltState(*large, json);
  } else if (AppendPuzzleState) {
    AppendPuzzleState(app, json);
  } else {
    // Keeps the three count keys present without the classic reporter: three loose pieces give
    // largestGroup 1, an empty table 0.
    AppendInt(json, "looseCount", app.table().LooseCount());
    AppendInt(json, "trayCount", 0);
    AppendInt(json, "largestGroup", app.table().LooseCount() > 0 ? 1 : 0);
  }
  // A weak function that nothing defines has a null address, so the test must come before the
  // call.
  if (AppendUiState) AppendUiState(app, json);
  if (AppendSaveState) AppendSaveState(app, json);
  if (AppendSceneState) AppendSceneState(app, json);
  if (const char* notice = app.display().Notices().Current()) {
    AppendJsonString(json, "notice", notice);
  } else {
    json += ",\"notice\":null";
  }
  json += '}';
  return json;
}
