// The two files of a saved puzzle: their layouts, a faithful round trip, the refusal of every file
// that does not fit (leaving the table empty and the file as it was), and saves that fail or are
// cut short without harming the previous save.
#include "save/saved_puzzle.h"
#include "table_edit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "pack/bytes.h"
#include "puzzle/progress.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "puzzle_fixture.h"
#include "save/block_file.h"
#include "save/played_time.h"
#include "save/settings_file.h"

using namespace savetest;

namespace {
constexpr Placement kDefaultTray{100, 120, 0, 0, 600, 400};

// Offsets in the puzzle file's stream data of the fixture's puzzle (12 x 12 pieces: 232-byte
// records): the tray holds one group, the active group two pieces, then one more loose piece.
constexpr size_t kGridW = 64, kGridH = 68, kFetchUsed = 74, kFetchLimit = 78, kTurnLimit = 86;
constexpr size_t kTrayRect = 90, kTrayCount = 114, kTrayRecord = 118, kRecord = 88 + 144;
constexpr size_t kLooseCount = kTrayRecord + kRecord, kActiveLead = kLooseCount + 4, kActiveMember = kActiveLead + kRecord;
constexpr size_t kLastLoose = kActiveMember + kRecord, kEnd = kLastLoose + kRecord;
// Within a record.
constexpr size_t kWidth = 16, kHeight = 20, kTurn = 24 + 144, kId = 27 + 144, kGroupSize = 56 + 144, kMore = 84 + 144;

class SavedPuzzleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    WriteTga(dir / "pic", 24, 16);
  }
  // A game object on the scratch folder, which holds the fixture's picture.
  GameServices Here() const { return GameServices{GameFolders::In(dir.Path())}; }

  // Reads `path` into a fresh game object; the object is kept for the checks.
  bool Open(const std::string& path) {
    fresh = std::make_unique<PuzzleApp>(Here());
    BlockFile in(path, BlockFile::Mode::Read);
    bool ok = ReadPuzzleFile(fresh->table(), in) && !in.Failed();
    in.Close();
    return ok;
  }

  // A refused file: false, nothing on the table, the tray where it was, the file unchanged.
  void ExpectRefused(const std::string& path) {
    std::vector<uint8_t> before = ReadBytes(path);
    EXPECT_FALSE(Open(path));
    EXPECT_TRUE(TableEmpty(*fresh));
    const Placement& r = fresh->table().Tray().Rect();
    EXPECT_TRUE(r.x == kDefaultTray.x && r.y == kDefaultTray.y && r.width == kDefaultTray.width &&
                r.height == kDefaultTray.height);
    EXPECT_EQ(ReadBytes(path), before);
  }

  ScratchDir dir;
  std::unique_ptr<PuzzleApp> fresh;
};

TEST_F(SavedPuzzleTest, PuzzleFileFieldsStandWhereTheFormatPutsThem) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  std::vector<uint8_t> d = StreamData(dir / "pic.prp");
  ASSERT_GE(d.size(), kEnd);
  EXPECT_STREQ(reinterpret_cast<const char*>(&d[0]), "8x6");
  EXPECT_STREQ(reinterpret_cast<const char*>(&d[16]), "pint");
  EXPECT_STREQ(reinterpret_cast<const char*>(&d[32]), "pic");
  EXPECT_STREQ(reinterpret_cast<const char*>(&d[48]), "framtga");
  EXPECT_EQ(Word(d, kGridW), 2u);
  EXPECT_EQ(Word(d, kGridH), 2u);
  EXPECT_EQ(d[72], 0);  // rotation off
  EXPECT_EQ(d[73], 1);  // joining on
  EXPECT_EQ(Word(d, kFetchUsed), 3u);
  EXPECT_EQ(Word(d, kFetchLimit), 7u);
  EXPECT_EQ(Word(d, 82), 1u);
  EXPECT_EQ(Word(d, kTurnLimit), 5u);
  const uint32_t tray[6] = {150, 130, 4, 5, 420, 300};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Word(d, kTrayRect + 4 * i), tray[i]);
  EXPECT_EQ(Word(d, kTrayCount), 1u);
  // The tray's piece 3: box, pixels, turn, reference, id, sides, motion, size, bounds, more.
  const size_t t = kTrayRecord;
  EXPECT_EQ(Word(d, t), 200u);
  EXPECT_EQ(Word(d, t + 8), 1u);
  EXPECT_EQ(static_cast<int32_t>(Word(d, t + 12)), -2);
  EXPECT_EQ(Word(d, t + kWidth), 12u);
  EXPECT_EQ(d[t + 24], 1);      // pixel 0
  EXPECT_EQ(d[t + 25], 2 + 3);  // pixel 1
  EXPECT_EQ(d[t + kTurn], 0);
  EXPECT_EQ(d[t + kTurn + 1], 6);
  EXPECT_EQ(static_cast<int8_t>(d[t + kTurn + 2]), -3);
  EXPECT_EQ(d[t + kId], 3);
  EXPECT_EQ(d[t + kId + 1], 0);                       // side 0 neighbour (3 + 0 + 1) % 4
  EXPECT_EQ(static_cast<int8_t>(d[t + kId + 2]), -7);  // side 0 dx
  EXPECT_EQ(d[t + kId + 4], 0xA3);                    // side 0 spare
  EXPECT_EQ(Word(d, t + kGroupSize), 1u);
  EXPECT_EQ(Word(d, t + kMore), 0u);
  EXPECT_EQ(Word(d, kLooseCount), 2u);
  EXPECT_EQ(Word(d, kActiveLead + 44 + 144), static_cast<uint32_t>(MotionMove));
  EXPECT_EQ(Word(d, kActiveLead + kGroupSize), 2u);
  EXPECT_NE(Word(d, kActiveLead + kMore), 0u);
  EXPECT_EQ(Word(d, kActiveMember + kMore), 0u);
  EXPECT_EQ(d[kLastLoose + kId], 2);
  // Nothing follows the last record but the block's padding.
  EXPECT_TRUE(std::all_of(d.begin() + kEnd, d.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(SavedPuzzleTest, ReadingBackGivesTheSamePuzzle) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  ASSERT_TRUE(Open(dir / "pic.prp"));
  EXPECT_EQ(Dump(*fresh), Dump(app));
  EXPECT_TRUE(fresh->table().Picture() && fresh->table().Picture()->IsLoaded());
  // Saving what was read gives the same stream.
  ASSERT_TRUE(SavePuzzle(fresh->table(), fresh->thumbnail(), dir / "again-").ok);
  EXPECT_EQ(StreamData(dir / "again-pic.prp"), StreamData(dir / "pic.prp"));
}

TEST_F(SavedPuzzleTest, PreviewIsOneBlockOf60024BytesIn565) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  std::vector<uint16_t> thumbnail(saved_puzzle::kPreviewPixels);
  for (int i = 0; i < saved_puzzle::kPreviewPixels; ++i) thumbnail[i] = static_cast<uint16_t>(i * 37 & 0x7FFF);
  app.TableDisplay().SetLayout(PixelLayout::FromMasks(0x7C00, 0x03E0, 0x001F));  // a 5-5-5 display: the file still holds 5-6-5
  ASSERT_TRUE(SavePuzzle(app.table(), thumbnail.data(), dir.Path()).ok);
  std::vector<uint8_t> file = ReadBytes(dir / "pic.prv");
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(8 + Word(file, 4), file.size()) << "one block";
  std::vector<uint8_t> d = StreamData(dir / "pic.prv");
  ASSERT_EQ(d.size(), BlockFile::kBlockSize);
  const uint32_t rect[6] = {252, 212, 0, 0, 200, 150};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Word(d, 4 * i), rect[i]);
  for (int i : {0, 1, 999, 29999}) {
    uint16_t v = thumbnail[i];
    uint16_t expected = static_cast<uint16_t>((v & 0x7C00) << 1 | (v & 0x03E0) << 1 | (v & 0x001F));
    EXPECT_EQ(ReadLe16(d.data() + 24 + 2 * i), expected) << i;
  }
  EXPECT_TRUE(std::all_of(d.begin() + saved_puzzle::kPreviewBytes, d.end(), [](uint8_t b) { return b == 0; }));

  std::vector<uint16_t> back(saved_puzzle::kPreviewPixels);
  BlockFile in(dir / "pic.prv", BlockFile::Mode::Read);
  ASSERT_TRUE(ReadPreviewFile(in, back.data(), app.display().Layout()));
  EXPECT_TRUE(std::equal(back.begin(), back.end(), thumbnail.data()));
}

TEST_F(SavedPuzzleTest, FilesThatDoNotFitAreRefused) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  const std::vector<uint8_t> good = StreamData(dir / "pic.prp");
  ASSERT_GE(good.size(), kEnd);
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  auto Int = [](size_t at, int32_t v) -> Edit { return [=](std::vector<uint8_t>& d) { PutInt(d, at, v); }; };
  auto Text = [](size_t at, const char* s) -> Edit {
    return [=](std::vector<uint8_t>& d) { std::memcpy(&d[at], s, std::strlen(s) + 1); };
  };
  struct Case {
    const char* name;
    Edit edit;
  } cases[] = {
      {"tray count 257", Int(kTrayCount, 257)},
      {"tray count -1", Int(kTrayCount, -1)},
      {"loose count 257", Int(kLooseCount, 257)},
      {"loose count -1", Int(kLooseCount, -1)},
      {"piece width 0", Int(kTrayRecord + kWidth, 0)},
      {"piece width -12", Int(kTrayRecord + kWidth, -12)},
      {"piece width 801", Int(kTrayRecord + kWidth, 801)},
      {"piece height 1,000,000", Int(kTrayRecord + kHeight, 1000000)},
      {"piece far off the table", Int(kTrayRecord, 1 << 30)},
      {"turn 4", [](auto& d) { d[kTrayRecord + kTurn] = 4; }},
      {"turns differ within a group", [](auto& d) { d[kActiveMember + kTurn] = 0; }},
      {"id used twice", [](auto& d) { d[kLastLoose + kId] = 0; }},
      {"id beyond the grid", [](auto& d) { d[kLastLoose + kId] = 4; }},
      {"group size not the chain's length", Int(kActiveLead + kGroupSize, 3)},
      {"last record says more follow", Int(kLastLoose + kMore, 1)},
      {"grid 3 x 2 for 4 pieces", Int(kGridW, 3)},
      {"grid 0 x 2", Int(kGridW, 0)},
      {"grid 65,536 x 65,536", [&](auto& d) { PutInt(d, kGridW, 65536); PutInt(d, kGridH, 65536); }},
      {"fetch hints used -1", Int(kFetchUsed, -1)},
      {"fetch hint limit 1,000", Int(kFetchLimit, 1000)},
      {"turn hint limit -1", Int(kTurnLimit, -1)},
      {"tray width 0", Int(kTrayRect + 16, 0)},
      {"tray far away", Int(kTrayRect + 4, -(1 << 28))},
      {"picture name with a slash", Text(32, "../pic")},
      {"picture name with a backslash", Text(32, "a\\pic")},
      {"picture pack with dots", Text(48, "..")},
      {"empty cut pack", Text(16, "")},
      {"cut name without terminator", [](auto& d) { std::memset(&d[0], 'x', 16); }},
      {"picture that does not load", Text(32, "gone")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> d = good;
    c.edit(d);
    ASSERT_TRUE(WriteStreamData(dir / "bad.prp", d));
    ExpectRefused(dir / "bad.prp");
  }
  // The same edits that keep to the rules are taken (the harness above does not refuse all).
  std::vector<uint8_t> d = good;
  d[kTrayRecord + 30] = 9;       // a pixel
  PutInt(d, kTrayRecord, -300);  // off the screen, as a dragged tray can leave it
  ASSERT_TRUE(WriteStreamData(dir / "ok.prp", d));
  EXPECT_TRUE(Open(dir / "ok.prp"));
}

TEST_F(SavedPuzzleTest, AChainLongerThanAPuzzleCanBeIsRefused) {
  // One loose group of 300 one-pixel pieces, each record saying that another follows.
  std::vector<uint8_t> d(kTrayCount + 4 + 4, 0);
  std::memcpy(&d[0], "8x6", 4);
  std::memcpy(&d[16], "pint", 5);
  std::memcpy(&d[32], "pic", 4);
  std::memcpy(&d[48], "framtga", 8);
  PutInt(d, kGridW, 16);
  PutInt(d, kGridH, 16);
  PutInt(d, kTrayRect + 16, 600);
  PutInt(d, kTrayRect + 20, 400);
  PutInt(d, kTrayCount + 4, 1);  // loose count
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> r(89, 0);
    PutInt(r, kWidth, 1);
    PutInt(r, kHeight, 1);
    r[27 + 1] = static_cast<uint8_t>(i);  // id
    PutInt(r, 56 + 1, 300);               // group size
    PutInt(r, 84 + 1, 1);                 // more
    d.insert(d.end(), r.begin(), r.end());
  }
  ASSERT_TRUE(WriteStreamData(dir / "long.prp", d));
  ExpectRefused(dir / "long.prp");
}

TEST_F(SavedPuzzleTest, EveryTruncationIsAFailedLoad) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  const std::vector<uint8_t> file = ReadBytes(dir / "pic.prp");
  ASSERT_GT(file.size(), 8u);
  for (size_t n = 0; n < file.size(); ++n) {
    SCOPED_TRACE(n);
    WriteBytes(dir / "cut.prp", std::vector<uint8_t>(file.begin(), file.begin() + n));
    ExpectRefused(dir / "cut.prp");
    if (HasFailure()) break;
  }
  WriteBytes(dir / "cut.prp", file);
  EXPECT_TRUE(Open(dir / "cut.prp"));
}

TEST_F(SavedPuzzleTest, FlippedBytesNeverHalfLoadAPuzzle) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  const std::vector<uint8_t> file = ReadBytes(dir / "pic.prp");
  int refused = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    for (uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      SCOPED_TRACE(testing::Message() << "byte " << i << " mask " << int(mask));
      std::vector<uint8_t> bad = file;
      bad[i] ^= mask;
      WriteBytes(dir / "flip.prp", bad);
      if (Open(dir / "flip.prp")) {
        // DEFLATE carries no checksum: a flip inside a literal can give another valid puzzle.
        EXPECT_TRUE(fresh->table().HasPuzzle());
        EXPECT_EQ(fresh->table().Tray().Count() + fresh->table().LooseCount(), 3);
      } else {
        ++refused;
        EXPECT_TRUE(TableEmpty(*fresh));
      }
      EXPECT_EQ(ReadBytes(dir / "flip.prp"), bad);
    }
  }
  EXPECT_GT(refused, static_cast<int>(file.size()));  // most flips break the stream
}

TEST_F(SavedPuzzleTest, MissingFileIsAFailedLoadAndCreatesNothing) {
  EXPECT_FALSE(Open(dir / "none.prp"));
  EXPECT_TRUE(TableEmpty(*fresh));
  EXPECT_FALSE(FileExists(dir / "none.prp"));
}

TEST_F(SavedPuzzleTest, SavingAgainReplacesBothFiles) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  test_support::ChangeSettings(app.table(), [&](PuzzleSettings& s) { s.fetchHintsUsed = 6; });
  MoveTrayTo(app.table(), -40);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  ASSERT_TRUE(Open(dir / "pic.prp"));
  EXPECT_EQ(Dump(*fresh), Dump(app));
  EXPECT_EQ(FindFiles(dir.Path(), ".prp").size(), 1u);
  EXPECT_EQ(FindFiles(dir.Path(), ".prv").size(), 1u);
  EXPECT_TRUE(FindFiles(dir.Path(), kTemporarySuffix).empty());
}

// A file-size limit that refuses the writes during the save: the save says the file is too
// large, both old files stay as they were and no new file is left.
TEST_F(SavedPuzzleTest, AFailedSaveKeepsBothOldFilesAndLeavesNothingNew) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  const std::vector<uint8_t> prp = ReadBytes(dir / "pic.prp"), prv = ReadBytes(dir / "pic.prv"),
                             prf = ReadBytes(dir / "pic.prf");
  for (rlim_t cap : {rlim_t{0}, rlim_t{100}, static_cast<rlim_t>(prp.size() / 2)}) {
    SCOPED_TRACE(cap);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      test_support::ChangeSettings(app.table(), [&](PuzzleSettings& s) { s.fetchHintsUsed = 6; });
      rlimit limit{cap, cap};
      setrlimit(RLIMIT_FSIZE, &limit);
      const SaveResult r = SavePuzzle(app.table(), app.thumbnail(), dir.Path());
      _exit(r.ok ? 0 : std::string(WriteFailureText(r.error)) == "the file is too large" ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadBytes(dir / "pic.prp"), prp);
    EXPECT_EQ(ReadBytes(dir / "pic.prv"), prv);
    EXPECT_EQ(ReadBytes(dir / "pic.prf"), prf);
    EXPECT_TRUE(FindFiles(dir.Path(), kTemporarySuffix).empty());
    // The picture, the two files, the picture's fingerprint and the time played.
    EXPECT_EQ(FindFiles(dir.Path(), "").size(), 5u);
  }
}

TEST_F(SavedPuzzleTest, ASaveCutShortAfterItsFirstBlockLeavesThePreviousSaveReadable) {
  PuzzleApp app(Here());
  BuildPuzzle(app, 150, true);  // four stored pieces: a puzzle file of several blocks
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  const std::string before = Dump(app);
  const std::vector<uint8_t> prp = ReadBytes(dir / "pic.prp"), prv = ReadBytes(dir / "pic.prv");
  ASSERT_GT(prp.size(), 8 + BlockFile::kBlockSize);

  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed by a file-size limit" : "writes refused by a file-size limit");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
      test_support::ChangeSettings(app.table(), [&](PuzzleSettings& s) { s.fetchHintsUsed = 0; });
      MoveTrayTo(app.table(), 0);
      rlimit limit{70000, 70000};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(killed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 3);
    EXPECT_EQ(ReadBytes(dir / "pic.prp"), prp);
    EXPECT_EQ(ReadBytes(dir / "pic.prv"), prv);
    ASSERT_TRUE(Open(dir / "pic.prp"));
    EXPECT_EQ(Dump(*fresh), before);
  }
}
}  // namespace

// The picture is named in the save, not stored: the fingerprint of its content beside it refuses
// the save once another picture has taken that name. Older saves, without one, open on the names,
// and so does a save whose fingerprint file is damaged.
TEST_F(SavedPuzzleTest, AnotherPictureUnderTheSameNameRefusesTheSaveAndLeavesItsFiles) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  const uint64_t fingerprint = PictureFingerprint(app.table().Picture(), app.display().Layout());
  EXPECT_NE(fingerprint, 0u);
  {
    // A 5-5-5 display holds the same picture in other colour words.
    app.TableDisplay().SetLayout(PixelLayout::FromMasks(0x7C00, 0x03E0, 0x001F));
    PuzzlePicture again(&app.packs(), "pic", kTgaMarkerPack);
    again.Load();
    const uint64_t in555 = PictureFingerprint(&again, app.display().Layout());
    app.TableDisplay().SetLayout(PixelLayout::FromMasks(0xF800, 0x07E0, 0x001F));
    EXPECT_EQ(in555, fingerprint);
  }
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  uint64_t stored = 0;
  ASSERT_TRUE(ReadFingerprintFile(dir / "pic.prp", stored));
  EXPECT_EQ(stored, fingerprint);
  PuzzleApp same(Here());
  ASSERT_TRUE(OpenSavedPuzzle(same.table(), dir.Path(), "pic"));

  std::vector<uint8_t> tga = ReadBytes(dir / "pic");
  tga[18 + 3 * 5] ^= 0x40;  // one pixel of another colour
  WriteBytes(dir / "pic", tga);
  const std::vector<uint8_t> prp = ReadBytes(dir / "pic.prp"), prf = ReadBytes(dir / "pic.prf");
  LoadedPuzzle loaded;
  EXPECT_EQ(LoadSavedPuzzle(dir / "pic.prp", &same.packs(), loaded), LoadFailure::PictureChanged);
  EXPECT_STREQ(LoadFailureText(LoadFailure::PictureChanged), "the picture has changed since");
  PuzzleApp other(Here());
  EXPECT_FALSE(OpenSavedPuzzle(other.table(), dir.Path(), "pic"));
  EXPECT_TRUE(TableEmpty(other));
  EXPECT_EQ(ReadBytes(dir / "pic.prp"), prp);
  EXPECT_EQ(ReadBytes(dir / "pic.prf"), prf);

  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
  };
  for (const Case& c : {Case{"an older save", nullptr}, Case{"empty", ""}, Case{"short", "12345\n"},
                        Case{"not hex", "0123456789abcdeg\n"}, Case{"too long", "0123456789abcdef0\n"},
                        Case{"no line feed", "0123456789abcdef"}}) {
    SCOPED_TRACE(c.what);
    std::remove((dir / "pic.prf").c_str());
    if (c.text) WriteBytes(dir / "pic.prf", std::vector<uint8_t>(c.text, c.text + std::strlen(c.text)));
    PuzzleApp opened(Here());
    EXPECT_TRUE(OpenSavedPuzzle(opened.table(), dir.Path(), "pic"));
  }
}

TEST_F(SavedPuzzleTest, TheTimePlayedTravelsInASideFileBesideTheSave) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  app.table().SetPlayedMs(3723456);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  EXPECT_EQ(ReadBytes(dir / "pic.prt"), std::vector<uint8_t>({'3', '7', '2', '3', '4', '5', '6', '\n'}));
  PuzzleApp back(Here());
  ASSERT_TRUE(OpenSavedPuzzle(back.table(), dir.Path(), "pic"));
  EXPECT_EQ(back.table().PlayedMs(), 3723456u);
  EXPECT_EQ(PlayedText(back.table().PlayedMs()), "1 h 02 min");
  // The puzzle file is as it was without the time: its layout does not change.
  const std::vector<uint8_t> prp = StreamData(dir / "pic.prp");
  app.table().SetPlayedMs(5);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  EXPECT_EQ(StreamData(dir / "pic.prp"), prp);

  // A side file that is missing or holds no plain number counts as no time, never as a refusal.
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
  };
  for (const Case& c : {Case{"missing", nullptr}, Case{"empty", ""}, Case{"not a number", "12x\n"},
                        Case{"too large", "99999999999999999999999\n"}, Case{"negative", "-5\n"}}) {
    SCOPED_TRACE(c.what);
    std::remove((dir / "pic.prt").c_str());
    if (c.text) WriteBytes(dir / "pic.prt", std::vector<uint8_t>(c.text, c.text + std::strlen(c.text)));
    PuzzleApp other(Here());
    ASSERT_TRUE(OpenSavedPuzzle(other.table(), dir.Path(), "pic"));
    EXPECT_EQ(other.table().PlayedMs(), 0u);
  }
}

namespace {
// Pictures of one name from different packs never share a save; a picture's own save keeps its
// plain name, so saves made before keep opening under it.
TEST_F(SavedPuzzleTest, APictureOfTheSameNameFromAnotherPackGetsASaveOfItsOwn) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
  const std::vector<uint8_t> first = ReadBytes(dir / "pic.prp");
  EXPECT_EQ(SaveNameFor(app.table(), dir.Path()), "pic");

  Rename(app.table(), nullptr, "Holiday.yav");
  const SaveResult other = SavePuzzle(app.table(), app.thumbnail(), dir.Path());
  ASSERT_TRUE(other.ok);
  EXPECT_EQ(other.name.substr(0, 4), "pic~");
  EXPECT_EQ(other.name.size(), 8u);
  EXPECT_EQ(ReadBytes(dir / "pic.prp"), first) << "the other picture's save stays";
  EXPECT_TRUE(FileExists(dir / (other.name + ".prv")));
  // Saved again, each goes to its own files; the pack's case does not matter, as for packs.
  Rename(app.table(), nullptr, "HOLIDAY.YAV");
  EXPECT_EQ(SaveNameFor(app.table(), dir.Path()), other.name);
  Rename(app.table(), nullptr, "framtga");
  EXPECT_EQ(SaveNameFor(app.table(), dir.Path()), "pic");

  // A long picture name is cut so that the tagged name keeps to 15 characters. (The save under
  // its plain name holds another picture: a copy of the first save.)
  Rename(app.table(), "Picos de Europa", nullptr);
  EXPECT_EQ(SaveNameFor(app.table(), dir.Path()), "Picos de Europa") << "no save of that name yet";
  std::filesystem::copy_file(dir / "pic.prp", dir / "Picos de Europa.prp");
  const std::string tagged = SaveNameFor(app.table(), dir.Path());
  EXPECT_EQ(tagged.size(), 15u);
  EXPECT_EQ(tagged.substr(0, 10), "Picos de E");
}
}  // namespace

namespace {
// A small disk of its own for this test process: a tmpfs in a mount namespace of its own, gone
// with the process. Empty when the system does not allow it (then the test is skipped).
std::string MountSmallDisk(const std::string& at, const char* size) {
  if (mkdir(at.c_str(), 0755) != 0) return "";
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "";
  const std::string options = std::string("size=") + size;
  if (mount("tessaro-test", at.c_str(), "tmpfs", 0, options.c_str()) != 0) return "";
  return at + "/";
}

// Fills the disk under `folder` and then frees `room` bytes of it again.
void FillLeaving(const std::string& folder, off_t room) {
  const int fd = open((folder + "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::vector<char> block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  const off_t size = lseek(fd, 0, SEEK_END);
  ASSERT_EQ(ftruncate(fd, size > room ? size - room : 0), 0);
  close(fd);
}
}  // namespace

// A disk that fills up during a save: the puzzle file no longer fits, though the smaller preview
// would. Neither replaces its old file, none is left half-written, nothing new is listed; and with
// no earlier save nothing at all appears.
TEST_F(SavedPuzzleTest, AFullDiskReplacesNeitherFileAndListsNothingNew) {
  const std::string disk = MountSmallDisk(dir / "disk", "1m");
  if (disk.empty()) GTEST_SKIP() << "no tmpfs to fill here";
  PuzzleApp app(Here());
  BuildPuzzle(app, 150, true);  // a puzzle file of several blocks, a preview of one small one
  for (bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "over an earlier save" : "a first save");
    std::filesystem::remove_all(disk + "filler");
    for (const char* ext : {".prp", ".prv", ".prt"}) std::filesystem::remove(disk + "pic" + ext);
    if (earlier) {
      ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), disk).ok);
    }
    const std::vector<uint8_t> prp = ReadBytes(disk + "pic.prp"), prv = ReadBytes(disk + "pic.prv");
    FillLeaving(disk, 8192);
    MoveTrayTo(app.table(), earlier ? 7 : 9);
    const SaveResult r = SavePuzzle(app.table(), app.thumbnail(), disk);
    EXPECT_FALSE(r.ok);
    EXPECT_STREQ(WriteFailureText(r.error), "the disk is full");
    EXPECT_EQ(FileExists(disk + "pic.prp"), earlier);
    EXPECT_EQ(FileExists(disk + "pic.prv"), earlier);
    EXPECT_EQ(ReadBytes(disk + "pic.prp"), prp);
    EXPECT_EQ(ReadBytes(disk + "pic.prv"), prv);
    EXPECT_TRUE(FindFiles(disk, kTemporarySuffix).empty());
  }
}

// A folder under the preview's (or the puzzle file's) name: the save is refused before anything
// moves, says why, and the other file keeps what it held, or stays absent.
TEST_F(SavedPuzzleTest, AFolderInTheWayOfEitherFileRefusesTheWholeSave) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  for (const char* blocked : {"pic.prv", "pic.prp"}) {
    for (bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(blocked) + (earlier ? " over an earlier save" : " on a first save"));
      for (const char* name : {"pic.prp", "pic.prv", "pic.prt"}) std::filesystem::remove_all(dir / name);
      if (earlier) {
        ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
      }
      const std::string other = std::string(blocked) == "pic.prv" ? "pic.prp" : "pic.prv";
      const std::vector<uint8_t> kept = ReadBytes(dir / other);
      std::filesystem::remove(dir / blocked);
      ASSERT_TRUE(MakeDirectory(dir / blocked));
      MoveTrayTo(app.table(), 3);
      const SaveResult r = SavePuzzle(app.table(), app.thumbnail(), dir.Path());
      EXPECT_FALSE(r.ok);
      EXPECT_STREQ(WriteFailureText(r.error), "a folder has its name");
      EXPECT_EQ(FileExists(dir / other), earlier);
      EXPECT_EQ(ReadBytes(dir / other), kept);
      EXPECT_TRUE(std::filesystem::is_directory(dir / blocked));
      EXPECT_TRUE(FindFiles(dir.Path(), kTemporarySuffix).empty());
      MoveTrayTo(app.table(), kDefaultTray.x);
    }
  }
}

// Pipes and links under every name a save, its time and the settings once used beside them, and
// under the files' own names: every write finishes (nothing waits on a pipe), nothing is written
// through a link to a file outside, and each file ends up a plain file of its own.
TEST_F(SavedPuzzleTest, PipesAndLinksAtEverySideFileNameNeitherBlockNorLeadOutside) {
  alarm(60);
  ScratchDir outside;
  WriteBytes(outside / "victim", {'v'});
  PuzzleApp app(Here());
  BuildPuzzle(app);
  const char* names[] = {"pic.prp", "pic.prv", "pic.prt", "pic.prf", "pic.prt.new", "settings.txt",
                         "settings.txt.new", "table.resume.prt", "table.resume.prt.new"};
  for (bool pipes : {true, false}) {
    SCOPED_TRACE(pipes ? "pipes" : "links");
    for (const char* name : names) {
      std::filesystem::remove(dir / name);
      if (pipes) ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0) << name;
      else ASSERT_EQ(symlink((outside / "victim").c_str(), (dir / name).c_str()), 0) << name;
    }
    app.table().SetPlayedMs(1234);
    EXPECT_TRUE(SavePuzzle(app.table(), app.thumbnail(), dir.Path()).ok);
    EXPECT_EQ(ReadPlayedTime(dir / "pic.prt"), 1234u);
    EXPECT_TRUE(WritePlayedTime(dir / "table.resume.prt", 99));
    EXPECT_TRUE(WriteSettingsFile(dir / "settings.txt", PuzzleSettings{}));
    for (const char* name : {"pic.prp", "pic.prv", "pic.prt", "pic.prf", "settings.txt", "table.resume.prt"}) {
      struct stat st;
      EXPECT_TRUE(lstat((dir / name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) << name;
    }
    EXPECT_EQ(ReadBytes(outside / "victim"), std::vector<uint8_t>{'v'});
    // The old fixed names are never used again; start-up clears them.
    RemoveLeftoverTemporaries(dir.Path());
    for (const char* name : {"pic.prt.new", "settings.txt.new", "table.resume.prt.new"})
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / name))) << name;
    EXPECT_EQ(ReadBytes(outside / "victim"), std::vector<uint8_t>{'v'});
  }
  alarm(0);
}

// A picture whose name is no plain save name ("." would make the hidden "..prp", "v1.2" a file
// the list names "v1"): its save gets a name of its own that lists and opens like any other.
TEST_F(SavedPuzzleTest, APictureNameWithADotGetsASaveNameThatListsAndOpens) {
  PuzzleApp app(Here());
  BuildPuzzle(app);
  for (const char* picture : {".", "v1.2", "a.b"}) {
    SCOPED_TRACE(picture);
    Rename(app.table(), picture, nullptr);
    const std::string name = SaveNameFor(app.table(), dir.Path());
    EXPECT_EQ(name.find('.'), std::string::npos) << name;
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 15u);
  }
  Rename(app.table(), "a.b", nullptr);
  const std::string ab = SaveNameFor(app.table(), dir.Path());
  Rename(app.table(), "a_b", nullptr);
  EXPECT_NE(SaveNameFor(app.table(), dir.Path()), ab) << "two names never share files";
  Rename(app.table(), "pic", nullptr);
  EXPECT_EQ(SaveNameFor(app.table(), dir.Path()), "pic") << "a plain name stays as it is";
}
