// The menu side of the driver's `state` line: the picture list, the help text's page, the options
// of a new puzzle and the open number field.
#include <string>

#include "app/puzzle_app.h"
#include "state.h"
#include "ui/number_field.h"

namespace {
// Adds the menu's values to the state line, reading them from the app without changing it.
// AppendUiState sends most of them through AppendNumber and AppendFlag, which put a comma before
// the key, so json must already hold an earlier member.
void AppendNumber(std::string& json, const char* key, long value) {
  json += ",\"";
  json += key;
  json += "\":" + std::to_string(value);
}

// The key is copied without escaping, so it must contain no quote or backslash.
void AppendFlag(std::string& json, const char* key, bool value) {
  json += ",\"";
  json += key;
  json += value ? "\":true" : "\":false";
}
}  // namespace

void AppendUiState(const PuzzleApp& app, std::string& json) {
  AppendNumber(json, "pictureCount", app.pictures().count);
  AppendNumber(json, "pictureSelIndex", app.pictures().selIndex);
  AppendNumber(json, "pictureTopIndex", app.pictures().topIndex);
  AppendNumber(json, "pictureSelRow", app.pictures().selRow);
  AppendNumber(json, "helpTop", app.help().top);
  AppendNumber(json, "helpLineCount", app.help().lineCount);
  AppendJsonString(json, "cutName", app.settings().cutName);
  AppendFlag(json, "rotationEnabled", app.settings().rotationEnabled);
  AppendFlag(json, "joinEnabled", app.settings().joinEnabled);
  AppendNumber(json, "turnHintLimit", app.settings().turnHintLimit);
  AppendNumber(json, "fetchHintLimit", app.settings().fetchHintLimit);
  // A null pointer leads to "numberField":null, so the key is present either way.
  if (const NumberField* field = app.numberField()) {
    // A field without a target reports value 0, the same as a target that holds 0.
    json += ",\"numberField\":{\"x\":" + std::to_string(field->X()) + ",\"y\":" + std::to_string(field->Y()) +
            ",\"cursor\":" + std::to_string(field->Cursor()) +
            ",\"value\":" + std::to_string(field->Target() ? *field->Target() : 0) + "}";
  } else {
    json += ",\"numberField\":null";
  }
}
