// Removing an entry from a dialog's list: every other entry keeps its place, and the selection and
// the first row stay on their entries or, when removed, move to the entry that takes their row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/display.h"
#include "platform/text.h"
#include "ui/list_state.h"
#include "ui/screen_util.h"

namespace {
struct Item {
  int id = 0;
  Item* next = nullptr;
  Item* previous = nullptr;
};

int PositionOf(const ui::ListState<Item>& list, const Item* wanted) {
  int i = 0;
  for (const Item* e = list.head; e; e = e->next, ++i)
    if (e == wanted) return i;
  return -1;
}

TEST(ListState, RemoveKeepsTheSelectionAndTheFirstRowOnTheirEntries) {
  struct Case {
    const char* name;
    int entries, top, sel, removed;
    int selId, topId;  // ids of the selection and the first row afterwards (-1: none)
  } cases[] = {
      {"above the first row", 20, 5, 8, 2, 8, 5},
      {"between the first row and the selection", 20, 5, 8, 6, 8, 5},
      {"below the selection", 20, 5, 8, 12, 8, 5},
      {"the selection: the next one takes its row", 20, 5, 8, 8, 9, 5},
      {"the selection, the last entry: the one before", 20, 10, 19, 19, 18, 10},
      {"the first row, also selected", 20, 5, 5, 5, 6, 6},
      {"the first row, the last entry", 20, 19, 19, 19, 18, 18},
      {"the head", 5, 0, 0, 0, 1, 1},
      {"the only entry", 1, 0, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Item> items(static_cast<size_t>(c.entries));
    ui::ListState<Item> list;
    for (int i = 0; i < c.entries; ++i) {
      items[i].id = i;
      items[i].next = i + 1 < c.entries ? &items[i + 1] : nullptr;
      items[i].previous = i > 0 ? &items[i - 1] : nullptr;
    }
    list.head = &items[0];
    list.count = c.entries;
    list.top = &items[c.top];
    list.topIndex = c.top;
    list.sel = &items[c.sel];
    list.selIndex = c.sel;
    EXPECT_EQ(list.Remove(&items[c.removed], c.removed), &items[c.removed]);
    EXPECT_EQ(list.count, c.entries - 1);
    EXPECT_EQ(PositionOf(list, &items[c.removed]), -1);
    EXPECT_EQ(list.sel ? list.sel->id : -1, c.selId);
    EXPECT_EQ(list.top ? list.top->id : -1, c.topId);
    if (list.sel) {
      EXPECT_EQ(list.selIndex, PositionOf(list, list.sel));
      EXPECT_EQ(list.topIndex, PositionOf(list, list.top));
    } else {
      EXPECT_EQ(list.head, nullptr);
      EXPECT_EQ(list.selIndex, 0);
    }
    int n = 0;
    for (const Item* e = list.head; e; e = e->next, ++n)
      if (e->next) {
        EXPECT_EQ(e->next->previous, e);
      }
    EXPECT_EQ(n, list.count);
  }
}

// A name too wide for its place is cut between two characters and ends in an ellipsis that the
// rasterizer draws: UTF-8's for UTF-8, Windows-1251's for other bytes.
TEST(FitText, ShortensToTheWidthWithAnEllipsisNeverInsideACharacter) {
  FontCache fonts;
  if (!fonts.Available()) GTEST_SKIP() << "no fonts on this machine";
  const std::string utf8Ellipsis = "\xE2\x80\xA6";
  const struct {
    const char* name;
    std::string text;
    int width;
    bool whole;
    std::string ellipsis;
  } cases[] = {
      {"fits", "Lake", ui::kListRowWidth, true, ""},
      {"a long photo name", "Brücke über den Fluss bei Sonnenuntergang im Herbst", ui::kListRowWidth, false, utf8Ellipsis},
      {"two-byte characters throughout", "Ωμέγα αβγδεζηθικλμνξοπρστυφχψω", ui::kListRowWidth, false, utf8Ellipsis},
      {"Windows-1251", "\xD0\xE0\xE4\xF3\xE3\xE0 \xED\xE0\xE4 \xF0\xE5\xEA\xEE\xE9 \xE2\xE5\xF7\xE5\xF0\xEE\xEC", 60,
       false, "\x85"},
      {"no room but for the ellipsis", "Brücke", 1, false, utf8Ellipsis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fitted = ui::FitText(fonts, c.text, c.width);
    if (c.whole) {
      EXPECT_EQ(fitted, c.text);
      continue;
    }
    ASSERT_GE(fitted.size(), c.ellipsis.size());
    const std::string kept = fitted.substr(0, fitted.size() - c.ellipsis.size());
    EXPECT_EQ(fitted.substr(kept.size()), c.ellipsis);
    EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << "the start of the name";
    if (c.width > 1) {
      EXPECT_LE(fonts.Measure(fitted, nullptr).width, c.width);
      EXPECT_FALSE(kept.empty());
      // The longest that fits: one character more (past the spaces the cut drops) would not.
      size_t next = kept.size();
      while (next < c.text.size() && c.text[next] == ' ') ++next;
      ++next;
      while (next < c.text.size() && (static_cast<unsigned char>(c.text[next]) & 0xC0) == 0x80 && c.ellipsis != "\x85") ++next;
      EXPECT_GT(fonts.Measure(c.text.substr(0, next) + c.ellipsis, nullptr).width, c.width);
    }
    if (c.ellipsis == utf8Ellipsis) {
      EXPECT_NE(static_cast<unsigned char>(c.text[kept.size()]) & 0xC0, 0x80u) << "cut inside a character";
    }
  }
}
}  // namespace
