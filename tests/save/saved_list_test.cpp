// The open dialog's list: which preview files it lists and in what order, and how presses in the
// list and on the scroll bar move the selection, and how the wheel scrolls it.
#include <gtest/gtest.h>

#include <cstring>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/display.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "save/block_file.h"
#include "save/saved_puzzle.h"
#include "save_test_util.h"
#include "ui/open_dialog.h"
#include "ui/saved_list.h"

using namespace savetest;

namespace {
// Writes a preview file by hand: six 32-bit numbers, then kPreviewPixels pixels of a single
// colour. The width and height go into the header alone; the pixel data keeps its full length
// whatever they say, so a file made with 199 x 150 is wrong in that one number only.
void WritePreview(const std::string& path, int32_t width, int32_t height, uint16_t colour) {
  BlockFile f(path, BlockFile::Mode::Write);
  for (int32_t v : {252, 212, 0, 0, width, height}) f.WriteInt32(v);
  std::vector<uint8_t> pixels(static_cast<size_t>(saved_puzzle::kPreviewPixels) * 2);
  for (size_t i = 0; i < pixels.size(); i += 2) {
    // Low byte first: 0x1234 is stored as 0x34, 0x12.
    pixels[i] = static_cast<uint8_t>(colour);
    pixels[i + 1] = static_cast<uint8_t>(colour >> 8);
  }
  f.Write(pixels.data(), pixels.size());
}

// Follows the next links from the head, so a comparison with its result checks the order as well
// as the names.
std::vector<std::string> Names(const PuzzleApp& app) {
  std::vector<std::string> names;
  for (const SavedEntry* e = app.saved().head; e; e = e->next) names.push_back(e->name);
  return names;
}

// `n` entries named "p0".."p<n-1>" from the head, as the list builder links them.
void FillList(PuzzleApp& app, int n) {
  // Expects an empty list, since the head is overwritten. The entries are allocated here and
  // released by the tests through Free().
  SavedEntry* last = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* e = new SavedEntry;
    std::snprintf(e->name, sizeof e->name, "p%d", i);
    e->thumbnail = std::make_unique<uint16_t[]>(saved_puzzle::kPreviewPixels);
    // Gives each entry a different picture: pixel k of entry 8 holds 8000 + k. Even entry 24 ends
    // at 53,999, which still fits 16 bits.
    for (int k = 0; k < saved_puzzle::kPreviewPixels; ++k) e->thumbnail[k] = static_cast<uint16_t>(i * 1000 + k);
    e->previous = last;
    (last ? last->next : app.saved().head) = e;
    last = e;
  }
  // With n = 0 nothing was linked, so the selection and the top take the head's null. The indices
  // are left alone; callers rely on the zeros of a fresh app.
  app.saved().sel = app.saved().top = app.saved().head;
  app.saved().count = n;
}

// Compares addresses, not names. A null entry or one that is not linked gives -1.
int IndexOf(const PuzzleApp& app, const SavedEntry* entry) {
  int i = 0;
  for (const SavedEntry* e = app.saved().head; e; e = e->next, ++i)
    if (e == entry) return i;
  return -1;
}

// The open dialog takes the input.
void OpenScreenInput(PuzzleApp& app, const ScreenInput& in) {
  app.GoTo(Screen::Open);
  app.Handle(in);
}

void Press(PuzzleApp& app, int x, int y) { OpenScreenInput(app, ScreenInput{Event::Down(MouseButton::Left, x, y), x, y}); }

TEST(SavedList, ListsReadablePreviewsNewestFoundFirst) {
  ScratchDir dir;
  WritePreview(dir / "a.prv", 200, 150, 0x1234);
  WritePreview(dir / "b.prv", 200, 150, 0x4321);
  WritePreview(dir / "c.prv", 199, 150, 0);                 // wrong size
  WritePreview(dir / "e.PRV", 200, 150, 0);                 // the extension matches in any case
  WritePreview(dir / "sixteen_letters_.prv", 200, 150, 0);  // name too long
  WritePreview(dir / "x.y.prv", 200, 150, 0);               // the name ends at the first dot
  WritePreview(dir / ".prv", 200, 150, 0);                  // no name at all
  WritePreview(dir / "full.prv", 200, 150, 0);
  std::vector<uint8_t> full = ReadBytes(dir / "full.prv");
  WriteBytes(dir / "d.prv", std::vector<uint8_t>(full.begin(), full.begin() + full.size() / 2));  // cut short
  WriteBytes(dir / "z.prv", {});                                                                  // empty

  PuzzleApp app(GameServices{});
  // Stale values, so that the zeros expected below show that the rebuild reset them.
  app.saved().selIndex = app.saved().topIndex = app.saved().selRow = 4;
  const int readBefore = app.saved().ReadPreviews();
  BuildSavedList(app.saved(), dir.Path());
  // Listing reads no file: the names alone make the list, the broken files with them.
  EXPECT_EQ(app.saved().ReadPreviews(), readBefore);
  // Of the ten files, the sixteen-character name and the missing name are left out. That leaves a,
  // b, c, d, e, full, x and z.
  EXPECT_EQ(app.saved().count, 8);
  EXPECT_EQ(app.saved().selIndex, 0);
  EXPECT_EQ(app.saved().topIndex, 0);
  EXPECT_EQ(app.saved().selRow, 0);
  // Showing the rows reads each file once and drops those that are no readable preview.
  ui::PrepareShownRows(app.saved());
  // Files that turn out unreadable count as read too, and all eight are examined because dropped
  // rows let later ones move up.
  EXPECT_EQ(app.saved().ReadPreviews(), readBefore + 8);
  EXPECT_EQ(Names(app), (std::vector<std::string>{"x", "full", "e", "b", "a"}));
  EXPECT_EQ(app.saved().count, 5);
  // In this descending order z stood ahead of x, so dropping it has to move the head, the
  // selection and the top together.
  EXPECT_EQ(app.saved().sel, app.saved().head);
  EXPECT_EQ(app.saved().top, app.saved().head);
  EXPECT_EQ(app.saved().selIndex, 0);
  EXPECT_EQ(app.saved().topIndex, 0);
  ui::PrepareShownRows(app.saved());
  EXPECT_EQ(app.saved().ReadPreviews(), readBefore + 8) << "a thumbnail is read once";
  // Links both ways; the thumbnail is in the display's layout (5-6-5 here).
  const SavedEntry* b = app.saved().head->next->next->next;
  // Entry b has e before it and a after it, so both of its links can be followed.
  EXPECT_EQ(b->previous->next, b);
  EXPECT_EQ(b->next->previous, b);
  EXPECT_EQ(b->thumbnail[0], 0x4321);
  EXPECT_EQ(b->thumbnail[saved_puzzle::kPreviewPixels - 1], 0x4321);

  BuildSavedList(app.saved(), dir.Path());  // a rebuild starts afresh
  // Dropping an entry took it off the list but left its file in the folder, so the names of c, d
  // and z are found again.
  EXPECT_EQ(app.saved().count, 8);
  app.saved().Free();
  EXPECT_EQ(app.saved().head, nullptr);
  EXPECT_EQ(app.saved().count, 0);

  ScratchDir empty;
  BuildSavedList(app.saved(), empty.Path());
  EXPECT_EQ(app.saved().head, nullptr);
  EXPECT_EQ(app.saved().sel, nullptr);
  EXPECT_EQ(app.saved().count, 0);
}

TEST(SavedList, OnlyTheShownRowsAreReadAndAScrolledRowReadsOne) {
  ScratchDir dir;
  for (int i = 0; i < 25; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "s%03d.prv", i);
    WritePreview(dir / name, 200, 150, static_cast<uint16_t>(i));
  }
  PuzzleApp app(GameServices{});
  const int before = app.saved().ReadPreviews();
  BuildSavedList(app.saved(), dir.Path());
  ASSERT_EQ(app.saved().count, 25);
  ui::PrepareShownRows(app.saved());
  EXPECT_EQ(app.saved().ReadPreviews() - before, 10);
  // The top pointer and its index describe the same row and have to be moved together.
  app.saved().top = app.saved().top->next;  // one row further down, as the down arrow on row 9 does
  ++app.saved().topIndex;
  app.saved().sel = app.saved().top;
  app.saved().selIndex = app.saved().topIndex;
  ui::PrepareShownRows(app.saved());
  // Entries 1 to 10 are shown now. Entries 1 to 9 kept their thumbnails, so only entry 10 is read.
  EXPECT_EQ(app.saved().ReadPreviews() - before, 11);
  app.saved().Free();
}

TEST(SavedList, PressesMoveTheSelectionAsInThePictureList) {
  struct Case {
    const char* name;
    int entries;
    int top;  // first row's index before the press
    // Rows are 14 pixels high from y = 202, so 202 + 14 * 3 + 1 = 245 lies in row 3; with the top
    // at 5 that is entry 8. A press below a short list takes its last entry.
    int x, y;
    // A selection outside the ten shown rows scrolls just far enough to be seen: entry 12 becomes
    // the bottom row, so the top is 12 - 9 = 3.
    int sel, newTop;
  } cases[] = {
      {"scroll bar bottom, 25 entries", 25, 0, 380, 338, 24, 15},
      {"scroll bar top", 25, 10, 380, 213, 0, 0},
      {"scroll bar middle", 25, 0, 380, 275, 12, 3},
      {"row 3", 25, 0, 250, 202 + 14 * 3 + 1, 3, 0},
      {"row 3 with the list scrolled", 25, 5, 250, 202 + 14 * 3 + 1, 8, 5},
      {"below the last entry", 2, 0, 250, 340, 1, 0},
      {"left of the list", 25, 0, 215, 250, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleApp app(GameServices{});
    FillList(app, c.entries);
    for (int i = 0; i < c.top; ++i) app.saved().top = app.saved().top->next;
    app.saved().sel = app.saved().top;
    app.saved().topIndex = app.saved().selIndex = c.top;
    Press(app, c.x, c.y);
    EXPECT_EQ(app.saved().selIndex, c.sel);
    // The selection is held as a pointer and as an index; a press must leave both on the same
    // entry.
    EXPECT_EQ(IndexOf(app, app.saved().sel), c.sel);
    EXPECT_EQ(app.saved().topIndex, c.newTop);
    EXPECT_EQ(IndexOf(app, app.saved().top), c.newTop);
    app.saved().Free();
  }
}

TEST(SavedList, TheWheelScrollsTheRowsAndLeavesTheSelection) {
  struct Case {
    // A notch moves three rows, down when negative. The top stays between 0 and entries - 10, or
    // at 0 for shorter lists: 25 entries and -9 notches would give 27 but stop at 15.
    int entries, top, notches, newTop;
  } cases[] = {
      {25, 0, -1, 3}, {25, 0, -4, 12}, {25, 0, -9, 15}, {25, 14, -1, 15}, {25, 6, 1, 3},
      {25, 2, 1, 0},  {25, 15, 9, 0},  {10, 0, -1, 0},  {11, 0, -3, 1},   {0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entries << " entries from " << c.top << ", " << c.notches << " notches");
    PuzzleApp app(GameServices{});
    FillList(app, c.entries);
    for (int i = 0; i < c.top; ++i) app.saved().top = app.saved().top->next;
    app.saved().topIndex = c.top;
    SavedEntry* sel = app.saved().sel;
    OpenScreenInput(app, ScreenInput{Event::Turn(c.notches, 300, 250), 300, 250});
    EXPECT_EQ(app.saved().topIndex, c.newTop);
    // An empty list has no top entry, hence -1 although the index stays 0.
    EXPECT_EQ(IndexOf(app, app.saved().top), c.entries ? c.newTop : -1);
    EXPECT_EQ(app.saved().sel, sel);
    EXPECT_EQ(app.saved().selIndex, 0);
    app.saved().Free();
  }
}

TEST(SavedList, DrawingShowsTheSelectedThumbnailAndNotesItsRow) {
  HeadlessBackend backend;
  PuzzleApp app(GameServices{{}, &backend});
  ASSERT_EQ(app.TableDisplay().Init(backend), 1);
  FillList(app, 14);
  for (int i = 0; i < 5; ++i) app.saved().top = app.saved().top->next;
  app.saved().topIndex = 5;
  app.saved().sel = app.saved().top->next->next->next;
  app.saved().selIndex = 8;
  ui::DrawList(app.TableDisplay(), app.saved(), app.res().l_pointer, ui::kPreviewRect);
  // Drawing itself sets selRow, from 8 - 5.
  EXPECT_EQ(app.saved().selRow, 3);
  const uint16_t* back = app.TableDisplay().BackPixels();
  // Samples the edges and the inside of the 200 x 150 picture, drawn with its corner at (400,
  // 148). The last sample is pixel 149 * 200 + 199 = 29,999, so a wrong row length or offset would
  // show.
  for (int r : {0, 77, 149})
    for (int c : {0, 100, 199})
      EXPECT_EQ(back[(148 + r) * kScreenWidth + 400 + c], app.saved().sel->thumbnail[r * 200 + c]) << c << "," << r;
  app.saved().Free();
}
}  // namespace
