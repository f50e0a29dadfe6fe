// The kept options of a new puzzle: the text written and read back, every kind of damage refused
// whole, and the file replaced in one step; the table kind and large count in their own file,
// which the classic file's reader never sees.
#include "save/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "puzzle/cut_choices.h"
#include "save_test_util.h"

using namespace savetest;

namespace {
// Values chosen for what they exercise: 0 and 999 are the two ends of the accepted hint range (the
// damage cases refuse -1 and 1000), and both switches are off. Line up any new value here with the
// literal text expected in the first test and with the strings the damage cases search for.
PuzzleSettings Changed() {
  PuzzleSettings s;
  std::snprintf(s.cutName, sizeof s.cutName, "%s", "12x9");
  s.rotationEnabled = false;
  s.joinEnabled = false;
  s.turnHintLimit = 0;
  s.fetchHintLimit = 999;
  s.turnHintsUsed = 5;  // used hints belong to a puzzle, not to the options
  return s;
}

// Compares just the five options of the classic file. The used-hint counter, the table kind and
// the large count are left out, so a test that cares about those checks them separately.
bool SameOptions(const PuzzleSettings& a, const PuzzleSettings& b) {
  return std::strcmp(a.cutName, b.cutName) == 0 && a.rotationEnabled == b.rotationEnabled &&
         a.joinEnabled == b.joinEnabled && a.turnHintLimit == b.turnHintLimit && a.fetchHintLimit == b.fetchHintLimit;
}

// Binary mode keeps line ends exactly as given. The temporary stream closes at the end of the
// statement, so the text is on disk before the next line reads it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(SettingsFile, EveryOptionComesBackAsWritten) {
  const PuzzleSettings changed = Changed();
  // Pins the exact bytes, including key order and the closing line feed; a round trip alone would
  // not notice a format change made in both writer and reader.
  EXPECT_EQ(FormatSettings(changed),
            "tessaro settings 1\ncut 12x9\nrotation off\njoining off\nturn-hints 0\nfetch-hints 999\n");
  for (const char* cut : {"8x6", "12x9", "16x10", "20x12"}) {
    PuzzleSettings s = changed;
    std::snprintf(s.cutName, sizeof s.cutName, "%s", cut);
    // Changed() has rotation off, so the flip makes this loop cover the written "on" as well.
    s.rotationEnabled = !s.rotationEnabled;
    PuzzleSettings read;
    ASSERT_TRUE(ParseSettings(FormatSettings(s), read)) << cut;
    EXPECT_TRUE(SameOptions(read, s)) << cut;
    // The source still carries 5 used hints; 0 here shows that the count never went through the
    // text.
    EXPECT_EQ(read.turnHintsUsed, 0);
  }
  // The keys may come in any order.
  PuzzleSettings read;
  ASSERT_TRUE(ParseSettings("tessaro settings 1\nfetch-hints 7\njoining on\ncut 8x6\nturn-hints 12\nrotation off\n", read));
  EXPECT_STREQ(read.cutName, "8x6");
  EXPECT_EQ(read.fetchHintLimit, 7);
  EXPECT_EQ(read.turnHintLimit, 12);
  EXPECT_FALSE(read.rotationEnabled);
  EXPECT_TRUE(read.joinEnabled);
  // A file saved by an editor that ends its lines with CR LF reads the same.
  std::string crlf;
  for (char c : FormatSettings(changed)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  PuzzleSettings fromCrlf;
  ASSERT_TRUE(ParseSettings(crlf, fromCrlf));
  EXPECT_TRUE(SameOptions(fromCrlf, changed));
}

TEST(SettingsFile, AnyDamageRefusesTheWholeFile) {
  const std::string good = FormatSettings(Changed());
  // Swaps the first occurrence of `from` in the good text. `from` must occur there: otherwise find
  // gives npos and replace throws std::out_of_range.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Each case starts from a text that parses and spoils it, so a refusal points at that damage.
  // The NUL case passes its length, 9, explicitly, since a plain literal would end before the NUL.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no final line feed", good.substr(0, good.size() - 1)},
      {"another format", replaced("settings 1", "settings 2")},
      {"a line missing", replaced("joining off\n", "")},
      {"a key twice", good + "rotation on\n"},
      {"an unknown key", good + "sound on\n"},
      {"an empty line", good + "\n"},
      {"a cut not offered", replaced("12x9", "5x5")},
      {"a cut name too long", replaced("12x9", "12x9aaaaaaaaaaaaaaaaa")},
      {"a limit above 999", replaced("999", "1000")},
      {"a negative limit", replaced("turn-hints 0", "turn-hints -1")},
      {"a limit with a sign", replaced("turn-hints 0", "turn-hints +1")},
      {"a leading zero", replaced("999", "099")},
      {"no limit", replaced("turn-hints 0", "turn-hints ")},
      {"a switch not on or off", replaced("rotation off", "rotation yes")},
      {"a lone carriage return", replaced("\ncut", "\rcut")},
      {"two spaces", replaced("cut 12x9", "cut  12x9")},
      {"a trailing space", replaced("joining off", "joining off ")},
      {"a NUL inside", replaced("cut 12x9", std::string("cut 12x9\0", 9))},
      {"too long", good + std::string(settings_file::kMaxBytes, '#') + "\n"},
  };
  for (const auto& c : cases) {
    // A fresh object for each case, so nothing left by an earlier one can hide or cause a failure.
    PuzzleSettings s;
    EXPECT_FALSE(ParseSettings(c.text, s)) << c.what;
    // In the "a key twice" case six good lines come before the bad one; none of their values may
    // reach the caller's settings.
    EXPECT_TRUE(SameOptions(s, PuzzleSettings{})) << c.what << ": the defaults stay";
  }
}

TEST(TableChoiceFile, BothKindsAndEveryCountComeBackAndTheClassicFileStaysAsItWas) {
  for (TableKind kind : {TableKind::Classic, TableKind::Large}) {
    for (int32_t count : kLargeCounts) {
      PuzzleSettings s = Changed();
      s.tableKind = kind;
      s.largeCount = count;
      PuzzleSettings read;
      // Starts from the opposite kind, so a parser that forgot to store the kind would fail the
      // check below.
      read.tableKind = kind == TableKind::Large ? TableKind::Classic : TableKind::Large;
      ASSERT_TRUE(ParseTableChoice(FormatTableChoice(s), read)) << count;
      EXPECT_EQ(read.tableKind, kind) << count;
      EXPECT_EQ(read.largeCount, count);
      // The source held Changed() values, yet the classic options of `read` must still be the
      // defaults.
      EXPECT_TRUE(SameOptions(read, PuzzleSettings{})) << "the table file holds only the table";
      // The classic file is what it always was, whatever the table: an older game reads it.
      EXPECT_EQ(FormatSettings(s), FormatSettings(Changed()));
    }
  }
  EXPECT_EQ(FormatTableChoice(PuzzleSettings{}), "tessaro table 1\ntable large\npieces 240\n");

  // Classic and 1000 both differ from the defaults large and 240, so a partly applied text shows
  // up in the checks of the loop.
  const std::string good = "tessaro table 1\ntable classic\npieces 1000\n";
  const struct {
    const char* what;
    std::string text;
  } damaged[] = {
      {"the classic file's format", "tessaro settings 1\ntable classic\npieces 1000\n"},
      {"a count not offered", "tessaro table 1\ntable classic\npieces 999\n"},
      {"a count with a leading zero", "tessaro table 1\ntable classic\npieces 0240\n"},
      {"a kind not known", "tessaro table 1\ntable huge\npieces 240\n"},
      {"the count missing", "tessaro table 1\ntable classic\n"},
      {"a key twice", good + "table large\n"},
      {"a classic key", good + "cut 8x6\n"},
  };
  for (const auto& c : damaged) {
    PuzzleSettings s;
    EXPECT_FALSE(ParseTableChoice(c.text, s)) << c.what;
    // With "pieces 999" the valid line "table classic" is read first; the kind must still be large
    // after the refusal.
    EXPECT_EQ(s.tableKind, TableKind::Large) << c.what;
    EXPECT_EQ(s.largeCount, 240) << c.what;
  }
}

TEST(TableChoiceFile, AFolderOfAnOlderGameOpensWithItsOptionsOnTheDefaultTable) {
  ScratchDir dir;
  // Written by a game without the large table: only settings.txt.
  WriteText(SettingsPath(dir.Path()), "tessaro settings 1\ncut 8x6\nrotation off\njoining on\nturn-hints 3\nfetch-hints 4\n");
  PuzzleSettings read;
  EXPECT_TRUE(ReadSettingsFile(SettingsPath(dir.Path()), read));
  // Reads into the object that already holds the classic options; the failed read must leave them
  // alone, as the next checks show.
  EXPECT_FALSE(ReadTableChoiceFile(TableChoicePath(dir.Path()), read)) << "no table file";
  EXPECT_STREQ(read.cutName, "8x6");
  EXPECT_FALSE(read.rotationEnabled);
  EXPECT_EQ(read.tableKind, TableKind::Large);
  EXPECT_EQ(read.largeCount, 240);

  PuzzleSettings chosen = read;
  chosen.tableKind = TableKind::Classic;
  chosen.largeCount = 750;
  ASSERT_TRUE(WriteTableChoiceFile(TableChoicePath(dir.Path()), chosen));
  // A new object, so the classic kind and 750 can come only from the file.
  PuzzleSettings again;
  ASSERT_TRUE(ReadTableChoiceFile(TableChoicePath(dir.Path()), again));
  EXPECT_EQ(again.tableKind, TableKind::Classic);
  EXPECT_EQ(again.largeCount, 750);
}

TEST(SettingsFile, WritingReplacesTheFileWholeAndLeavesNothingElse) {
  ScratchDir dir;
  const std::string path = SettingsPath(dir.Path());
  PuzzleSettings read;
  EXPECT_FALSE(ReadSettingsFile(path, read)) << "missing";
  ASSERT_TRUE(WriteSettingsFile(path, PuzzleSettings{}));
  // The second write meets an existing file, which is the replacement under test.
  ASSERT_TRUE(WriteSettingsFile(path, Changed()));
  ASSERT_TRUE(ReadSettingsFile(path, read));
  EXPECT_TRUE(SameOptions(read, Changed()));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file left";

  // A valid start with four keys missing: the reader must refuse it on disk just as the parser
  // does in memory.
  WriteText(path, "tessaro settings 1\ncut 8x6\n");
  PuzzleSettings damaged;
  EXPECT_FALSE(ReadSettingsFile(path, damaged));
  EXPECT_TRUE(SameOptions(damaged, PuzzleSettings{}));

  // A folder that cannot be written: the failure is reported and the old file stays.
  if (::geteuid() != 0) {
    // Puts a good file back over the damaged one. The block is skipped for root, whom permission
    // bits do not stop.
    ASSERT_TRUE(WriteSettingsFile(path, Changed()));
    // Without write permission on the folder no entry can be created or renamed, though the
    // existing file itself could still be overwritten in place.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    // EXPECT rather than ASSERT: a fatal failure would return before the permissions are restored,
    // and the scratch folder could not be emptied.
    EXPECT_FALSE(WriteSettingsFile(path, PuzzleSettings{}));
    ::chmod(dir.Path().c_str(), 0755);
    ASSERT_TRUE(ReadSettingsFile(path, read));
    EXPECT_TRUE(SameOptions(read, Changed()));
  }
  // A missing parent folder is reported as a failure too.
  EXPECT_FALSE(WriteSettingsFile(dir / "no-such-folder/settings.txt", Changed()));
}
}  // namespace
