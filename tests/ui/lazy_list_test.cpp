// The new-puzzle dialog's list decodes only what it shows: the rows on screen get their previews
// when first drawn, scrolling one row decodes one picture, a pack's own preview table spares the
// decoding, and a picture that turns out not to be 752 x 564 leaves the list when shown without
// moving the selection.
#include <algorithm>
#include <cstring>

#include "menu_fixture.h"
#include "res/picture_previews.h"
#include "ui/picture_list.h"
#include "ui/scroll_list.h"

namespace {
using menutest::MenuTest;
using menutest::PictureBytes;
using menutest::PictureColour;

// Runs the headless game on packs written by each test and compares the list's decoding counter
// before and after opening, scrolling and selecting. A test writes its packs first, then starts
// the game and opens the dialog, since the list is filled from the packs on disk. Decoding happens
// as rows are drawn, so a tick must follow an input before the counter, the entries or the pixels
// are checked. The closing test needs no game and works on the preview table's bytes directly.
class LazyListTest : public MenuTest {
 protected:
  // Walks the whole chain from the head, so an entry prepared outside the rows shown would be
  // counted too.
  int Prepared() {
    int n = 0;
    for (PictureEntry* e = app().pictures().head; e; e = e->next) n += e->preview != nullptr;
    return n;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (PictureEntry* e = app().pictures().head; e; e = e->next) names.push_back(e->Name());
    return names;
  }
  // The arrows act on the press, so no release is sent; the tick then draws the scrolled rows,
  // which is when a newly shown one is decoded.
  void Press(Picture* p) {
    PressOn(p);
    game.Tick();
  }
  void PressBar(int y) {
    game.Move(380, y);
    game.Down(380, y);
    game.Up(380, y);
    game.Tick();
  }
};

TEST_F(LazyListTest, OnlyShownRowsAreDecodedAndScrollingOneRowDecodesOne) {
  WritePictures("a.yav", 25);
  Start();
  // A baseline, because the checks are about what opening and using the dialog adds to the
  // counter.
  const int before = app().pictures().DecodedPictures();
  OpenNewPuzzle();
  game.Tick();
  EXPECT_EQ(app().pictures().count, 25);
  EXPECT_EQ(app().pictures().DecodedPictures() - before, 10) << "the ten rows shown";
  EXPECT_EQ(Prepared(), 10);
  EXPECT_EQ(Pixel(500, 223), PictureColour(24)) << "the head's preview, decoded";
  game.Move(250, 335);  // the tenth row
  game.Down(250, 335);
  game.Up(250, 335);
  game.Tick();
  EXPECT_EQ(app().pictures().selRow, 9);
  EXPECT_EQ(app().pictures().DecodedPictures() - before, 10) << "selecting a shown row decodes nothing";
  // The rows now show entries 1 to 10; only entry 10 is new, which takes the difference from 10 to
  // 11.
  Press(app().res().n_pointer_d);
  EXPECT_EQ(app().pictures().topIndex, 1);
  EXPECT_EQ(app().pictures().DecodedPictures() - before, 11) << "one row scrolled in, one picture decoded";
  Press(app().res().n_pointer_u);
  EXPECT_EQ(app().pictures().topIndex, 0);
  EXPECT_EQ(app().pictures().DecodedPictures() - before, 11) << "previews are kept";
  game.Move(250, 205);  // back to the head
  game.Down(250, 205);
  game.Up(250, 205);
  game.Tick();
  EXPECT_EQ(Pixel(500, 223), PictureColour(24));
}

TEST_F(LazyListTest, APictureOfAnotherSizeLeavesWhenShownAndTheSelectionStays) {
  {
    PackWriter w;
    w.SetMethod(StreamMethod::Lzss);
    for (int i = 0; i < 15; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "pic%02d", i);
      // Large enough for a 752 x 564 picture, but it says 752 x 565: found out only by decoding.
      const bool odd = i == 4;
      // The last entry found heads the list, so picNN stands at index 14 - NN: pic04 is at index
      // 10, just past the ten rows 0 to 9 of the first page.
      ASSERT_TRUE(w.AddEntry(name, MakeTag("fons"), PictureBytes(PictureColour(i), 752, odd ? 565 : 564)));
    }
    ASSERT_TRUE(w.Write(dir_ + "a.yav"));
  }
  Start();
  OpenNewPuzzle();
  game.Tick();
  // The head is pic14; pic04 is the eleventh entry, below the rows shown.
  EXPECT_EQ(app().pictures().count, 15);
  // The bar maps y to (338 - 212) * 15 / 127 = 14. Drawing rows 5 to 14 then decodes index 10 and
  // drops it, so the selection's index falls from 14 to 13 and its row from 9 to 8, while the
  // first row, above the gap, stays at 5.
  PressBar(338);  // the last entry, pic00, with the first row at index 5: pic04 comes into view
  EXPECT_STREQ(app().pictures().sel->Name(), "pic00");
  EXPECT_EQ(app().pictures().count, 14);
  EXPECT_EQ(app().pictures().selIndex, 13);
  EXPECT_EQ(app().pictures().topIndex, 5);
  EXPECT_STREQ(app().pictures().top->Name(), "pic09");
  EXPECT_EQ(app().pictures().selRow, 8);
  std::vector<std::string> names = Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "pic04"), 0);
  EXPECT_EQ(Pixel(500, 223), PictureColour(0));
}

TEST_F(LazyListTest, APacksOwnPreviewTableIsShownWithoutDecodingAndLooksTheSame) {
  {
    PackWriter w;
    w.SetMethod(StreamMethod::Lzss);
    picture_previews::PreviewTableWriter previews;
    for (int i = 0; i < 3; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "own%02d", i);
      // The pattern matters here: in a picture of one colour, a preview sampled at the wrong
      // places would look the same as a right one.
      const std::vector<uint8_t> bytes = PictureBytes(PictureColour(i), 752, 564, true);
      ASSERT_TRUE(w.AddEntry(name, MakeTag("fons"), bytes));
      ASSERT_TRUE(previews.Add(w, name, bytes));
    }
    // The table has to go into the writer after the last Add and before the pack is written, or
    // the file would lack it.
    ASSERT_TRUE(previews.WriteTo(w));
    ASSERT_TRUE(w.Write(dir_ + "own.yav"));
  }
  {
    // The same pictures without a table, for comparison.
    PackWriter w;
    w.SetMethod(StreamMethod::Lzss);
    // The names repeat those of own.yav so that each entry can be paired with its twin by name;
    // the pack name tells the two apart.
    for (int i = 0; i < 3; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "own%02d", i);
      ASSERT_TRUE(w.AddEntry(name, MakeTag("fons"), PictureBytes(PictureColour(i), 752, 564, true)));
    }
    ASSERT_TRUE(w.Write(dir_ + "same.yav"));
  }
  Start();
  const int before = app().pictures().DecodedPictures();
  OpenNewPuzzle();
  game.Tick();
  EXPECT_EQ(app().pictures().count, 6) << "the table is no picture";
  // Six entries fit within the ten rows, so both packs are drawn in full and the difference of 3
  // comes from same.yav alone.
  EXPECT_EQ(app().pictures().DecodedPictures() - before, 3) << "only the pack without a table is decoded";
  for (PictureEntry* e = app().pictures().head; e; e = e->next) {
    if (std::string(e->PackName()) != "own.yav") continue;
    PictureEntry* twin = app().pictures().head;
    while (twin && !(std::string(twin->PackName()) == "same.yav" && std::string(twin->Name()) == e->Name())) twin = twin->next;
    // Stops before the lines below would follow a null twin.
    ASSERT_NE(twin, nullptr) << e->Name();
    ASSERT_TRUE(e->preview && twin->preview && e->palette && twin->palette);
    EXPECT_EQ(std::memcmp(e->preview.get(), twin->preview.get(), picture_list::kPreviewWidth * picture_list::kPreviewHeight), 0);
    // 512 bytes are 256 colours of two bytes each.
    EXPECT_EQ(std::memcmp(e->palette.get(), twin->palette.get(), 512), 0);
  }
}

TEST(PicturePreviews, TheTableIsReadBackAndADamagedOneIsIgnored) {
  const std::vector<uint8_t> picture = PictureBytes(0x1234, 752, 564, true);
  // No block comes from a picture of another size, nor from one cut off after 1000 bytes.
  EXPECT_TRUE(picture_previews::PreviewBlock(PictureBytes(0x1234, 400, 300)).empty());
  EXPECT_TRUE(picture_previews::PreviewBlock(std::span<const uint8_t>(picture).first(1000)).empty());
  const std::vector<uint8_t> block = picture_previews::PreviewBlock(picture);
  ASSERT_EQ(block.size(), picture_previews::kBlockSize);
  EXPECT_EQ(std::memcmp(block.data(), picture.data() + 32, 512), 0) << "the palette as stored";
  EXPECT_EQ(block[512 + 77 * 200 + 113], picture[544 + (77 * 564 / 150) * 752 + 113 * 752 / 200]);

  std::string dir = (std::filesystem::temp_directory_path() / "tessaro-previews-").string() + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  // Writes a fresh p.yav, with either a proper table or the given raw bytes as its table, and
  // returns what is read back. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  auto tableOf = [&](const std::vector<uint8_t>& tableBytes, bool withPreviews) {
    PackWriter w;
    picture_previews::PreviewTableWriter previews;
    EXPECT_TRUE(w.AddEntry("one", MakeTag("fons"), picture));
    if (withPreviews) {
      EXPECT_TRUE(previews.Add(w, "one", picture));
      // The refused name must leave no record behind: the table read back holds just "one".
      EXPECT_FALSE(previews.Add(w, "sixteen_letters_", picture));
      EXPECT_TRUE(previews.WriteTo(w));
    } else {
      EXPECT_TRUE(w.AddEntry("~previews", picture_previews::kTableTag, tableBytes));
    }
    EXPECT_TRUE(w.Write(dir + "/p.yav"));
    Pack pack;
    EXPECT_TRUE(pack.Open((dir + "/p.yav").c_str(), 0));
    return picture_previews::ReadTable(pack);
  };
  std::vector<picture_previews::TableRecord> good = tableOf({}, true);
  ASSERT_EQ(good.size(), 1u);
  EXPECT_STREQ(good[0].name, "one");
  EXPECT_EQ(good[0].unpackedSize, picture_previews::kBlockSize);
  // A table is a 4-byte count, low byte first, and 28 bytes a record. Two records would need 4 + 2
  // * 28 = 60 bytes, and 32 are there.
  std::vector<uint8_t> tooMany(4 + 28, 0);
  tooMany[0] = 2;  // two records claimed, one there
  EXPECT_TRUE(tableOf(tooMany, false).empty());
  std::vector<uint8_t> wrongSize(4 + 28, 0);
  wrongSize[0] = 1;
  // The record starts at byte 4 with its name; the block size lies 20 bytes further on, at byte
  // 24.
  wrongSize[4] = 'x';
  wrongSize[24] = 9;  // a block of 9 bytes is no preview
  EXPECT_TRUE(tableOf(wrongSize, false).empty());
  std::filesystem::remove_all(dir);
}
}  // namespace
