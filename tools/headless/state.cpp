// The base of the `state` line: the active screen, the puzzle flags and the pointer.
#include "state.h"

#include <cstdio>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/notice.h"
#include "ui/dialogs.h"
#include "ui/main_menu.h"

// Screens that come with their subsystems; a missing one is reported as "unknown".
int32_t NewPuzzleHandler(PuzzleApp&, uint32_t, uint32_t, int32_t) __attribute__((weak));
int32_t OptionsHandler(PuzzleApp&, uint32_t, uint32_t, int32_t) __attribute__((weak));
int32_t HelpHandler(PuzzleApp&, uint32_t, uint32_t, int32_t) __attribute__((weak));
int32_t InformationHandler(PuzzleApp&, uint32_t, uint32_t, int32_t) __attribute__((weak));
int32_t OpenHandler(PuzzleApp&, uint32_t, uint32_t, int32_t) __attribute__((weak));
int32_t SaveHandler(PuzzleApp&, uint32_t, uint32_t, int32_t) __attribute__((weak));
int32_t SceneHandler(PuzzleApp&, uint32_t, uint32_t, int32_t) __attribute__((weak));

namespace {
const char* ScreenName(ScreenHandler h) {
  struct Named {
    ScreenHandler handler;
    const char* name;
  };
  const Named screens[] = {
      {IdleHandler, "idle"},       {MainMenuHandler, "menu"}, {ExitHandler, "exit"},
      {NewPuzzleHandler, "new"},   {OpenHandler, "open"},     {SaveHandler, "save"},
      {OptionsHandler, "options"}, {HelpHandler, "help"},     {InformationHandler, "info"},
      {PlayHandler, "play"},       {SceneHandler, "scene"},
  };
  for (const Named& s : screens)
    if (s.handler && s.handler == h) return s.name;
  return "unknown";
}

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
      json += static_cast<char>(c);
    }
  }
  json += '"';
}

std::string StateJson(const PuzzleApp& app) {
  std::string json = "{\"screen\":\"";
  json += ScreenName(app.screenHandler);
  json += '"';
  AppendBool(json, "puzzlePresent", app.puzzlePresent);
  AppendBool(json, "noGame", app.noGame);
  AppendJsonString(json, "puzzleName", app.puzzleName);
  AppendJsonString(json, "puzzlePack", app.puzzlePack);
  AppendInt(json, "mouseX", MouseX);
  AppendInt(json, "mouseY", MouseY);
  AppendBool(json, "displayLost", DisplayLost);
  if (AppendPuzzleState) {
    AppendPuzzleState(app, json);
  } else {
    AppendInt(json, "looseCount", app.looseCount);
    AppendInt(json, "trayCount", 0);
    AppendInt(json, "largestGroup", app.looseCount > 0 ? 1 : 0);
  }
  if (AppendUiState) AppendUiState(app, json);
  if (AppendSaveState) AppendSaveState(app, json);
  if (AppendSceneState) AppendSceneState(app, json);
  if (const char* notice = CurrentNotice()) {
    AppendJsonString(json, "notice", notice);
  } else {
    json += ",\"notice\":null";
  }
  json += '}';
  return json;
}
