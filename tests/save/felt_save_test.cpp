// The large table's saved puzzle: a 1000-piece state through its file and back, every damaged,
// short or foreign file refused with nothing changed, the save beside the classic ones in the
// folder and the open dialog, the resume slot's copy, and a failed save that keeps the old files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <algorithm>

#include "app/puzzle_app.h"
#include "app/resume_slot.h"
#include "game_harness.h"
#include "game_steps.h"
#include "gfx/pixel_layout.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "platform/files.h"
#include "puzzle/cut_generator.h"
#include "puzzle_fixture.h"
#include "res/full_colour_picture.h"
#include "save/block_file.h"
#include "save/felt_save.h"
#include "save/saved_puzzle.h"
#include "save_test_util.h"
#include "ui/open_dialog.h"
#include "ui/saved_list.h"

using namespace savetest;

namespace {
// Every field, so that one lost or swapped on the way shows by name.
void ExpectSameState(const felt::State& a, const felt::State& b) {
  EXPECT_EQ(a.pictureName, b.pictureName);
  EXPECT_EQ(a.picturePack, b.picturePack);
  EXPECT_EQ(a.pictureW, b.pictureW);
  EXPECT_EQ(a.pictureH, b.pictureH);
  EXPECT_EQ(a.pieceCount, b.pieceCount);
  EXPECT_EQ(a.cutSeed, b.cutSeed);
  EXPECT_EQ(a.cols, b.cols);
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.felt, b.felt);
  EXPECT_EQ(a.place, b.place);
  const felt::Options &o = a.options, &p = b.options;
  EXPECT_EQ(o.rotationEnabled, p.rotationEnabled);
  EXPECT_EQ(o.joinEnabled, p.joinEnabled);
  EXPECT_EQ(o.turnHintLimit, p.turnHintLimit);
  EXPECT_EQ(o.fetchHintLimit, p.fetchHintLimit);
  EXPECT_EQ(o.turnHintsUsed, p.turnHintsUsed);
  EXPECT_EQ(o.fetchHintsUsed, p.fetchHintsUsed);
  ASSERT_EQ(a.groups.size(), b.groups.size());
  for (size_t i = 0; i < a.groups.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.groups[i].pieces, b.groups[i].pieces);
    EXPECT_EQ(a.groups[i].origin, b.groups[i].origin);
    EXPECT_EQ(a.groups[i].turn, b.groups[i].turn);
    EXPECT_EQ(a.groups[i].tray, b.groups[i].tray);
    if (::testing::Test::HasFailure()) return;
  }
  ASSERT_EQ(a.trays.size(), b.trays.size());
  for (size_t i = 0; i < a.trays.size(); ++i) {
    EXPECT_EQ(a.trays[i].box, b.trays[i].box);
    EXPECT_EQ(a.trays[i].name, b.trays[i].name);
    EXPECT_EQ(a.trays[i].edgesOnly, b.trays[i].edgesOnly);
    EXPECT_EQ(a.trays[i].scroll, b.trays[i].scroll);
  }
  EXPECT_EQ(a.preview.shown, b.preview.shown);
  EXPECT_EQ(a.preview.box, b.preview.box);
  EXPECT_EQ(a.preview.magnify, b.preview.magnify);
  EXPECT_EQ(a.preview.centre, b.preview.centre);
  EXPECT_EQ(a.view.centreX, b.view.centreX);
  EXPECT_EQ(a.view.centreY, b.view.centreY);
  EXPECT_EQ(a.view.scale, b.view.scale);
  EXPECT_EQ(a.pictureShown, b.pictureShown);
  EXPECT_EQ(a.playedMs, b.playedMs);
}

// A 1000-piece puzzle under way on a picture of that size: mostly single pieces, two joined
// groups (one turned), pieces in each of three trays with UTF-8 names, a moved view and preview.
felt::State ThousandPieces(const std::string& picture, const std::string& pack, int w, int h) {
  felt::State s;
  s.pictureName = picture;
  s.picturePack = pack;
  s.pictureW = w;
  s.pictureH = h;
  s.pieceCount = 1000;
  s.cutSeed = 0x0123456789ABCDEFull;
  EXPECT_TRUE(cutgen::ChooseCutGrid(w, h, s.pieceCount, s.cols, s.rows));
  s.felt = {0, 0, 3 * w, 3 * h};
  s.place = {w, h};
  s.options = {false, true, 12, 9, 3, 4};
  const int pieces = s.cols * s.rows;
  std::vector<int> joined(static_cast<size_t>(pieces), -1);
  s.groups.push_back({{0, 1, s.cols, s.cols + 1}, {-5, 7}, 1, felt::kNoTray});
  s.groups.push_back({{20, 21, 22, 23, 24}, {w + 3, h - 2}, 0, felt::kNoTray});
  for (const felt::Group& g : s.groups)
    for (int32_t id : g.pieces) joined[static_cast<size_t>(id)] = 1;
  for (int i = 0; i < pieces; ++i) {
    if (joined[static_cast<size_t>(i)] > 0) continue;
    const int32_t tray = i % 4 == 3 ? felt::kNoTray : i % 4;
    s.groups.push_back({{i}, {(i * 37) % (3 * w), -(i * 11) % h}, static_cast<uint8_t>(i % 4), tray});
  }
  s.trays.push_back({{10, 20, 600, 300}, "Ränder", true, 2});
  s.trays.push_back({{700, 20, 500, 300}, "空と海", false, 0});
  s.trays.push_back({{10, 400, 900, 200}, "Ciel ☁ bleu", false, 1});
  s.preview = {true, {40, 50, 320, 240}, 1536, {700, 300}};
  s.view = {w + 100, h - 50, 700};
  s.pictureShown = true;
  s.playedMs = 123456789012ull;
  return s;
}

// A sentinel the refused reads must leave as it is.
felt::State Untouched() {
  felt::State s;
  s.pictureName = "untouched";
  s.groups.resize(3);
  return s;
}

void ExpectUntouched(const felt::State& s) {
  EXPECT_EQ(s.pictureName, "untouched");
  EXPECT_EQ(s.groups.size(), 3u);
}

// The folder with the game's own pack (for a picture with its full-colour entry) and the classic
// fixture's TGA picture.
class FeltSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    WriteTga(dir / "pic", 24, 16);
    const std::string data = std::string(TESSARO_GAME_DIR) + "/";
    ASSERT_TRUE(FileExists(data + "tessaro.yav")) << "no game data";
    std::filesystem::create_symlink(data + "tessaro.yav", dir / "tessaro.yav");
    app = std::make_unique<PuzzleApp>(GameServices{GameFolders::In(dir.Path())});
    Pack* pack = app->packs().GetPack("tessaro.yav");
    ASSERT_NE(pack, nullptr);
    for (int i = 0; i < pack->EntryCount() && !picture.IsLoaded(); ++i)
      if (pack->Entry(i).tag == kColourPictureTag && picture.Load(*pack, pack->Entry(i).name))
        pictureName = pack->Entry(i).name;
    ASSERT_TRUE(picture.IsLoaded());
    state = ThousandPieces(pictureName, "tessaro.yav", picture.Width(), picture.Height());
    ASSERT_GE(state.cols * state.rows, 990);
    for (int i = 0; i < saved_puzzle::kPreviewPixels; ++i) thumbnail[i] = static_cast<uint16_t>(i * 7);
  }

  ScratchDir dir;
  std::unique_ptr<PuzzleApp> app;
  FullColourPicture picture;
  std::string pictureName;
  felt::State state;
  uint16_t thumbnail[saved_puzzle::kPreviewPixels];
};

TEST_F(FeltSaveTest, AThousandPiecesComeBackEqualWithTheirPreviewAndPicture) {
  const SaveResult r = SaveFeltPuzzle(state, thumbnail, PixelLayout{}, FullColourFingerprint(picture), dir.Path());
  ASSERT_TRUE(r.ok) << WriteFailureText(r.error);
  EXPECT_EQ(r.name, pictureName);
  const std::string path = dir / (r.name + ".prl");
  for (const std::string& file : {path, dir / (r.name + ".prv"), path + ".prf"}) EXPECT_TRUE(FileExists(file)) << file;
  EXPECT_TRUE(FindFiles(dir.Path(), kTemporarySuffix).empty());

  felt::State back;
  FullColourPicture loaded;
  ASSERT_EQ(LoadFeltPuzzle(path, &app->packs(), back, loaded), LoadFailure::None);
  ExpectSameState(back, state);
  EXPECT_EQ(loaded.Width(), picture.Width());
  // The preview is a classic one, read by the classic reader.
  BlockFile prv(dir / (r.name + ".prv"), BlockFile::Mode::Read);
  std::vector<uint16_t> pixels(saved_puzzle::kPreviewPixels);
  ASSERT_TRUE(ReadPreviewFile(prv, pixels.data(), PixelLayout{}));
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), thumbnail));

  // A group whose pieces do not touch is a sound file but no state of its cut: the full open
  // refuses it and changes nothing.
  felt::State apart = state;
  apart.groups[1].pieces = {20, 22, 23, 24};
  apart.groups.push_back({{21}, {0, 0}, 0, felt::kNoTray});
  ASSERT_TRUE(SaveFeltPuzzle(apart, thumbnail, PixelLayout{}, FullColourFingerprint(picture), dir.Path(), "apart").ok);
  felt::State kept = Untouched();
  EXPECT_EQ(ReadFeltFile(dir / "apart.prl", kept), LoadFailure::None);
  kept = Untouched();
  EXPECT_EQ(LoadFeltPuzzle(dir / "apart.prl", &app->packs(), kept, loaded), LoadFailure::Damaged);
  ExpectUntouched(kept);
  EXPECT_EQ(loaded.Width(), picture.Width());
}

// Every shorter file, and every byte flipped (the magic, version, length, each field of the body,
// the digest): refused as damaged, the state given untouched.
TEST_F(FeltSaveTest, EveryTruncationAndEveryFlippedByteIsRefusedWithNothingChanged) {
  const std::vector<uint8_t> bytes = EncodeFeltState(state);
  for (size_t n = 0; n < bytes.size(); ++n) {
    felt::State out = Untouched();
    ASSERT_EQ(DecodeFeltState(bytes.data(), n, out), LoadFailure::Damaged) << n;
    ExpectUntouched(out);
  }
  std::vector<uint8_t> flipped = bytes;
  for (size_t i = 0; i < bytes.size(); ++i) {
    flipped[i] ^= 0x10;
    felt::State out = Untouched();
    ASSERT_EQ(DecodeFeltState(flipped.data(), flipped.size(), out), LoadFailure::Damaged) << i;
    ExpectUntouched(out);
    flipped[i] = bytes[i];
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  felt::State out = Untouched();
  EXPECT_EQ(DecodeFeltState(longer.data(), longer.size(), out), LoadFailure::Damaged);
  // On disk: a cut file and a missing one, through the reader the dialog uses.
  WriteBytes(dir / "cut.prl", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
  EXPECT_EQ(ReadFeltFile(dir / "cut.prl", out), LoadFailure::Damaged);
  EXPECT_EQ(ReadFeltFile(dir / "none.prl", out), LoadFailure::Missing);
  ExpectUntouched(out);
}

// Whole, well-signed files whose content is refused: a later version, and states that do not
// hold together, each written by the encoder as it stands.
TEST_F(FeltSaveTest, AnUnknownVersionAndStatesThatDoNotHoldTogetherAreRefused) {
  std::vector<uint8_t> v2 = EncodeFeltState(state);
  StoreLe32(v2.data() + 8, felt_save::kVersion + 1);
  const size_t signedBytes = v2.size() - felt_save::kDigestBytes;
  const uint64_t d = FeltFileDigest(v2.data(), signedBytes);
  StoreLe32(v2.data() + signedBytes, static_cast<uint32_t>(d));
  StoreLe32(v2.data() + signedBytes + 4, static_cast<uint32_t>(d >> 32));
  felt::State out = Untouched();
  EXPECT_EQ(DecodeFeltState(v2.data(), v2.size(), out), LoadFailure::Damaged);

  const int last = state.cols * state.rows - 1;
  const struct {
    const char* what;
    void (*edit)(felt::State&, int last);
  } cases[] = {
      {"a piece in two groups", [](felt::State& s, int) { s.groups[5].pieces = {0}; }},
      {"a piece in no group", [](felt::State& s, int) { s.groups.pop_back(); }},
      {"a piece beyond the cut", [](felt::State& s, int last) { s.groups.back().pieces = {last + 1}; }},
      {"members out of order", [](felt::State& s, int) { s.groups[1].pieces = {21, 20, 22, 23, 24}; }},
      {"a group with no pieces", [](felt::State& s, int) { s.groups.push_back({}); }},
      {"a fifth turn", [](felt::State& s, int) { s.groups[3].turn = 4; }},
      {"a tray that is not there", [](felt::State& s, int) { s.groups[3].tray = 3; }},
      {"more trays than the table has", [](felt::State& s, int) { s.trays.resize(felt::kMaxTrays + 1, s.trays[0]); }},
      {"a tray name that is no UTF-8", [](felt::State& s, int) { s.trays[1].name = "a\xC3"; }},
      {"a control character in a tray name", [](felt::State& s, int) { s.trays[1].name = "a\nb"; }},
      {"a grid the cut does not make", [](felt::State& s, int) { std::swap(s.cols, s.rows); }},
      {"a count the cut does not take", [](felt::State& s, int) { s.pieceCount = 5000; }},
      {"a picture too large", [](felt::State& s, int) { s.pictureW = cutgen::kMaxSide + 1; }},
      {"a picture name that is a path", [](felt::State& s, int) { s.pictureName = "../x"; }},
      {"no picture pack", [](felt::State& s, int) { s.picturePack.clear(); }},
      {"a felt of no size", [](felt::State& s, int) { s.felt.w = 0; }},
      {"a place far off the felt", [](felt::State& s, int) { s.place.x = felt_save::kMaxCoordinate + 1; }},
      {"a hint limit past 999", [](felt::State& s, int) { s.options.fetchHintLimit = 1000; }},
      {"hints used below none", [](felt::State& s, int) { s.options.turnHintsUsed = -1; }},
      {"a view of no scale", [](felt::State& s, int) { s.view.scale = 0; }},
      {"a preview of no magnification", [](felt::State& s, int) { s.preview.magnify = 0; }},
      {"a magnified centre beyond the picture", [](felt::State& s, int) { s.preview.centre.x = 1025; }},
      {"a magnified centre before the picture", [](felt::State& s, int) { s.preview.centre.y = -1; }},
  };
  for (const auto& c : cases) {
    felt::State bad = state;
    c.edit(bad, last);
    const std::vector<uint8_t> bytes = EncodeFeltState(bad);
    felt::State kept = Untouched();
    EXPECT_EQ(DecodeFeltState(bytes.data(), bytes.size(), kept), LoadFailure::Damaged) << c.what;
    ExpectUntouched(kept);
  }
  // A tray name of more than 63 bytes is cut at a character's start and then reads back.
  felt::State longName = state;
  longName.trays[0].name = std::string(62, 'a') + "ä";
  const std::vector<uint8_t> bytes = EncodeFeltState(longName);
  ASSERT_EQ(DecodeFeltState(bytes.data(), bytes.size(), out), LoadFailure::None);
  EXPECT_EQ(out.trays[0].name, std::string(62, 'a'));
}

// A file of the first version, whose preview ends at its magnification, reads back whole with
// the magnified centre at the picture's.
TEST_F(FeltSaveTest, AFileOfTheFirstVersionReadsWithThePreviewCentred) {
  std::vector<uint8_t> v1 = EncodeFeltState(state);
  // The centre's 8 bytes lie before the view (12), the picture's flag (1), the time (8) and the digest.
  const size_t centreAt = v1.size() - felt_save::kDigestBytes - 21 - 8;
  v1.erase(v1.begin() + static_cast<std::ptrdiff_t>(centreAt), v1.begin() + static_cast<std::ptrdiff_t>(centreAt + 8));
  StoreLe32(v1.data() + 8, felt_save::kFirstVersion);
  StoreLe32(v1.data() + 12, static_cast<uint32_t>(v1.size() - felt_save::kHeaderBytes - felt_save::kDigestBytes));
  const size_t signedBytes = v1.size() - felt_save::kDigestBytes;
  const uint64_t d = FeltFileDigest(v1.data(), signedBytes);
  StoreLe32(v1.data() + signedBytes, static_cast<uint32_t>(d));
  StoreLe32(v1.data() + signedBytes + 4, static_cast<uint32_t>(d >> 32));
  felt::State out;
  ASSERT_EQ(DecodeFeltState(v1.data(), v1.size(), out), LoadFailure::None);
  felt::State expected = state;
  expected.preview.centre = felt::Preview{}.centre;
  ExpectSameState(out, expected);
}

// A classic save and a large one of the same name: the classic save keeps off the large save's
// name (and so its preview), and the large one off a classic save's.
TEST_F(FeltSaveTest, EachKindOfSaveKeepsOffTheOthersName) {
  BuildPuzzle(*app);
  state.pictureName = "pic";  // the classic fixture's picture name
  ASSERT_TRUE(SaveFeltPuzzle(state, thumbnail, PixelLayout{}, FullColourFingerprint(picture), dir.Path()).ok);
  EXPECT_EQ(FeltSaveNameFor(state, dir.Path()), "pic");
  const SaveResult classic = SavePuzzle(app->table(), app->thumbnail(), dir.Path());
  ASSERT_TRUE(classic.ok);
  EXPECT_NE(classic.name, "pic");
  felt::State other = state;
  other.pictureName = classic.name;
  const std::string large = FeltSaveNameFor(other, dir.Path());
  EXPECT_NE(large, classic.name);
  EXPECT_NE(large, "pic");
  // The classic save opens as it always did.
  PuzzleApp fresh(GameServices{GameFolders::In(dir.Path())});
  EXPECT_TRUE(OpenSavedPuzzle(fresh.table(), dir.Path(), classic.name.c_str()));
  EXPECT_STREQ(fresh.table().PuzzleName(), "pic");
}

// A folder in the way of any one of the three files: the save fails, says why, the earlier
// save's files keep their bytes and no new file is left.
TEST_F(FeltSaveTest, AFailedSaveKeepsTheOldFilesAndLeavesNothingNew) {
  const uint64_t fingerprint = FullColourFingerprint(picture);
  ASSERT_TRUE(SaveFeltPuzzle(state, thumbnail, PixelLayout{}, fingerprint, dir.Path(), "big").ok);
  const std::vector<std::string> names = {"big.prl", "big.prv", "big.prl.prf"};
  std::vector<std::vector<uint8_t>> kept;
  for (const std::string& n : names) kept.push_back(ReadBytes(dir / n));
  felt::State moved = state;
  moved.view.centreX += 1;
  for (const std::string& blocked : names) {
    SCOPED_TRACE(blocked);
    const std::string aside = dir / "aside";
    std::filesystem::rename(dir / blocked, aside);
    ASSERT_TRUE(MakeDirectory(dir / blocked));
    const SaveResult r = SaveFeltPuzzle(moved, thumbnail, PixelLayout{}, fingerprint + 1, dir.Path(), "big");
    EXPECT_FALSE(r.ok);
    EXPECT_STREQ(WriteFailureText(r.error), "a folder has its name");
    std::filesystem::remove(dir / blocked);
    std::filesystem::rename(aside, dir / blocked);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ReadBytes(dir / names[i]), kept[i]) << names[i];
    EXPECT_TRUE(FindFiles(dir.Path(), kTemporarySuffix).empty());
  }
  // A state its reader would refuse, or a name the list would read short, is not written at all.
  felt::State broken = state;
  broken.groups[4].pieces = {0};
  for (const auto& [s, name] : {std::pair{broken, std::string("big")}, std::pair{state, std::string("b.g")}}) {
    const SaveResult r = SaveFeltPuzzle(s, thumbnail, PixelLayout{}, fingerprint + 1, dir.Path(), name);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_EQ(r.error, EINVAL);
  }
  EXPECT_FALSE(FileExists(dir / "b.g.prv"));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ReadBytes(dir / names[i]), kept[i]) << names[i];
}

// The resume slot keeps a large puzzle beside the classic one: written, read back with its
// picture, refused once the picture is another, and emptied.
TEST_F(FeltSaveTest, TheResumeSlotKeepsALargePuzzle) {
  ResumeSlot& slot = app->resume();
  felt::State out = Untouched();
  FullColourPicture read;
  EXPECT_EQ(slot.ReadLarge(&app->packs(), out, read), LoadFailure::Missing);  // off
  slot.Enable(dir.Path());
  EXPECT_EQ(slot.ReadLarge(&app->packs(), out, read), LoadFailure::Missing);
  ASSERT_TRUE(slot.WriteLarge(state, FullColourFingerprint(picture)));
  state.playedMs += 5000;
  ASSERT_TRUE(slot.WriteLarge(state, FullColourFingerprint(picture)));
  ASSERT_EQ(slot.ReadLarge(&app->packs(), out, read), LoadFailure::None);
  ExpectSameState(out, state);
  EXPECT_FALSE(FileExists(dir / "large.prv"));  // the dialog never lists it
  // A picture that changed since: its fingerprint no longer matches.
  ASSERT_TRUE(slot.WriteLarge(state, FullColourFingerprint(picture) ^ 1));
  felt::State again = Untouched();
  EXPECT_EQ(slot.ReadLarge(&app->packs(), again, read), LoadFailure::PictureChanged);
  ExpectUntouched(again);
  slot.ClearLarge();
  EXPECT_FALSE(FileExists(slot.LargePath()));
  EXPECT_FALSE(FileExists(FingerprintPath(slot.LargePath())));
}

// In the running game: a classic save and a large one of the same picture, both listed with
// their previews; the large one opens through the host's hook (the classic table stays as it
// was), the classic one onto the table as it always did.
TEST(FeltSaveGame, TheOpenDialogListsBothKindsAndOpensEach) {
  GameFolder folder;
  GameHarness game;
  ASSERT_TRUE(game.Start(folder.Path(), 5));
  PuzzleApp& app = game.app();
  game.Tick();
  StartPuzzle(game);
  const std::string name = app.table().PuzzleName(), pack = app.table().PuzzlePack();
  SaveThroughTheMenu(game);
  ASSERT_TRUE(FileExists(folder / (name + ".prp")));

  FullColourPicture picture;
  Pack* p = app.packs().GetPack(pack.c_str());
  ASSERT_TRUE(p && picture.Load(*p, name.c_str()));
  const felt::State state = ThousandPieces(name, pack, picture.Width(), picture.Height());
  std::vector<uint16_t> thumbnail(saved_puzzle::kPreviewPixels, 0x7BEF);
  const SaveResult large = SaveFeltPuzzle(state, thumbnail.data(), PixelLayout{}, FullColourFingerprint(picture), folder.Path());
  ASSERT_TRUE(large.ok);
  EXPECT_NE(large.name, name);

  auto openDialog = [&] {
    game.ClickOn(app.res().knopka, GameHarness::Aim::Opaque, true, false);
    game.Tick();
    game.ClickOn(app.res().k_open, GameHarness::Aim::Opaque, true, false);
    ASSERT_EQ(app.screen(), Screen::Open);
    game.Tick();
  };
  auto select = [&](const std::string& entry) {
    for (SavedEntry* e = app.saved().head; e; e = e->next)
      if (e->name == entry) app.saved().sel = e;
    ASSERT_EQ(app.saved().sel->name, entry);
  };
  openDialog();
  std::vector<std::pair<std::string, bool>> entries;
  for (SavedEntry* e = app.saved().head; e; e = e->next) {
    EXPECT_TRUE(app.saved().Prepare(*e)) << e->name;
    entries.emplace_back(e->name, e->large);
  }
  std::sort(entries.begin(), entries.end());
  auto want = std::vector<std::pair<std::string, bool>>{{name, false}, {large.name, true}};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries, want);

  select(large.name);
  game.ClickOn(app.res().l_load, GameHarness::Aim::Opaque, true, false);
  ASSERT_NE(app.largeTable(), nullptr);
  ExpectSameState(*app.largeTable(), state);
  EXPECT_EQ(app.largePicture().Width(), picture.Width());
  // Played on the large table's own screen at its saved view; the classic table gave way.
  EXPECT_EQ(app.screen(), Screen::LargePlay);
  EXPECT_EQ(app.largePlay().Table().Value().groups.size(), state.groups.size());
  EXPECT_FALSE(app.table().HasPuzzle());

  // The classic one: its table comes back as saved.
  app.table().DiscardPuzzle();
  app.EnterMainMenu();
  app.GoTo(Screen::MainMenu);
  game.Tick();
  game.ClickOn(app.res().k_open, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::Open);
  game.Tick();
  select(name);
  game.ClickOn(app.res().l_load, GameHarness::Aim::Opaque, true, false);
  EXPECT_EQ(app.screen(), Screen::Play);
  EXPECT_STREQ(app.table().PuzzleName(), name.c_str());
}
}  // namespace
