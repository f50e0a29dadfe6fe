// The puzzle part of the scripted driver's state report: counts, the tray's place, every group in
// drawing-list order, the hint counters and the flags of the automatic motions.
#include <algorithm>
#include <string>

#include "app/puzzle_app.h"
#include "puzzle/piece.h"
#include "puzzle/progress.h"
#include "puzzle/piece_tray.h"
#include "state.h"

namespace {
// Writes the classic table's report, with the counts ahead of one array that holds the loose
// groups and then the tray's. AppendPuzzleState goes through both lists twice, first for the
// largest size and then to pass each group to AppendGroup. The members start with a comma, so json
// must already hold an earlier member of an open object.
void AppendGroup(std::string& json, const Piece& g, bool inTray, bool& first) {
  if (!first) json += ',';
  first = false;
  const PieceShape* s = g.shape.get();
  // A group without a shape is still listed, with lead -1 and zeros for its turn and place, so the
  // array length matches the two counts.
  json += "{\"lead\":" + std::to_string(s ? s->id : -1);
  json += ",\"size\":" + std::to_string(g.groupSize);
  json += ",\"turn\":" + std::to_string(s ? s->turn : 0);
  json += ",\"x\":" + std::to_string(s ? s->x : 0);
  json += ",\"y\":" + std::to_string(s ? s->y : 0);
  json += inTray ? ",\"inTray\":true}" : ",\"inTray\":false}";
}
}  // namespace

void AppendPuzzleState(const PuzzleApp& app, std::string& json) {
  const PuzzleTable& table = app.table();
  const PieceTray& tray = table.Tray();
  const int trayCount = tray.Count();
  int largest = 0;
  // The cast gives std::max two ints. The maximum carries on into the tray: loose groups of 2 and
  // 5 with a tray group of 8 give 8.
  for (int i = 0; i < table.LooseCount(); ++i) largest = std::max(largest, static_cast<int>(table.Loose(i)->groupSize));
  for (int i = 0; i < trayCount; ++i) largest = std::max(largest, static_cast<int>(tray.Group(i)->groupSize));

  json += ",\"looseCount\":" + std::to_string(table.LooseCount());
  json += ",\"trayCount\":" + std::to_string(trayCount);
  json += ",\"largestGroup\":" + std::to_string(largest);
  const Placement r = tray.Rect();
  json += ",\"trayRect\":[" + std::to_string(r.x) + ',' + std::to_string(r.y) + ',' + std::to_string(r.width) + ',' +
          std::to_string(r.height) + ']';
  json += ",\"groups\":[";
  // Shared by both loops, so the first tray group gets a comma only if a loose group came before
  // it.
  bool first = true;
  for (int i = 0; i < table.LooseCount(); ++i) AppendGroup(json, *table.Loose(i), false, first);
  for (int i = 0; i < trayCount; ++i) AppendGroup(json, *tray.Group(i), true, first);
  json += ']';
  json += ",\"fetchHintsUsed\":" + std::to_string(app.table().Settings().fetchHintsUsed);
  json += ",\"turnHintsUsed\":" + std::to_string(app.table().Settings().turnHintsUsed);
  json += table.Assembling() ? ",\"autoAssemble\":true" : ",\"autoAssemble\":false";
  json += table.Animating() ? ",\"animating\":true" : ",\"animating\":false";
  // The key keeps the name the state lines always had: true once the picture is complete.
  json += table.Solved() ? ",\"scenePosted\":true" : ",\"scenePosted\":false";
  // The percentage comes from a temporary TableProgress built for this call; no progress is kept
  // here between reports.
  json += ",\"progressPercent\":" + std::to_string(TableProgress(app.table()).Percent());
  json += ",\"playedMs\":" + std::to_string(app.table().PlayedMs());
}
