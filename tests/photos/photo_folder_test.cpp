// The player's own photos: what a start converts, skips and keeps, the index that remembers it,
// and photos handed over on the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <filesystem>
#include <functional>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "../save/game_steps.h"
#include "../save/save_test_util.h"
#include "app/puzzle_app.h"
#include "pack/pack_library.h"
#include "game_harness.h"
#include "gfx/blit.h"
#include "gfx/notice.h"
#include "pack/bytes.h"
#include "pack/pack.h"
#include "photos/photo_folder.h"
#include "photos/photo_store.h"
#include "platform/files.h"
#include "res/full_colour_picture.h"
#include "res/picture.h"
#include "ui/photo_import_screen.h"
#include "ui/picture_list.h"

namespace {
using savetest::ScratchDir;

// Flat squares of a few colours (quick to reduce); `shade` makes another file of them.
void WriteJpeg(const std::string& path, int shade = 0) {
  const int w = 320, h = 240;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(x / 80 * 60), p[1] = static_cast<uint8_t>(y / 80 * 100), p[2] = static_cast<uint8_t>(shade);
    }
  ASSERT_TRUE(stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), 90));
}

// Clear all round, a green disc in the middle.
void WriteLeafPng(const std::string& path) {
  const int w = 200, h = 150;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x - 100) * (x - 100) + (y - 75) * (y - 75) < 50 * 50) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        p[1] = 160, p[3] = 255;
      }
  ASSERT_TRUE(stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4));
}

struct StartSeen {
  bool importShown = false;
  std::string notice;
  int ownPictures = 0;   // listed in the new-puzzle dialog from the player's pack
  int otherPictures = 0;
  std::string screenAfter;
  std::string puzzle;  // entry and pack of the puzzle on the table, if any
  int ownDecoded = -1;  // pictures of the player's pack decoded to show the list's first rows
};

// One start of the game on the build's data, writing in `folder`, until the photo to play is
// prepared and every waiting photo converted (as the background does in time).
StartSeen StartOnce(const std::string& folder, std::vector<std::string> photos = {}) {
  StartSeen seen;
  GameHarness game;
  game.OpenPhotos(std::move(photos));
  EXPECT_TRUE(game.Start(GameDataDir(), 1, folder));
  PuzzleApp& app = game.app();
  seen.importShown = app.screen() == Screen::PhotoImport;
  for (int i = 0; i < 100 && app.screen() == Screen::PhotoImport; ++i) game.Tick();
  game.ConvertPhotos();
  seen.notice = app.display().Notices().Current() ? app.display().Notices().Current() : "";
  seen.screenAfter = ScreenName(app.screen());
  if (app.table().HasPuzzle()) seen.puzzle = std::string(app.table().PuzzleName()) + "@" + app.table().PuzzlePack();
  BuildPictureList(app.pictures(), &app.packs());
  for (PictureEntry* e = app.pictures().head; e; e = e->next)
    ++(SameName(e->PackName(), photos::kPackName) ? seen.ownPictures : seen.otherPictures);
  // The player's pictures head the list; showing its rows decodes only the others.
  const int before = app.pictures().DecodedPictures();
  ui::PrepareShownRows(app.pictures());
  const int shown = std::min(app.pictures().count, 10);
  seen.ownDecoded = app.pictures().DecodedPictures() - before - std::max(0, shown - seen.ownPictures);
  app.pictures().Free();
  return seen;
}

int64_t Mtime(const std::string& path) {
  uint64_t size = 0;
  int64_t mtime = -1;
  FileStamp(path, size, mtime);
  return mtime;
}

TEST(PlayerPhotos, NewPicturesAreListedUnreadableOnesToldAndASecondStartConvertsNothing) {
  ScratchDir dir;
  const std::string pictures = dir / "Pictures/";
  ASSERT_TRUE(MakeDirectory(pictures));
  WriteJpeg(pictures + "Harbour at dawn, taken from the pier.jpg");
  WriteLeafPng(pictures + "leaf.png");
  savetest::WriteBytes(pictures + "shopping list.jpg", {'m', 'i', 'l', 'k', '\n'});
  // A PNM under a PNG's name: formats are told by their bytes, and PNM is not one the import takes.
  const std::string pnm = "P5 566666666666666666666 2 255\n";
  savetest::WriteBytes(pictures + "portrait.png", std::vector<uint8_t>(pnm.begin(), pnm.end()));

  StartSeen first = StartOnce(dir.Path());
  EXPECT_FALSE(first.importShown) << "the menu comes at once; the photos wait";
  EXPECT_EQ(first.ownPictures, 2);
  EXPECT_EQ(first.ownDecoded, 0) << "the list shows the player's pictures from the previews made at conversion";
  EXPECT_GT(first.otherPictures, 0) << "the installed pictures stay listed";
  EXPECT_NE(first.notice.find("Skipped 2 files"), std::string::npos) << first.notice;
  EXPECT_NE(first.notice.find("portrait.png"), std::string::npos) << first.notice;

  // The long name is cut to a plain entry name; the clear parts of the PNG lie on the light ground.
  std::vector<photos::IndexRecord> index;
  ASSERT_TRUE(photos::ReadIndex(dir / photos::kIndexName, index));
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[0].entry, "Harbour at dawn");
  EXPECT_EQ(index[1].entry, "leaf");
  EXPECT_EQ(index[2].entry, "");
  EXPECT_EQ(index[3].entry, "");
  {
    Pack pack;
    ASSERT_TRUE(pack.Open((dir / photos::kPackName).c_str(), 0));
    uint32_t tag = 0, size = 0;
    const uint8_t* leaf = pack.GetEntry("leaf", tag, &size);
    ASSERT_TRUE(leaf);
    ASSERT_EQ(size, 544u + 752u * 564u);
    const uint16_t corner = ReadLe16(leaf + 32 + 2 * leaf[544]);
    EXPECT_NEAR(corner >> 11, 236 >> 3, 1);
    EXPECT_NEAR((corner >> 5) & 63, 232 >> 2, 1);
    EXPECT_NEAR(corner & 31, 224 >> 3, 1);
    pack.ReleaseEntry("leaf");
  }

  const int64_t packTime = Mtime(dir / photos::kPackName), indexTime = Mtime(dir / photos::kIndexName);
  StartSeen second = StartOnce(dir.Path());
  EXPECT_FALSE(second.importShown);
  EXPECT_EQ(second.ownPictures, 2);
  EXPECT_EQ(second.notice, "");
  EXPECT_EQ(Mtime(dir / photos::kPackName), packTime);
  EXPECT_EQ(Mtime(dir / photos::kIndexName), indexTime);
}

TEST(PlayerPhotos, PhotosOnTheCommandLineAreAddedAndTheFirstIsPlayed) {
  ScratchDir dir, elsewhere;
  WriteJpeg(elsewhere / "beach.jpg");
  savetest::WriteBytes(elsewhere / "broken.png", {1, 2, 3});
  StartSeen seen = StartOnce(dir.Path(), {elsewhere / "beach.jpg", elsewhere / "broken.png"});
  EXPECT_EQ(seen.screenAfter, "play");
  EXPECT_EQ(seen.puzzle, std::string("beach@") + photos::kPackName);
  EXPECT_TRUE(FileExists(dir / "Pictures/beach.jpg"));
  EXPECT_EQ(seen.ownPictures, 1);
  EXPECT_NE(seen.notice.find("broken.png"), std::string::npos) << seen.notice;

  // The same photo again is not copied twice; another one of that name is kept beside it.
  EXPECT_EQ(photos::AdoptPhoto(elsewhere / "beach.jpg", dir / "Pictures/"), "beach.jpg");
  WriteJpeg(elsewhere / "beach.jpg", 200);
  EXPECT_EQ(photos::AdoptPhoto(elsewhere / "beach.jpg", dir / "Pictures/"), "beach-2.jpg");
  EXPECT_EQ(photos::AdoptPhoto(elsewhere / "missing.jpg", dir / "Pictures/"), "");
  savetest::WriteBytes(elsewhere / "notes.txt", {'x'});
  EXPECT_EQ(photos::AdoptPhoto(elsewhere / "notes.txt", dir / "Pictures/"), "") << "the import would never list it";
}

// After a first import of three photos, each change converts only what it must.
TEST(PlayerPhotos, OnlyNewOrChangedFilesAreConvertedAndDamageMeansConvertingAgain) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> change;
    int converted;
    int entries;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, 0, 3},
      {"one changed", [](const std::string& d) { WriteJpeg(d + "Pictures/b.jpg", 99); }, 1, 3},
      {"one added", [](const std::string& d) { WriteJpeg(d + "Pictures/d.jpg"); }, 1, 4},
      {"one removed", [](const std::string& d) { DeleteFile(d + "Pictures/c.jpg"); }, 0, 2},
      {"index cut short",
       [](const std::string& d) {
         auto bytes = savetest::ReadBytes(d + photos::kIndexName);
         bytes.resize(bytes.size() - 3);
         savetest::WriteBytes(d + photos::kIndexName, bytes);
       },
       3, 3},
      {"index garbage", [](const std::string& d) { savetest::WriteBytes(d + photos::kIndexName, {0xFF, 0, '\n', '/'}); },
       3, 3},
      {"pack damaged",
       [](const std::string& d) {
         auto bytes = savetest::ReadBytes(d + photos::kPackName);
         bytes.resize(100);
         savetest::WriteBytes(d + photos::kPackName, bytes);
       },
       3, 3},
      {"pack gone", [](const std::string& d) { DeleteFile(d + photos::kPackName); }, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) WriteJpeg(dir / "Pictures/" + name);
    {
      photos::PhotoStore first(dir.Path());
      EXPECT_EQ(first.Waiting(), 3);
      first.ConvertAll();
    }
    c.change(dir.Path());
    photos::PhotoStore again(dir.Path());
    EXPECT_EQ(again.Waiting(), c.converted);
    again.ConvertAll();
    EXPECT_EQ(again.Converted(), c.converted);
    EXPECT_FALSE(again.WriteFailed());
    EXPECT_TRUE(again.TakeFailures().empty());
    Pack pack;
    ASSERT_TRUE(pack.Open((dir / photos::kPackName).c_str(), 0));
    int pictures = 0;
    bool previews = false;
    for (int i = 0; i < pack.EntryCount(); ++i) {
      const PackEntry& e = pack.Entry(i);
      if (e.tag != MakeTag("fons")) continue;
      ++pictures;
      EXPECT_NE(pack.FindEntry(e.name, kColourPictureTag), nullptr) << e.name << " keeps its full colour, carried over or not";
    }
    for (int i = 0; i < pack.EntryCount(); ++i) previews |= pack.Entry(i).name == std::string("~previews");
    EXPECT_EQ(pack.EntryCount(), 2 * pictures + 1) << "a picture, its full colour, and the previews";
    EXPECT_EQ(pictures, c.entries);
    EXPECT_TRUE(previews) << "the list's previews of the pictures go into the pack";
    photos::PhotoStore third(dir.Path());
    EXPECT_EQ(third.Waiting(), 0) << "the second start after the change converts nothing";
  }
}

// A photo replaced by another of the same name between runs: the puzzle kept in the resume slot
// and the one saved from it were cut from the old picture. Once a start has converted the new
// one, neither comes back over it: the game starts at the menu, the save is refused, both say
// why, and the player's files stay as they were.
TEST(PlayerPhotos, AReplacedPhotoKeepsItsOldPuzzlesOffTheNewPicture) {
  ScratchDir dir;
  ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
  WriteJpeg(dir / "Pictures/lake.jpg");
  const char* const kept[] = {"table.resume", "table.resume.prf", "table.resume.prt", "lake.prp", "lake.prv",
                              "lake.prf", "lake.prt"};
  std::vector<std::vector<uint8_t>> before;
  {
    GameHarness game;
    game.KeepPuzzles(true);
    ASSERT_TRUE(game.Start(GameDataDir(), 1, dir.Path()));
    savetest::StartPuzzle(game);  // converts the photo first  // the player's pictures head the list
    ASSERT_STREQ(game.app().table().PuzzlePack(), photos::kPackName);
    savetest::SaveThroughTheMenu(game);
    game.Tick(5);
    game.Stop();
    for (const char* name : kept) {
      ASSERT_TRUE(FileExists(dir / name)) << name;
      before.push_back(savetest::ReadBytes(dir / name));
    }
  }
  WriteJpeg(dir / "Pictures/lake.jpg", 200);
  // The start that converts the new picture. Whether it brings the old puzzle back first, over
  // the old picture still in the pack, depends on the order of start-up; the next start must
  // not bring it back in any case.
  {
    GameHarness game;
    game.KeepPuzzles(true);
    ASSERT_TRUE(game.Start(GameDataDir(), 1, dir.Path()));
    game.ConvertPhotos();
    game.Stop();
  }
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    GameHarness game;
    game.KeepPuzzles(true);
    ASSERT_TRUE(game.Start(GameDataDir(), 1, dir.Path()));
    PuzzleApp& app = game.app();
    EXPECT_EQ(ScreenName(app.screen()), std::string("menu"));
    EXPECT_FALSE(app.table().HasPuzzle());
    EXPECT_STREQ(app.display().Notices().Current(), "Your last puzzle could not be kept: the picture has changed since");
    game.Tick();
    app.TableDisplay().Notices().Clear();
    savetest::OpenThroughTheMenu(game);
    EXPECT_FALSE(app.table().HasPuzzle());
    EXPECT_STREQ(app.display().Notices().Current(), "Cannot open lake: the picture has changed since");
    game.Stop();
    for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(savetest::ReadBytes(dir / kept[i]), before[i]) << kept[i];
  }
}

TEST(PhotoIndex, KeepsOddNamesAndRefusesDamagedFiles) {
  using namespace std::string_view_literals;
  ScratchDir dir;
  const std::vector<photos::IndexRecord> records = {
      {"Ünïcode name with spaces.jpg", 123456789012ull, -5, "Ünïcode name", false, "Ünïcode name with spaces"},
      {"no picture.png", 0, 1797861911845872793, "", false, ""},
  };
  ASSERT_TRUE(photos::WriteIndex(dir / "i", records));
  std::vector<photos::IndexRecord> back;
  ASSERT_TRUE(photos::ReadIndex(dir / "i", back));
  EXPECT_EQ(back, records);

  const std::string damaged[] = {
      "",                                          // no header
      "tessaro photos 2\n",                        // another layout
      "tessaro photos 1\n12 34 a/a.jpg",           // the last line cut
      "tessaro photos 1\n12 a/a.jpg\n",            // a number missing
      "tessaro photos 1\n12x 34 a/a.jpg\n",        // not a number
      "tessaro photos 1\n-1 34 a/a.jpg\n",         // a negative size
      "tessaro photos 1\n99999999999999999999 34 a/a.jpg\n",  // out of range
      "tessaro photos 1\n12 34 a.jpg\n",           // no entry separator
      "tessaro photos 1\n12 34 a/sub/a.jpg\n",     // not a plain file name
      "tessaro photos 1\n12 34 ../x/a.jpg\n",      // not a plain entry name
      "tessaro photos 1\n12 34 a/\n",              // no file name
      "tessaro photos 1\n12 34 sixteen-letters!/a.jpg\n",  // an entry name too long for a pack
      "tessaro photos 1\n12 34 a\tb/a.jpg\n",     // a control character in the entry name
      std::string("tessaro photos 1\n12 34 a\0b/a.jpg\n"sv),    // a NUL inside it
      "tessaro photos 1\n0 0 /Lake by night.name\n",                        // a display name of no record
      "tessaro photos 1\n1 2 a/a.jpg\n0 0 /x.name\n0 0 /y.name\n",       // two for one record
      "tessaro photos 1\n1 2 a/a.jpg\n0 5 /x.name\n",                    // not the display name line
      "tessaro photos 1\n1 2 a/a.jpg\n0 0 a/x.name\n",                   // with an entry
      "tessaro photos 1\n1 2 a/a.jpg\n0 0 /.name\n",                     // an empty one
      "tessaro photos 1\n1 2 a/a.jpg\n0 0 /" + std::string(64, 'x') + ".name\n",  // longer than 63 bytes
  };
  for (const std::string& text : damaged) {
    savetest::WriteBytes(dir / "i", std::vector<uint8_t>(text.begin(), text.end()));
    back = records;
    EXPECT_FALSE(photos::ReadIndex(dir / "i", back)) << text;
    EXPECT_TRUE(back.empty()) << text;
  }
}

// Display names: the file's name without its extension, up to 63 bytes, never ending inside a
// UTF-8 character.
TEST(PhotoIndex, DisplayNamesAreWholeFileNamesCutBetweenCharacters) {
  const std::string ascii62(62, 'a');
  const struct {
    std::string file, display;
  } cases[] = {
      {"Brücke über den Fluss bei Sonnenuntergang im Herbst.jpg", "Brücke über den Fluss bei Sonnenuntergang im Herbst"},
      {std::string(70, 'x') + ".png", std::string(63, 'x')},
      {ascii62 + "a.jpg", ascii62 + "a"},                // exactly 63 bytes
      {ascii62 + "ü tail.jpg", ascii62},                 // the two bytes of ü would end at 64
      {std::string(61, 'a') + "ü.jpg", std::string(61, 'a') + "ü"},  // they end at 63
      {std::string(60, 'a') + "€uro.jpg", std::string(60, 'a') + "€"},  // three bytes end at 63
      {std::string(61, 'a') + "€uro.jpg", std::string(61, 'a')},
      {"two.dots.jpeg", "two.dots"},
      {".jpg", ".jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(photos::DisplayNameForFile(c.file), c.display) << c.file;

  // Through the index and back, whatever bytes end the name: an index without display names is
  // that of an older game, and gives the entry names.
  ScratchDir dir;
  std::vector<photos::IndexRecord> records;
  for (const auto& c : cases) {
    photos::IndexRecord r{c.file, 1, 2, c.display.substr(0, 10), false, c.display};
    records.push_back(r);
  }
  records.push_back({"short.jpg", 3, 4, "short", false, "short"});
  records.push_back({"under way.jpg", 5, 6, "", true, "under way"});
  ASSERT_TRUE(photos::WriteIndex(dir / "i", records));
  std::vector<photos::IndexRecord> back;
  ASSERT_TRUE(photos::ReadIndex(dir / "i", back));
  EXPECT_EQ(back, records);
  const std::string old = "tessaro photos 1\n543 17 Brücke über d/Brücke über den Fluss.jpg\n1 2 /x.png\n";
  ASSERT_TRUE(photos::ParseIndex(old, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].display, "Brücke über d");
  EXPECT_EQ(back[1].display, "");
}

// A photo with a long name: the list shows it whole, its entry name stays the 15-byte key, and an
// index of an older game gets its display names without converting anything.
TEST(PlayerPhotos, TheListShowsAPhotosWholeNameAndAnOlderIndexIsCompletedInPlace) {
  const std::string file = "Brücke über den Fluss bei Sonnenuntergang im Herbst.jpg";
  ScratchDir dir;
  ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
  WriteJpeg(dir / "Pictures/" + file);
  WriteJpeg(dir / "Pictures/lake.jpg");
  {
    photos::PhotoStore first(dir.Path());
    first.ConvertAll();
    EXPECT_EQ(first.Find(file)->record.entry, "Brücke über d");
  }
  auto listed = [&] {
    std::vector<std::string> titles;
    PackLibrary library("", dir.Path().c_str());
    PictureList list;
    BuildPictureList(list, &library, dir.Path());
    for (PictureEntry* e = list.head; e; e = e->next)
      if (SameName(e->PackName(), photos::kPackName)) titles.push_back(std::string(e->Title()) + "=" + e->Name());
    return titles;
  };
  const std::vector<std::string> want = {"lake=lake", "Brücke über den Fluss bei Sonnenuntergang im Herbst=Brücke über d"};
  EXPECT_EQ(listed(), want);

  // As an older game wrote it: no display name lines.
  std::vector<photos::IndexRecord> index;
  ASSERT_TRUE(photos::ReadIndex(dir / photos::kIndexName, index));
  std::string text = photos::IndexText(index);
  const size_t line = text.find("0 0 /");
  ASSERT_NE(line, std::string::npos);
  text.erase(line, text.find('\n', line) + 1 - line);
  savetest::WriteBytes(dir / photos::kIndexName, std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(listed()[1], "Brücke über d=Brücke über d") << "an older index names pictures by their entries";
  const int64_t packTime = Mtime(dir / photos::kPackName);
  {
    photos::PhotoStore again(dir.Path());
    EXPECT_EQ(again.Waiting(), 0) << "only the index is written again";
  }
  EXPECT_EQ(Mtime(dir / photos::kPackName), packTime);
  EXPECT_EQ(listed(), want);
}

}  // namespace

// On the large table a photo's puzzle shows before the rest of its conversion, which the
// background finishes: the pack then holds both its pictures, the full-colour one pixel for pixel
// the one on the table (a kept puzzle's fingerprint depends on it).
TEST(PlayerPhotos, APhotoPlayedOnTheLargeTableIsStoredWholeAfterItsPuzzleShows) {
  ScratchDir dir;
  const std::string source = dir / "lake.jpg";
  WriteJpeg(source);
  const std::string choice = "tessaro table 1\ntable large\npieces 48\n";
  savetest::WriteBytes(dir / "table-kind.txt", std::vector<uint8_t>(choice.begin(), choice.end()));
  GameHarness game;
  game.BackgroundPhotos(true);
  game.KeepPuzzles(true);
  game.OpenPhotos({source});
  ASSERT_TRUE(game.Start(GameDataDir(), 1, dir.Path()));
  PuzzleApp& app = game.app();
  for (int i = 0; i < 100 && app.screen() == Screen::PhotoImport; ++i) game.Tick();
  ASSERT_EQ(ScreenName(app.screen()), ScreenName(Screen::LargePlay));
  photos::PhotoStore* store = app.photoImport().Store();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->Find("lake.jpg")->state, photos::Photo::State::Waiting) << "shown before its conversion";
  for (int i = 0; i < 3000 && store->Pending(); ++i) {
    game.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const photos::Photo* photo = store->Find("lake.jpg");
  ASSERT_EQ(photo->state, photos::Photo::State::Ready);
  Pack pack;
  ASSERT_TRUE(pack.Open((dir / photos::kPackName).c_str(), 0));
  EXPECT_NE(pack.FindEntry(photo->record.entry.c_str(), MakeTag("fons")), nullptr);
  FullColourPicture kept;
  ASSERT_TRUE(kept.Load(pack, photo->record.entry.c_str()));
  const FullColourPicture& shown = app.largePlay().Picture();
  ASSERT_EQ(kept.Width(), shown.Width());
  ASSERT_EQ(kept.Height(), shown.Height());
  EXPECT_TRUE(std::equal(kept.Pixels(), kept.Pixels() + size_t{1} * kept.Width() * kept.Height(), shown.Pixels()));
  EXPECT_EQ(app.largePlay().Table().Value().pictureName, photo->record.entry);
}
