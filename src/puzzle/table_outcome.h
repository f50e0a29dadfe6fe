// What an operation of the table did, for the one place that turns it into sounds and scenes.
#pragma once

enum class TableSound { None, Snap };

struct TableOutcome {
  int joins = 0;             // groups joined to the active one
  bool trayChanged = false;  // a group went into or out of the tray
  bool solved = false;       // the puzzle lies finished in its place
  bool sceneDue = false;     // it has stood finished long enough for its scene
  bool fetchNext = false;    // the automatic assembly asks for its next step
  TableSound sound = TableSound::None;

  TableOutcome& operator|=(const TableOutcome& o) {
    joins += o.joins;
    trayChanged |= o.trayChanged;
    solved |= o.solved;
    sceneDue |= o.sceneDue;
    fetchNext |= o.fetchNext;
    if (o.sound != TableSound::None) sound = o.sound;
    return *this;
  }
  bool Joined() const { return joins > 0; }
};
