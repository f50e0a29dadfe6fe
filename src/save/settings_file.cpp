/*
 * Turns the options of a new puzzle and the choice of its table into two small line-based texts,
 * and reads them back. Both parsers go through ForEachLine, which checks the first line and splits
 * the rest into key and value, while a lambda judges each pair and records the key as a bit in a
 * mask. Values collect in a copy of the caller's settings, and the copy is handed back only when
 * every line was accepted and the mask is full. The formatters check nothing, so a value the
 * parser does not accept is written as it stands and refused on the next read.
 */
#include "save/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "puzzle/cut_choices.h"

namespace {
constexpr std::string_view kFirstLine = "tessaro settings 1";
constexpr std::string_view kTableFirstLine = "tessaro table 1";
constexpr int32_t kMaxLimit = 999;

bool ParseSwitch(std::string_view v, bool& out) {
  if (v == "on") {
    out = true;
  } else if (v == "off") {
    out = false;
  } else {
    return false;
  }
  return true;
}

// 0..999 in plain decimal digits, no sign, no leading zero but for 0 itself.
bool ParseLimit(std::string_view v, int32_t& out) {
  // Three characters at most keep n far from overflow, whatever the file holds. "0" passes, while
  // "", "007" and "1000" are refused here.
  if (v.empty() || v.size() > 3 || (v.size() > 1 && v[0] == '0')) return false;
  int32_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    // "120" builds up as 1, 12, 120.
    n = n * 10 + (c - '0');
  }
  if (n > kMaxLimit) return false;
  out = n;
  return true;
}

// Calls `line` with each "key value" line after `firstLine`; false when the text is not made of
// such lines or `line` refuses one.
template <typename Line>
bool ForEachLine(std::string_view text, std::string_view firstLine, Line line) {
  // The last byte must be a newline: then find below always meets one, and end + 1 cannot wrap
  // round from npos. A file cut off in the middle of a line is refused here too.
  if (text.size() > settings_file::kMaxBytes || text.empty() || text.back() != '\n') return false;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view l = text.substr(0, end);
    text.remove_prefix(end + 1);
    // A file edited on another system may end its lines with CR LF.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (first) {
      if (l != firstLine) return false;
      first = false;
      continue;
    }
    const size_t space = l.find(' ');
    // The split is at the first space, so a second space becomes part of the value and matches
    // none of the accepted words. An empty line has no space and refuses the whole text.
    if (space == std::string_view::npos || !line(l.substr(0, space), l.substr(space + 1))) return false;
  }
  // A text holding just the first line also gets here; the callers notice the missing keys from
  // their masks.
  return true;
}
}  // namespace

std::string SettingsPath(const std::string& directory) { return directory + settings_file::kName; }

std::string FormatSettings(const PuzzleSettings& s) {
  // All but the cut's name takes at most 96 characters, even with two limits of 11 characters,
  // which leaves 63 for the name. A text cut short here would lose its final newline, and
  // ParseSettings would refuse it.
  char text[160];
  std::snprintf(text, sizeof text, "%.*s\ncut %s\nrotation %s\njoining %s\nturn-hints %d\nfetch-hints %d\n",
                static_cast<int>(kFirstLine.size()), kFirstLine.data(), s.cutName, s.rotationEnabled ? "on" : "off",
                s.joinEnabled ? "on" : "off", s.turnHintLimit, s.fetchHintLimit);
  return text;
}

bool ParseSettings(std::string_view text, PuzzleSettings& out) {
  // Starting from the caller's values keeps the fields this file does not carry, such as the table
  // kind, as they were.
  PuzzleSettings read = out;
  // One bit for each key: 1 + 2 + 4 + 8 + 16 = 31 means all five were seen. A new key needs its
  // own bit and a larger kAll.
  enum { kCut = 1, kRotation = 2, kJoining = 4, kTurn = 8, kFetch = 16, kAll = 31 };
  int seen = 0;
  const bool lines = ForEachLine(text, kFirstLine, [&](std::string_view key, std::string_view value) {
    int bit = 0;
    bool ok = false;
    if (key == "cut") {
      bit = kCut;
      for (const CutChoice& c : kCutChoices) {
        if (value != c.name) continue;
        // The name is copied from the table because value is a slice of the whole text with no
        // terminating zero, which %s would need.
        std::snprintf(read.cutName, sizeof read.cutName, "%s", c.name);
        ok = true;
      }
    } else if (key == "rotation") {
      bit = kRotation;
      ok = ParseSwitch(value, read.rotationEnabled);
    } else if (key == "joining") {
      bit = kJoining;
      ok = ParseSwitch(value, read.joinEnabled);
    } else if (key == "turn-hints") {
      bit = kTurn;
      ok = ParseLimit(value, read.turnHintLimit);
    } else if (key == "fetch-hints") {
      bit = kFetch;
      ok = ParseLimit(value, read.fetchHintLimit);
    }
    // An unknown key leaves ok false, and a key given twice finds its bit already set. Either ends
    // the parse, and whatever was written to read is dropped with it.
    if (!ok || (seen & bit)) return false;
    seen |= bit;
    return true;
  });
  if (!lines || seen != kAll) return false;
  out = read;
  return true;
}

bool ReadSettingsFile(const std::string& path, PuzzleSettings& out) {
  std::string text;
  return ReadWholeFile(path, settings_file::kMaxBytes, text) && ParseSettings(text, out);
}

bool WriteSettingsFile(const std::string& path, const PuzzleSettings& settings) {
  const std::string text = FormatSettings(settings);
  return WriteReplacingFile(path, text.data(), text.size());
}

std::string TableChoicePath(const std::string& directory) { return directory + settings_file::kTableName; }

std::string FormatTableChoice(const PuzzleSettings& s) {
  // The longest text is 49 characters, with a count of 11 characters, so it fits with its
  // terminating zero.
  char text[80];
  std::snprintf(text, sizeof text, "%.*s\ntable %s\npieces %d\n", static_cast<int>(kTableFirstLine.size()),
                kTableFirstLine.data(), s.tableKind == TableKind::Classic ? "classic" : "large", s.largeCount);
  return text;
}

bool ParseTableChoice(std::string_view text, PuzzleSettings& out) {
  PuzzleSettings read = out;
  enum { kTable = 1, kPieces = 2, kAll = 3 };
  int seen = 0;
  const bool lines = ForEachLine(text, kTableFirstLine, [&](std::string_view key, std::string_view value) {
    int bit = 0;
    bool ok = false;
    if (key == "table") {
      bit = kTable;
      ok = value == "classic" || value == "large";
      // Any other word gives Large here, but ok is then false and the copy is thrown away.
      read.tableKind = value == "classic" ? TableKind::Classic : TableKind::Large;
    } else if (key == "pieces") {
      bit = kPieces;
      for (int32_t c : kLargeCounts) {
        // Comparing as text instead of converting the value refuses forms such as "0240" or "+240"
        // without a number parser.
        if (value != std::to_string(c)) continue;
        read.largeCount = c;
        ok = true;
      }
    }
    // The same rule as in ParseSettings: each key known, valid and given once.
    if (!ok || (seen & bit)) return false;
    seen |= bit;
    return true;
  });
  if (!lines || seen != kAll) return false;
  out = read;
  return true;
}

bool ReadTableChoiceFile(const std::string& path, PuzzleSettings& out) {
  std::string text;
  return ReadWholeFile(path, settings_file::kMaxBytes, text) && ParseTableChoice(text, out);
}

bool WriteTableChoiceFile(const std::string& path, const PuzzleSettings& settings) {
  const std::string text = FormatTableChoice(settings);
  return WriteReplacingFile(path, text.data(), text.size());
}
