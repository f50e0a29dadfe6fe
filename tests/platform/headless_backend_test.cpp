// The headless backend: the events it makes, the non-blocking wait, the virtual timer,
// the presenter's change counting, the PNG frames and the recorded sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/headless/headless_backend.h"

namespace {
// Drives the backend through its public calls and compares the events, counts, pictures and
// samples it gives back. The fixture opens a main window before its tests; input calls queue
// events and Pump takes them out, so comparing whole vectors also catches an extra or misplaced
// event. Time passes only through FireTimer, which moves a virtual clock, makes ticks and pulls
// sound from the open audio device. Presented frames are checked by counters and by writing PNG
// files and decoding them again with libpng. Tests that need a backend without that window make
// their own.
class Headless : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so the tests can rely on the
  // window being there.
  void SetUp() override { ASSERT_TRUE(backend.CreateMainWindow("Tessaro")); }
  // Takes everything pending, as the game's loop does.
  std::vector<Event> Pump() {
    // EventPending is asked before each WaitEvent, because waiting on an empty queue would call
    // the idle handler, which may make new input.
    std::vector<Event> got;
    Event e;
    while (backend.EventPending() && backend.WaitEvent(e)) got.push_back(e);
    return got;
  }
  // The framework builds a new fixture for each test, so the queue, clock and counters start
  // fresh.
  HeadlessBackend backend;
};
}  // namespace

TEST_F(Headless, WindowFocusAndCloseArriveAsEvents) {
  EXPECT_EQ(backend.Title(), "Tessaro");
  EXPECT_TRUE(Pump().empty());  // showing the window sends nothing
  backend.Focus(false);
  backend.Focus(true);
  backend.Close();
  const std::vector<Event> expected = {Event::Of(EventType::FocusLost), Event::Of(EventType::FocusGained),
                                       Event::Of(EventType::Close)};
  EXPECT_EQ(Pump(), expected);
  EXPECT_TRUE(backend.HasMainWindow());  // a close is only asked for; the game decides

  // A key and a due tick are both left waiting, so that destroying the window has each kind to
  // drop.
  backend.StartFrameTimer(66);
  backend.KeyDown(Key::A);
  backend.FireTimer();
  backend.DestroyMainWindow();  // what waited goes with the window, and its timer
  EXPECT_FALSE(backend.HasMainWindow());
  EXPECT_FALSE(backend.EventPending());
  // False shows that the timer stopped too; otherwise a tick could be queued for a window that is
  // gone.
  EXPECT_FALSE(backend.FireTimer());
  backend.DestroyMainWindow();  // harmless without a window
}

TEST_F(Headless, WaitEventAsksTheIdleHandlerAndNeverBlocks) {
  Event e;
  EXPECT_FALSE(backend.WaitEvent(e));  // no idle handler: no more input

  // The handler returns true after making input and false when there is no more. Calls 1 and 2
  // supply A and B for the first two waits; call 3 returns false, which ends the third wait, so
  // the count stops at 3.
  int calls = 0;
  backend.SetIdleHandler([&] {
    if (++calls > 2) return false;
    backend.KeyDown(calls == 1 ? Key::A : Key::B);
    return true;
  });
  ASSERT_TRUE(backend.WaitEvent(e));
  EXPECT_EQ(e, Event::Pressed(Key::A));
  ASSERT_TRUE(backend.WaitEvent(e));
  EXPECT_EQ(e, Event::Pressed(Key::B));
  EXPECT_FALSE(backend.WaitEvent(e));
  EXPECT_EQ(calls, 3);
}

TEST_F(Headless, MouseInputIsClampedAndPrecededByAMove) {
  // The point is held to the 800 x 600 table: -5 becomes 0 and 900 becomes 599.
  backend.MouseMove(-5, 900);
  EXPECT_EQ(Pump(), std::vector<Event>{Event::Move(0, 599)});
  backend.MouseMove(900, -1);
  backend.LeftDown(10, 20);  // its move replaces the waiting one
  // This move cannot replace the waiting one, because the left press lies between them; moves
  // merge only when next to each other. Three calls therefore give four events.
  backend.RightUp(799, 599);
  std::vector<Event> expected = {Event::Move(10, 20), Event::Down(MouseButton::Left, 10, 20), Event::Move(799, 599),
                                 Event::Up(MouseButton::Right, 799, 599)};
  EXPECT_EQ(Pump(), expected);

  // The wheel: a move to the pointer, then the signed turn, either way, as large as it comes.
  for (int notches : {2, -3, 9999}) {
    // The second and third rounds expect a move as well, although the pointer is already at 300,
    // 599.
    backend.Wheel(notches, 300, 900);
    expected = {Event::Move(300, 599), Event::Turn(notches, 300, 599)};
    EXPECT_EQ(Pump(), expected);
  }
}

TEST_F(Headless, ANewWindowSizeIsOneResizeAndPointersCarryTheirWindowPixel) {
  int w = 0, h = 0;
  backend.WindowSize(w, h);
  EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({800, 600}));
  backend.SetWindowSize(800, 600);  // no change: no event
  EXPECT_TRUE(Pump().empty());
  // Both sizes are set before anything is taken, so only the later one may arrive.
  backend.SetWindowSize(1280, 720);
  backend.SetWindowSize(1600, 1200);
  EXPECT_EQ(Pump(), std::vector<Event>{Event::Resized(1600, 1200)});
  backend.WindowSize(w, h);
  EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({1600, 1200}));
  // Twice the table: a table point is the centre of its 2 x 2 square.
  backend.LeftDown(10, 900);
  // At twice the size, table point 10 covers window pixels 20 and 21, and the centre rule gives 2
  // * 10 + 1 = 21. The height is clamped before it is mapped: 900 becomes 599, then 2 * 599 + 1 =
  // 1199.
  const std::vector<Event> expected = {Event::Move(10, 599).InWindow(21, 1199),
                                       Event::Down(MouseButton::Left, 10, 599).InWindow(21, 1199)};
  EXPECT_EQ(Pump(), expected);
  backend.SetWindowSize(0, 99999);  // each side held to 1..kMaxWindowSide
  EXPECT_EQ(Pump(), std::vector<Event>{Event::Resized(1, HeadlessBackend::kMaxWindowSide)});
}

TEST_F(Headless, AltCombinationsAndF10NeverArrive) {
  backend.KeyDown(Key::Escape);
  backend.KeyUp(Key::Escape);
  backend.KeyDown(Key::F10);
  backend.KeyUp(Key::F10);
  backend.KeyDown(Key::F11);  // full screen, in a real window
  // Alt itself does not arrive, nor does a key pressed or released while it is held.
  backend.KeyDown(Key::Alt);
  backend.KeyDown(Key::F4);  // Alt+F4
  backend.KeyUp(Key::F4);
  backend.KeyUp(Key::Alt);
  backend.KeyDown(Key::None);  // no key at all
  // Q arriving proves that releasing Alt cleared the held state; a stuck Alt would swallow it.
  backend.KeyDown(Key::Q);
  const std::vector<Event> expected = {Event::Pressed(Key::Escape), Event::Released(Key::Escape),
                                       Event::Pressed(Key::Q)};
  EXPECT_EQ(Pump(), expected);
}

TEST_F(Headless, KeysCarryShiftWhileItIsHeld) {
  backend.KeyDown(Key::Tab);
  backend.KeyDown(Key::Shift);
  backend.KeyDown(Key::Tab);
  backend.KeyUp(Key::Tab);
  backend.KeyUp(Key::Shift);
  backend.KeyUp(Key::Tab);
  // Shift's state changes before its own event is made, so its press carries the flag and its
  // release does not. The last Tab release comes after Shift is up and is plain again, though that
  // Tab was pressed with Shift held.
  const std::vector<Event> expected = {Event::Pressed(Key::Tab),        Event::Pressed(Key::Shift, true),
                                       Event::Pressed(Key::Tab, true),  Event::Released(Key::Tab, true),
                                       Event::Released(Key::Shift),     Event::Released(Key::Tab)};
  EXPECT_EQ(Pump(), expected);
}

TEST_F(Headless, TimerTicksOnTheVirtualClockOneAtATime) {
  EXPECT_FALSE(backend.FireTimer());  // not started
  EXPECT_EQ(backend.Now(), 0u);
  backend.StartFrameTimer(66);
  backend.MouseMove(1, 1);
  // Each firing moves the clock by the full period, 66 and then 132, even when the earlier tick
  // has not been taken. Time therefore runs on while ticks never pile up.
  EXPECT_TRUE(backend.FireTimer());
  EXPECT_TRUE(backend.FireTimer());  // still one tick pending
  EXPECT_EQ(backend.Now(), 132u);
  const std::vector<Event> expected = {Event::Move(1, 1), Event::Of(EventType::Tick)};
  EXPECT_EQ(Pump(), expected);

  // Leaves a tick due, so that stopping the timer has something to remove.
  backend.FireTimer();
  backend.StopFrameTimer();  // a due tick goes with its timer
  EXPECT_FALSE(backend.EventPending());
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
  // Of the four presents, the first counts as changed because no frame came before it, and the
  // third because of its one pixel. The second and fourth repeat their predecessor, hence 4
  // presented and 2 changed.
  backend.Present(frame.data(), nullptr);
  backend.Present(frame.data(), nullptr);
  // The very last pixel is used, so a compare that stops short would miss it.
  frame[kScreenWidth * kScreenHeight - 1] = 0;  // one pixel differs
  backend.Present(frame.data(), nullptr);
  backend.Present(frame.data(), nullptr);
  EXPECT_EQ(backend.PresentCount(), 4);
  EXPECT_EQ(backend.ChangedPresentCount(), 2);
  ASSERT_NE(backend.LastFrame(), nullptr);
  EXPECT_EQ(backend.LastFrame()[kScreenWidth * kScreenHeight - 1], 0);

  backend.ClosePresenter();
  // Alters the caller's buffer after the presenter closed. The old 0x1234 must still be found in
  // LastFrame, which shows both that the late frame was ignored and that the backend keeps its own
  // copy.
  frame[0] = 0;
  backend.Present(frame.data(), nullptr);  // nothing is shown without a presenter
  EXPECT_EQ(backend.PresentCount(), 4);
  EXPECT_EQ(backend.LastFrame()[0], 0x1234);
}

namespace {
// Reads a PNG written by WriteFramePng back into RGB bytes.
bool ReadRgbPng(const char* path, std::vector<uint8_t>& rgb, png_uint_32& w, png_uint_32& h) {
  // libpng's simplified reader needs a zeroed structure with the version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  // The format must be chosen before PNG_IMAGE_SIZE, which works out the bytes from format and
  // dimensions: 800 * 600 * 3 = 1440000 here.
  image.format = PNG_FORMAT_RGB;
  w = image.width;
  h = image.height;
  rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which is why the tests can index the bytes
  // directly.
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}
}  // namespace

TEST(FramePng, WritesTheFrameAs24BitColourInEitherLayout) {
  // White is all three masks together, so it is 0x7FFF in the second layout, where the top bit
  // belongs to no colour.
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
    // Four pixels of three bytes: white, red, green and an untouched black. A full 5-bit channel,
    // 31, has to be stretched to 255; merely shifting it left by 3 would give 248.
    EXPECT_EQ(start, (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0}));
    const std::vector<uint8_t> end(rgb.end() - 3, rgb.end());
    EXPECT_EQ(end, (std::vector<uint8_t>{0, 0, 255}));
  }
  std::remove(path);
  // The temporary vector of 800 * 600 pixels lives until the whole expression ends, so its pointer
  // stays valid during the call.
  EXPECT_FALSE(HeadlessBackend::WriteFramePng("/nonexistent-folder/x.png", std::vector<uint16_t>(480000).data(),
                                              PixelMasks{}));
  HeadlessBackend fresh;
  EXPECT_FALSE(fresh.WritePng(path));  // nothing presented yet
}

TEST_F(Headless, ShotWritesTheWindowFrameAtItsSizeWhileWindowFramesShow) {
  PixelMasks masks;
  ASSERT_TRUE(backend.OpenPresenter(masks));
  const char* path = "window_png_test.png";
  std::vector<uint16_t> classic(kScreenWidth * kScreenHeight, 0xF800);
  backend.Present(classic.data(), nullptr);
  constexpr int kW = 1280, kH = 720;
  backend.SetWindowSize(kW, kH);
  std::vector<uint32_t> frame(kW * kH, 0xFF000000);
  frame[0] = 0xFF102030;
  frame[kW * kH - 1] = 0xFFFFFFFF;
  backend.PresentWindow(frame.data(), kW, kH, nullptr);
  // This pixel is at 1, 1, outside the 4 x 4 box at 100, 100 that is told below. The backend must
  // count the missed change and still keep the whole new frame, which the green pixel read back
  // from the file confirms.
  frame[kW + 1] = 0xFF00FF00;
  const PresentRect wrong{100, 100, 4, 4};
  const FrameChanges changes{&wrong, 1};
  backend.PresentWindow(frame.data(), kW, kH, &changes);  // changed outside what it was told
  EXPECT_EQ(backend.ChangesMissed(), 1);
  // One classic frame and two window frames, each different from what was shown before.
  EXPECT_EQ(backend.ChangedPresentCount(), 3);
  ASSERT_TRUE(backend.WritePng(path));
  std::vector<uint8_t> rgb;
  png_uint_32 w = 0, h = 0;
  ASSERT_TRUE(ReadRgbPng(path, rgb, w, h));
  EXPECT_EQ(w, static_cast<png_uint_32>(kW));
  EXPECT_EQ(h, static_cast<png_uint_32>(kH));
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), (std::vector<uint8_t>{0x10, 0x20, 0x30}));
  // Pixel 1, 1 is number 1280 + 1 = 1281, so its three bytes start at 3843.
  EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + (kW + 1) * 3, rgb.begin() + (kW + 2) * 3), (std::vector<uint8_t>{0, 255, 0}));
  EXPECT_EQ(std::vector<uint8_t>(rgb.end() - 3, rgb.end()), (std::vector<uint8_t>{255, 255, 255}));
  // The classic frame again, even one equal to the one before, is what shows and what is written.
  backend.Present(classic.data(), nullptr);
  // The pixels equal the earlier classic frame, but a window frame was showing in between, so this
  // counts as a change.
  EXPECT_EQ(backend.ChangedPresentCount(), 4);
  ASSERT_TRUE(backend.WritePng(path));
  ASSERT_TRUE(ReadRgbPng(path, rgb, w, h));
  EXPECT_EQ(w, 800u);
  EXPECT_EQ(h, 600u);
  EXPECT_EQ(rgb[0], 255);
  std::remove(path);
}

namespace {
// A sound source that numbers its frames: left is n and right is -n. The number lives with the
// caller and runs on across calls, so a lost, repeated or swapped frame shows as a wrong value.
// The count is in stereo frames, so the buffer takes twice as many samples.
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
  backend.StartFrameTimer(66);
  for (int i = 0; i < 100; ++i) backend.FireTimer();
  const auto& rec = backend.Recorder().Recorded();
  // A tick of 66 ms is 1455.3 frames. Dropping the fraction each time would give 145500 after 100
  // ticks instead of 145530, so the remainder has to be carried over.
  ASSERT_EQ(rec.size(), 2u * (6600 * 22050 / 1000));  // 6.6 s of stereo frames, exactly
  EXPECT_EQ(rec[2 * 1000], 1000);
  EXPECT_EQ(rec[2 * 1000 + 1], -1000);

  // An hour of ticks: every frame is counted, only the last seconds are kept, in order.
  for (int i = 0; i < 54500; ++i) backend.FireTimer();
  // The 64-bit start matters: 54600 * 66 * 22050 is about 79 thousand million before the division,
  // too large for 32 bits.
  const uint64_t pulled = uint64_t{54600} * 66 * 22050 / 1000;
  EXPECT_EQ(backend.Recorder().FramesPulled(), pulled);
  const size_t kept = rec.size() / 2;
  // The length is checked as a range, at least one and less than two spans of kKeptSeconds, so
  // older sound may be dropped in blocks.
  EXPECT_GE(kept, size_t{RecordingAudioDevice::kKeptSeconds} * 22050);
  EXPECT_LT(kept, size_t{2 * RecordingAudioDevice::kKeptSeconds} * 22050);
  // The oldest frame kept has the number pulled - kept. The cast wraps it to 16 bits just as Ramp
  // did.
  EXPECT_EQ(rec[0], static_cast<int16_t>(pulled - kept));
  EXPECT_EQ(rec[rec.size() - 2], static_cast<int16_t>(pulled - 1));
  backend.Recorder().ClearRecorded();
  // After closing, the timer still runs but must pull no sound; this also ends the use of the
  // local counter before it goes out of scope.
  audio->Close();
  backend.FireTimer();
  EXPECT_TRUE(backend.Recorder().Recorded().empty());

  RecordingAudioDevice silent;
  silent.SetAvailable(false);
  EXPECT_FALSE(silent.Open(Ramp, &next));
}

TEST(HeadlessRecords, CursorAndMessageBoxes) {
  // No window is created here, so the cursor and message box records must work without one.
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
  EXPECT_FALSE(backend.CreateMainWindow("Tessaro"));
}
