// The large table's part of the driver's state report: its picture and grid, the felt, every
// group back to front (with whether it holds an edge piece and its tray), the trays and the
// preview.
#include <algorithm>
#include <string>

#include "felt/felt_table.h"
#include "state.h"

namespace {
// Writes the large table's report from the state that table.Value() returns, going from the
// picture and felt through the groups and trays to the preview and counters. Members bring their
// own leading comma, so json must already hold an open object with a member in it. AppendBox
// writes a bare array, so its caller has to write the key first. Groups refer to trays by index,
// which ties the two arrays together.
void AppendBox(std::string& json, const felt::Box& b) {
  json += '[' + std::to_string(b.x) + ',' + std::to_string(b.y) + ',' + std::to_string(b.w) + ',' +
          std::to_string(b.h) + ']';
}
}  // namespace

void AppendFeltState(const felt::FeltTable& table, std::string& json) {
  const felt::State& s = table.Value();
  json += ",\"table\":\"large\"";
  AppendJsonString(json, "largeName", s.pictureName.c_str());
  AppendJsonString(json, "largePack", s.picturePack.c_str());
  json += ",\"pieceCount\":" + std::to_string(table.Cut().pieces.size());
  json += ",\"gridW\":" + std::to_string(s.cols) + ",\"gridH\":" + std::to_string(s.rows);
  // Sizes go out as one string, such as "1200x800", not as a pair of numbers.
  json += ",\"pictureSize\":\"" + std::to_string(s.pictureW) + 'x' + std::to_string(s.pictureH) + '"';
  json += ",\"feltSize\":\"" + std::to_string(s.felt.w) + 'x' + std::to_string(s.felt.h) + '"';
  json += ",\"viewX\":" + std::to_string(s.view.centreX) + ",\"viewY\":" + std::to_string(s.view.centreY) +
          ",\"zoom\":" + std::to_string(s.view.scale);
  json += ",\"place\":[" + std::to_string(s.place.x) + ',' + std::to_string(s.place.y) + ']';
  // Starting from 0 gives an empty table a largest group of 0; groups of 3, 7 and 2 pieces give 7.
  size_t largest = 0;
  for (const felt::Group& g : s.groups) largest = std::max(largest, g.pieces.size());
  json += ",\"groupCount\":" + std::to_string(s.groups.size()) + ",\"largestGroup\":" + std::to_string(largest);
  json += ",\"groups\":[";
  // Counts by index because GroupBox and HasEdge take one. GroupCount must agree with the size of
  // s.groups, which the same index reads.
  for (int32_t i = 0; i < table.GroupCount(); ++i) {
    const felt::Group& g = s.groups[static_cast<size_t>(i)];
    if (i > 0) json += ',';
    // front() needs at least one piece, so an empty group must not be in the list. The first
    // piece's number serves as the group's lead.
    json += "{\"lead\":" + std::to_string(g.pieces.front()) + ",\"size\":" + std::to_string(g.pieces.size());
    // Its origin, and its box on the felt (where a pointer finds it).
    const felt::Box b = table.GroupBox(i);
    json += ",\"turn\":" + std::to_string(g.turn) + ",\"ox\":" + std::to_string(g.origin.x) +
            ",\"oy\":" + std::to_string(g.origin.y) + ",\"x\":" + std::to_string(b.x) + ",\"y\":" + std::to_string(b.y) +
            ",\"w\":" + std::to_string(b.w) + ",\"h\":" + std::to_string(b.h);
    json += table.HasEdge(i) ? ",\"edge\":true" : ",\"edge\":false";
    json += ",\"tray\":" + std::to_string(g.tray) + '}';
  }
  json += "],\"trays\":[";
  for (size_t t = 0; t < s.trays.size(); ++t) {
    if (t > 0) json += ',';
    json += "{\"box\":";
    AppendBox(json, s.trays[t].box);
    std::string rest;
    // AppendJsonString starts with a comma, which here parts the name from the box just written.
    AppendJsonString(rest, "name", s.trays[t].name.c_str());
    json += rest;
    // Counts groups, not pieces: groups with tray values 0, 1 and 0 give tray 0 a count of 2. Each
    // tray goes through all the groups again.
    const auto count = std::count_if(s.groups.begin(), s.groups.end(),
                                     [&](const felt::Group& g) { return g.tray == static_cast<int32_t>(t); });
    json += ",\"count\":" + std::to_string(count) + '}';
  }
  json += ']';
  // The preview, in window pixels; magnify in 1024ths of its own scale.
  json += s.preview.shown ? ",\"preview\":{\"shown\":true,\"box\":" : ",\"preview\":{\"shown\":false,\"box\":";
  // The box is written even when the preview is hidden, so the object has the same keys either
  // way.
  AppendBox(json, s.preview.box);
  json += ",\"magnify\":" + std::to_string(s.preview.magnify) + '}';
  json += ",\"fetchHintsUsed\":" + std::to_string(s.options.fetchHintsUsed);
  json += ",\"turnHintsUsed\":" + std::to_string(s.options.turnHintsUsed);
  json += table.Solved() ? ",\"solved\":true" : ",\"solved\":false";
  json += ",\"playedMs\":" + std::to_string(s.playedMs);
}
