// The versions the cached frames are keyed by: each change raises the version of every part of
// the table it changes the drawing of, and no other.
#include <gtest/gtest.h>

#include <functional>

#include "app_fixture.h"

using namespace puzzle_test;

namespace {

class TableVersionTest : public AppTest {};

TEST_F(TableVersionTest, EachChangeRaisesTheVersionsOfWhatItRedraws) {
  struct Case {
    const char* what;
    std::function<void(PuzzleTable&)> change;
    bool layer, top, selection;
  };
  const Case cases[] = {
      {"a drag step of the active group", [](PuzzleTable& t) { t.DragActive(5, 0); }, false, true, false},
      {"the active group held", [](PuzzleTable& t) { t.SetHeld(true); }, false, true, false},
      {"the whole picture shown", [](PuzzleTable& t) { t.ShowPicture(true); }, false, true, false},
      {"the tray moved", [](PuzzleTable& t) { t.MoveTray(0, 10); }, true, false, false},
      {"a tray group taken", [](PuzzleTable& t) { t.TakeFromTray(0); }, true, true, true},
      {"a loose group taken", [](PuzzleTable& t) { t.TakeLoose(1); }, true, true, true},
      {"the selection rectangle", [](PuzzleTable& t) { t.SetSelectRect(1, 2, 3, 4); }, false, false, true},
      {"a join with the tray group", [](PuzzleTable& t) { ASSERT_TRUE(t.DragActive(100, 0).Joined()); }, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.table().OpenEmpty(3, 1);
    auto row = RowSpecs(3, 0, 400, 300);  // pieces 0, 1, 2 in place from x 400
    row[0].x = 300;
    AddLoose(MakePiece(row[0]));  // active, 100 to the left of its place
    AddLoose(MakeRowGroup(1, 5, 100, 560));
    AddToTray(MakePiece(row[1]));
    AddToTray(MakeRowGroup(1, 6, 200, 200));
    const uint64_t layer = app.table().LayerVersion(), top = app.table().TopVersion(),
                   selection = app.table().SelectionVersion();
    c.change(app.table());
    EXPECT_EQ(app.table().LayerVersion() != layer, c.layer);
    EXPECT_EQ(app.table().TopVersion() != top, c.top);
    EXPECT_EQ(app.table().SelectionVersion() != selection, c.selection);
  }
  // A version is never given twice: a new puzzle does not meet an old frame.
  const uint64_t before = app.table().LayerVersion();
  app.table().OpenEmpty(1, 1);
  EXPECT_GT(app.table().LayerVersion(), before);
}

}  // namespace
