// The headless backend: what the window procedure sees, the non-blocking loop, the virtual timer,
// the presenter's change counting, the PNG frames and the recorded sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/headless/headless_backend.h"

namespace {
std::vector<Message> g_seen;

int32_t RecordingProc(uint32_t message, uint32_t wParam, int32_t lParam) {
  g_seen.push_back(Message{message, wParam, lParam});
  return 0;
}

class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    ASSERT_TRUE(backend.CreateMainWindow("Tessaro", RecordingProc));
  }
  // Takes and dispatches everything pending, as the game's loop does.
  std::vector<Message> Pump() {
    std::vector<Message> got;
    Message m;
    while (backend.PeekMessage() && backend.GetMessage(m)) {
      got.push_back(m);
      backend.DispatchMessage(m);
    }
    return got;
  }
  HeadlessBackend backend;
};
}  // namespace

TEST_F(Headless, WindowLifecycleGoesThroughTheProcedure) {
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, msg::SetFocus);
  EXPECT_EQ(backend.Title(), "Tessaro");
  backend.Focus(false);
  backend.Focus(true);
  ASSERT_EQ(g_seen.size(), 3u);  // sent at once, not queued
  EXPECT_EQ(g_seen[1].message, msg::KillFocus);
  EXPECT_EQ(g_seen[2].message, msg::SetFocus);
  EXPECT_FALSE(backend.PeekMessage());

  backend.Close();
  auto got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, msg::Close);
  EXPECT_TRUE(backend.HasMainWindow());  // our procedure did not pass it on
  backend.DefaultProcessing(msg::Close, 0, 0);
  EXPECT_FALSE(backend.HasMainWindow());
  EXPECT_EQ(g_seen.back().message, msg::Destroy);
  size_t count = g_seen.size();
  backend.DestroyMainWindow();  // harmless without a window
  backend.DispatchMessage(Message{msg::KeyDown, 65, 0});
  EXPECT_EQ(g_seen.size(), count);
}

TEST_F(Headless, GetMessageAsksTheIdleHandlerAndNeverBlocks) {
  Message m;
  EXPECT_FALSE(backend.GetMessage(m));  // no idle handler: quit with code 0
  EXPECT_EQ(m.message, msg::Quit);
  EXPECT_EQ(m.wParam, 0u);

  int calls = 0;
  backend.SetIdleHandler([&] {
    if (++calls > 2) return false;
    backend.KeyDown('A' + calls - 1);
    return true;
  });
  ASSERT_TRUE(backend.GetMessage(m));
  EXPECT_EQ(m.wParam, uint32_t{'A'});
  ASSERT_TRUE(backend.GetMessage(m));
  EXPECT_EQ(m.wParam, uint32_t{'B'});
  EXPECT_FALSE(backend.GetMessage(m));
  EXPECT_EQ(calls, 3);

  backend.PostQuitMessage(5);
  EXPECT_FALSE(backend.GetMessage(m));
  EXPECT_EQ(m.wParam, 5u);
}

TEST_F(Headless, MouseInputIsClampedPackedAndPrecededByAMove) {
  backend.MouseMove(-5, 900);
  auto got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].lParam, PackPoint(0, 599));
  backend.MouseMove(900, -1);
  backend.LeftDown(10, 20);  // its move replaces the waiting one
  backend.RightUp(799, 599);
  got = Pump();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, msg::MouseMove);
  EXPECT_EQ(got[0].lParam, PackPoint(10, 20));
  EXPECT_EQ(got[1].message, msg::LeftDown);
  EXPECT_EQ(got[1].lParam, PackPoint(10, 20));
  EXPECT_EQ(got[1].wParam, 1u);  // the left button is down
  EXPECT_EQ(got[2].message, msg::MouseMove);
  EXPECT_EQ(got[2].lParam, PackPoint(799, 599));
  EXPECT_EQ(got[3].message, msg::RightUp);
  EXPECT_EQ(got[3].lParam, PackPoint(799, 599));

  // The wheel: a move to the pointer, then the signed turn in the high word, either way.
  for (int notches : {2, -3, 9999}) {
    backend.Wheel(notches, 300, 900);
    got = Pump();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, msg::MouseWheel);
    EXPECT_EQ(got[1].lParam, PackPoint(300, 599));
    EXPECT_EQ(WheelNotches(got[1].wParam), std::min(notches, 273));
  }
}

TEST_F(Headless, AltCombinationsAndF10ArriveAsSystemKeys) {
  backend.KeyDown(key::Escape);
  backend.KeyUp(key::Escape);
  backend.KeyDown(key::F10);
  backend.KeyUp(key::F10);
  backend.KeyDown(key::Alt);
  backend.KeyDown(key::F1 + 3);  // Alt+F4
  backend.KeyUp(key::F1 + 3);
  backend.KeyUp(key::Alt);
  backend.KeyDown('Q');
  auto got = Pump();
  const uint32_t expected[] = {msg::KeyDown,    msg::KeyUp,    msg::SysKeyDown, msg::SysKeyUp,  msg::SysKeyDown,
                               msg::SysKeyDown, msg::SysKeyUp, msg::SysKeyUp,   msg::KeyDown};
  ASSERT_EQ(got.size(), std::size(expected));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].message, expected[i]) << i;
  EXPECT_EQ(got[5].wParam, key::F1 + 3);
  EXPECT_EQ(got[8].wParam, uint32_t{'Q'});
}

TEST_F(Headless, TimerTicksOnTheVirtualClockOneAtATime) {
  EXPECT_FALSE(backend.FireTimer());  // no timer set
  EXPECT_EQ(backend.Now(), 0u);
  backend.SetTimer(1, 66);
  backend.MouseMove(1, 1);
  EXPECT_TRUE(backend.FireTimer());
  EXPECT_TRUE(backend.FireTimer());  // still one tick pending
  EXPECT_EQ(backend.Now(), 132u);
  auto got = Pump();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, msg::MouseMove);
  EXPECT_EQ(got[1].message, msg::Timer);
  EXPECT_EQ(got[1].wParam, 1u);

  backend.FireTimer();
  backend.KillTimer(1);  // a due tick goes with its timer
  EXPECT_FALSE(backend.PeekMessage());
  EXPECT_FALSE(backend.FireTimer());
}

TEST_F(Headless, PresenterCountsChangedFramesAndFailsWithoutDisplay) {
  PixelMasks masks;
  backend.SetDisplayAvailable(false);
  EXPECT_FALSE(backend.OpenPresenter(masks));
  backend.SetDisplayAvailable(true);
  backend.SetMasks(PixelMasks{0x7C00, 0x03E0, 0x001F});
  ASSERT_TRUE(backend.OpenPresenter(masks));
  EXPECT_EQ(masks.red, 0x7C00);
  EXPECT_EQ(masks.green, 0x03E0);

  std::vector<uint16_t> frame(kScreenWidth * kScreenHeight, 0x1234);
  EXPECT_EQ(backend.LastFrame(), nullptr);
  backend.Present(frame.data(), nullptr);
  backend.Present(frame.data(), nullptr);
  frame[kScreenWidth * kScreenHeight - 1] = 0;  // one pixel differs
  backend.Present(frame.data(), nullptr);
  backend.Present(frame.data(), nullptr);
  EXPECT_EQ(backend.PresentCount(), 4);
  EXPECT_EQ(backend.ChangedPresentCount(), 2);
  ASSERT_NE(backend.LastFrame(), nullptr);
  EXPECT_EQ(backend.LastFrame()[kScreenWidth * kScreenHeight - 1], 0);

  backend.ClosePresenter();
  frame[0] = 0;
  backend.Present(frame.data(), nullptr);  // nothing is shown without a presenter
  EXPECT_EQ(backend.PresentCount(), 4);
  EXPECT_EQ(backend.LastFrame()[0], 0x1234);
}

namespace {
// Reads a PNG written by WriteFramePng back into RGB bytes.
bool ReadRgbPng(const char* path, std::vector<uint8_t>& rgb, png_uint_32& w, png_uint_32& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  w = image.width;
  h = image.height;
  rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}
}  // namespace

TEST(FramePng, WritesTheFrameAs24BitColourInEitherLayout) {
  struct Case {
    PixelMasks masks;
    uint16_t white, red, green, blue;
  } cases[] = {
      {PixelMasks{0xF800, 0x07E0, 0x001F}, 0xFFFF, 0xF800, 0x07E0, 0x001F},
      {PixelMasks{0x7C00, 0x03E0, 0x001F}, 0x7FFF, 0x7C00, 0x03E0, 0x001F},
  };
  const char* path = "frame_png_test.png";
  for (const Case& c : cases) {
    std::vector<uint16_t> frame(kScreenWidth * kScreenHeight, 0);
    frame[0] = c.white;
    frame[1] = c.red;
    frame[2] = c.green;
    frame[kScreenWidth * kScreenHeight - 1] = c.blue;
    ASSERT_TRUE(HeadlessBackend::WriteFramePng(path, frame.data(), c.masks));
    std::vector<uint8_t> rgb;
    png_uint_32 w = 0, h = 0;
    ASSERT_TRUE(ReadRgbPng(path, rgb, w, h));
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 600u);
    const std::vector<uint8_t> start(rgb.begin(), rgb.begin() + 12);
    EXPECT_EQ(start, (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0}));
    const std::vector<uint8_t> end(rgb.end() - 3, rgb.end());
    EXPECT_EQ(end, (std::vector<uint8_t>{0, 0, 255}));
  }
  std::remove(path);
  EXPECT_FALSE(HeadlessBackend::WriteFramePng("/nonexistent-folder/x.png", std::vector<uint16_t>(480000).data(),
                                              PixelMasks{}));
  HeadlessBackend fresh;
  EXPECT_FALSE(fresh.WritePng(path));  // nothing presented yet
}

namespace {
void Ramp(void* user, int16_t* frames, int count) {
  int* next = static_cast<int*>(user);
  for (int i = 0; i < count; ++i) {
    frames[2 * i] = static_cast<int16_t>(*next);
    frames[2 * i + 1] = static_cast<int16_t>(-*next);
    ++*next;
  }
}
}  // namespace

TEST_F(Headless, EachTickRecordsItsShareOfSoundWithoutDrift) {
  int next = 0;
  AudioDevice* audio = backend.Audio();
  ASSERT_TRUE(audio->Open(Ramp, &next));
  EXPECT_EQ(audio->SampleRate(), 22050);
  backend.SetTimer(1, 66);
  for (int i = 0; i < 100; ++i) backend.FireTimer();
  const auto& rec = backend.Recorder().Recorded();
  ASSERT_EQ(rec.size(), 2u * (6600 * 22050 / 1000));  // 6.6 s of stereo frames, exactly
  EXPECT_EQ(rec[2 * 1000], 1000);
  EXPECT_EQ(rec[2 * 1000 + 1], -1000);

  // An hour of ticks: every frame is counted, only the last seconds are kept, in order.
  for (int i = 0; i < 54500; ++i) backend.FireTimer();
  const uint64_t pulled = uint64_t{54600} * 66 * 22050 / 1000;
  EXPECT_EQ(backend.Recorder().FramesPulled(), pulled);
  const size_t kept = rec.size() / 2;
  EXPECT_GE(kept, size_t{RecordingAudioDevice::kKeptSeconds} * 22050);
  EXPECT_LT(kept, size_t{2 * RecordingAudioDevice::kKeptSeconds} * 22050);
  EXPECT_EQ(rec[0], static_cast<int16_t>(pulled - kept));
  EXPECT_EQ(rec[rec.size() - 2], static_cast<int16_t>(pulled - 1));
  backend.Recorder().ClearRecorded();
  audio->Close();
  backend.FireTimer();
  EXPECT_TRUE(backend.Recorder().Recorded().empty());

  RecordingAudioDevice silent;
  silent.SetAvailable(false);
  EXPECT_FALSE(silent.Open(Ramp, &next));
}

TEST(HeadlessRecords, CursorAndMessageBoxes) {
  HeadlessBackend backend;
  EXPECT_FALSE(backend.CursorShown());
  backend.ShowCursor(true);
  backend.SetCursor(Cursor::SizeNWSE);
  backend.MessageBox("DirectDraw Init FAILED", "Tessaro");
  EXPECT_TRUE(backend.CursorShown());
  EXPECT_EQ(backend.LastCursor(), Cursor::SizeNWSE);
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].text, "DirectDraw Init FAILED");
  EXPECT_EQ(backend.MessageBoxes()[0].caption, "Tessaro");
  backend.SetWindowAvailable(false);
  EXPECT_FALSE(backend.CreateMainWindow("Tessaro", RecordingProc));
}
