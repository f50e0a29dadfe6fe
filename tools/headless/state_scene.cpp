// The scene side of the driver's `state` line: whether a scene plays, and each of its items in
// list order with its counter, its place and whether it is shown.
#include <string>

#include "app/puzzle_app.h"
#include "res/picture.h"
#include "scene/scene_player.h"
#include "state.h"

namespace {
const char* KindName(SceneKind kind, bool looping) {
  switch (kind) {
    case SceneKind::Glas: return "gla0";
    case SceneKind::Anim: return "ani0";
    case SceneKind::Simp: return "fon0";
    case SceneKind::Bitm: return "bitm";
    case SceneKind::Wave: return looping ? "wavc" : "wave";
  }
  return "";
}
}  // namespace

void AppendSceneState(const PuzzleApp& app, std::string& json) {
  const ScenePlayer* scene = app.currentScene();
  json += scene ? ",\"scenePlaying\":true" : ",\"scenePlaying\":false";
  json += ",\"sceneItems\":[";
  if (scene) {
    bool first = true;
    for (const auto& item : scene->Items()) {
      const bool looping = item->sound && item->sound->looping;
      const char* name = item->picture ? item->picture->EntryName() : item->sound ? item->sound->name : "";
      // Where the picture's top-left lies on the screen; 0, 0 for a sound or an unloaded picture.
      int x = 0, y = 0;
      if (const Placement* at = item->picture ? item->picture->GetPlacement() : nullptr) {
        x = at->x + at->offsetX;
        y = at->y + at->offsetY;
      }
      std::string one = "{\"kind\":\"";
      one += KindName(item->kind, looping);
      one += '"';
      AppendJsonString(one, "name", name);
      one += ",\"counter\":" + std::to_string(item->counter);
      one += ",\"position\":" + std::to_string(item->position);
      one += ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
      one += item->shown ? ",\"shown\":true}" : ",\"shown\":false}";
      if (!first) json += ',';
      json += one;
      first = false;
    }
  }
  json += ']';
}
