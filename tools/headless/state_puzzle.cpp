// The puzzle part of the scripted driver's state report: counts, the tray's place, every group in
// drawing-list order, the hint counters and the flags of the automatic motions.
#include <algorithm>
#include <string>

#include "app/puzzle_app.h"
#include "puzzle/piece.h"
#include "puzzle/progress.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_flags.h"
#include "state.h"

namespace {
void AppendGroup(std::string& json, const Piece& g, bool inTray, bool& first) {
  if (!first) json += ',';
  first = false;
  const PieceShape* s = g.shape.get();
  json += "{\"lead\":" + std::to_string(s ? s->id : -1);
  json += ",\"size\":" + std::to_string(g.groupSize);
  json += ",\"turn\":" + std::to_string(s ? s->turn : 0);
  json += ",\"x\":" + std::to_string(s ? s->x : 0);
  json += ",\"y\":" + std::to_string(s ? s->y : 0);
  json += inTray ? ",\"inTray\":true}" : ",\"inTray\":false}";
}
}  // namespace

void AppendPuzzleState(const PuzzleApp& app, std::string& json) {
  const PieceTray* tray = app.table().tray.get();
  const int trayCount = tray ? tray->count : 0;
  int largest = 0;
  for (int i = 0; i < app.table().looseCount; ++i)
    if (app.table().looseGroups[i]) largest = std::max(largest, static_cast<int>(app.table().looseGroups[i]->groupSize));
  for (int i = 0; i < trayCount; ++i)
    if (tray->list[i]) largest = std::max(largest, static_cast<int>(tray->list[i]->groupSize));

  json += ",\"looseCount\":" + std::to_string(app.table().looseCount);
  json += ",\"trayCount\":" + std::to_string(trayCount);
  json += ",\"largestGroup\":" + std::to_string(largest);
  const Placement r = tray ? tray->rect : Placement{};
  json += ",\"trayRect\":[" + std::to_string(r.x) + ',' + std::to_string(r.y) + ',' + std::to_string(r.width) + ',' +
          std::to_string(r.height) + ']';
  json += ",\"groups\":[";
  bool first = true;
  for (int i = 0; i < app.table().looseCount; ++i)
    if (app.table().looseGroups[i]) AppendGroup(json, *app.table().looseGroups[i], false, first);
  for (int i = 0; i < trayCount; ++i)
    if (tray->list[i]) AppendGroup(json, *tray->list[i], true, first);
  json += ']';
  json += ",\"fetchHintsUsed\":" + std::to_string(app.table().settings.fetchHintsUsed);
  json += ",\"turnHintsUsed\":" + std::to_string(app.table().settings.turnHintsUsed);
  json += AutoAssemble ? ",\"autoAssemble\":true" : ",\"autoAssemble\":false";
  json += Animating ? ",\"animating\":true" : ",\"animating\":false";
  json += ScenePosted ? ",\"scenePosted\":true" : ",\"scenePosted\":false";
  json += ",\"progressPercent\":" + std::to_string(TableProgress(app.table()).Percent());
  json += ",\"playedMs\":" + std::to_string(app.table().playedMs);
}
