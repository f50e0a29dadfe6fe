// The kept table layer, put back into the back buffer after drawing over it: whatever was drawn
// since it was kept or put back, through any routine, over any number of frames and with another
// layer restoring in between, the frame afterwards equals the layer whole.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gfx/blit.h"
#include "gfx/damage.h"
#include "gfx/display.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "res/table_layer.h"

namespace {
constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;

class TableLayerRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(display.Init(backend), 1);
    frame = display.BackPixels();
    std::mt19937 rng(9);
    table.resize(kPixels);
    for (uint16_t& p : table) p = static_cast<uint16_t>(rng());
  }
  void TearDown() override { display.Release(); }
  // The table drawn whole, as a redraw does: one full-frame blit.
  void DrawTable() { Blit16(display.Target(), Placement{0, 0, 0, 0, kScreenWidth, kScreenHeight}, table.data()); }
  bool FrameIsTable() const { return std::equal(table.begin(), table.end(), frame); }

  HeadlessBackend backend;
  Display display;  // after the backend it presents to
  uint16_t* frame = nullptr;
  std::vector<uint16_t> table;
};

// One way of drawing over the table.
using Draw = void (*)(Display&);
void Piece(Display& display) { FillRect(display.Target(), 100, 120, 229, 249, 0x1234); }
void PieceMoved(Display& display) { FillRect(display.Target(), 108, 124, 237, 253, 0x4321); }
void Shadow(Display& display) { FillRect(display.Target(), 104, 126, 233, 255, 0x0841); }
void Band(Display& display) { FrameRect(display.Target(), 30, 40, 500, 300, 0xFFFF); }
void Edges(Display& display) {
  FillRect(display.Target(), -40, -40, 20, 20, 0x7777);
  FillRect(display.Target(), 780, 580, 900, 700, 0x7777);
  HLine(display.Target(), -5, 599, 900, 0x1111);
  VLine(display.Target(), 799, -5, 900, 0x2222);
}
void Blit(Display& display) {
  static const std::vector<uint16_t> px(64 * 48, 0x5A5A);
  Blit16(display.Target(), Placement{400, 300, -10, -6, 64, 48}, px.data());
}
void Scattered(Display& display) {
  for (int i = 0; i < 40; ++i) FillRect(display.Target(), (i * 97) % 780, (i * 61) % 580, (i * 97) % 780 + 9, (i * 61) % 580 + 7, 0x3333);
}
void Text(Display& display) { display.DrawShadowText(300, 200, "Menu", 0xFFFF, 0); }

TEST_F(TableLayerRestore, PuttingBackWhatWasDrawnOverEqualsTheWholeLayer) {
  struct Case {
    const char* name;
    std::vector<std::vector<Draw>> frames;  // drawn over the table, one list a frame
  } cases[] = {
      {"nothing drawn", {{}, {}}},
      {"a resting piece, frame after frame", {{Piece}, {Piece}, {Piece}}},
      {"a dragged piece with its shadow", {{Shadow, Piece}, {Shadow, PieceMoved}, {Piece}}},
      {"the rubber band and text", {{Band, Text}, {Text}, {}}},
      {"clipped at the edges", {{Edges}, {Blit}}},
      {"more boxes than are kept open", {{Scattered}, {Scattered, Piece}}},
  };
  for (const Case& c : cases) {
    for (bool presented : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (presented ? ", presented each frame" : ""));
      TableLayer layer;
      DrawTable();
      layer.Keep(1, frame, &display.Damage());
      for (const std::vector<Draw>& draws : c.frames) {
        ASSERT_TRUE(layer.Restore(1, frame, &display.Damage()));
        ASSERT_TRUE(FrameIsTable());
        for (Draw d : draws) d(display);
        if (presented) display.Flip();
      }
      ASSERT_TRUE(layer.Restore(1, frame, &display.Damage()));
      EXPECT_TRUE(FrameIsTable());
      EXPECT_EQ(backend.ChangesMissed(), 0) << "the presenter was told of every change";
    }
  }
}

TEST_F(TableLayerRestore, AnotherLayerAForgottenLogAndAnotherKeyAreHandled) {
  TableLayer layer, selection;
  DrawTable();
  layer.Keep(1, frame, &display.Damage());
  Piece(display);
  // A second layer kept over the drawing and restored on its own, as the held selection's is.
  selection.Keep(2, frame, &display.Damage());
  Band(display);
  ASSERT_TRUE(selection.Restore(2, frame, &display.Damage()));
  PieceMoved(display);
  ASSERT_TRUE(selection.Restore(2, frame, &display.Damage()));
  ASSERT_TRUE(layer.Restore(1, frame, &display.Damage()));
  EXPECT_TRUE(FrameIsTable()) << "after the other layer's restores";

  // The log gave up (drawing it cannot follow): the layer is put back whole.
  Piece(display);
  display.Damage().Forget();
  ASSERT_TRUE(layer.Restore(1, frame, &display.Damage()));
  EXPECT_TRUE(FrameIsTable()) << "after the log forgot";

  // More frames than the log keeps since the layer's mark.
  Piece(display);
  for (size_t i = 0; i < 2 * DamageLog::kCapacity; ++i) {
    display.Damage().Now();
    FillRect(display.Target(), static_cast<int>(i % 700), 500, static_cast<int>(i % 700) + 3, 503, 0x1010);
  }
  ASSERT_TRUE(layer.Restore(1, frame, &display.Damage()));
  EXPECT_TRUE(FrameIsTable()) << "after the log dropped the layer's mark";

  // A frame that is not the back buffer is not logged: it is always filled whole, and the back
  // buffer drawn over meanwhile is not taken for put back.
  Piece(display);
  std::vector<uint16_t> other(kPixels, 0);
  ASSERT_TRUE(layer.Restore(1, other.data(), nullptr));
  EXPECT_TRUE(std::equal(table.begin(), table.end(), other.begin()));
  ASSERT_TRUE(layer.Restore(1, frame, &display.Damage()));
  EXPECT_TRUE(FrameIsTable()) << "after a restore into another frame";

  EXPECT_FALSE(layer.Restore(3, frame, &display.Damage())) << "another key";
  layer.Forget();
  EXPECT_FALSE(layer.Restore(1, frame, &display.Damage())) << "forgotten";
}
}  // namespace
