// The headless backend: the event queue, a virtual clock, a recording presenter and audio device.
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstring>

#include "platform/table_placement.h"

namespace {
constexpr size_t kFramePixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
}  // namespace

bool RecordingAudioDevice::Open(MixCallback mix, void* user) {
  if (!available_ || !mix) return false;
  mix_ = mix;
  user_ = user;
  return true;
}

void RecordingAudioDevice::Close() {
  mix_ = nullptr;
  user_ = nullptr;
}

// Runs the mix callback synchronously for this many stereo frames and appends the result to the
// recording. Without an open device it does nothing.
void RecordingAudioDevice::Pull(int frameCount) {
  if (!mix_ || frameCount <= 0) return;
  size_t start = recorded_.size();
  // Two samples per frame. The new part starts as zeros, so whatever the callback leaves unwritten
  // is silence.
  recorded_.resize(start + static_cast<size_t>(frameCount) * 2, 0);
  mix_(user_, recorded_.data() + start, frameCount);
  // Counts every frame ever pulled, so it does not shrink when the recording is trimmed below.
  framesPulled_ += static_cast<uint64_t>(frameCount);
  // Dropping the oldest samples once the recording holds twice what is kept keeps the cost of
  // the move amortised over many pulls.
  constexpr size_t kKept = size_t{kKeptSeconds} * kSampleRate * 2;
  if (recorded_.size() >= 2 * kKept) recorded_.erase(recorded_.begin(), recorded_.end() - kKept);
}

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::CreateMainWindow(const char* title) {
  if (!windowAvailable_ || HasMainWindow()) return false;
  title_ = title ? title : "";
  OpenWindow();
  return true;
}

void HeadlessBackend::CloseWindowResources() { periodMs_ = 0; }

// Never blocks: with the queue empty it calls idle_ repeatedly until an event is pending. False
// means there is no idle_ or it gave up, so an idle_ that returns true must sooner or later lead
// to an event.
bool HeadlessBackend::WaitEvent(Event& out) {
  while (!queue_.Pending()) {
    if (!idle_ || !idle_()) return false;
  }
  return queue_.Take(out);
}

void HeadlessBackend::StartFrameTimer(int periodMs) {
  // Zero marks a stopped timer in FireTimer, so a period of zero or less is raised to 1.
  periodMs_ = periodMs > 0 ? periodMs : 1;
  ticksWanted_ = true;
}

void HeadlessBackend::NeedTicks(bool need) {
  ticksWanted_ = need;
  // A tick that is already due is withdrawn only while sleeping_ is set; without that flag
  // FireTimer queues ticks whatever ticksWanted_ says.
  if (!need && sleeping_) queue_.ClearTick();
}

void HeadlessBackend::RequestFrame(uint64_t atMs) {
  // Zero means that no frame is requested, so a request for time 0 is stored as 1. A new request
  // replaces the one still waiting.
  frameAt_ = std::max<uint64_t>(atMs, 1);
  // The requested time may already have passed; checking now makes the frame due without waiting
  // for the next clock step.
  ClockMoved();
}

void HeadlessBackend::StopFrameTimer() {
  periodMs_ = 0;
  queue_.ClearTick();
}

void HeadlessBackend::MessageBox(const char* text, const char* caption) {
  boxes_.push_back(Box{text ? text : "", caption ? caption : ""});
}

bool HeadlessBackend::OpenPresenter(PixelMasks& masks) {
  if (!displayAvailable_) return false;
  masks = masks_;
  presenterOpen_ = true;
  return true;
}

namespace {
// True when every pixel where `now` differs from `before` lies in one of the boxes.
bool ChangedOnlyInside(const uint16_t* before, const uint16_t* now, const FrameChanges& changes) {
  for (int y = 0; y < kScreenHeight; ++y) {
    const size_t row = static_cast<size_t>(y) * kScreenWidth;
    // Equal rows are skipped whole, so the search through the boxes runs only for pixels that
    // really differ.
    if (std::memcmp(before + row, now + row, kScreenWidth * sizeof(uint16_t)) == 0) continue;
    for (int x = 0; x < kScreenWidth; ++x) {
      if (before[row + x] == now[row + x]) continue;
      bool inside = false;
      for (size_t i = 0; i < changes.count && !inside; ++i) {
        const PresentRect& r = changes.rects[i];
        // Boxes are half-open: x = 10 with w = 5 covers columns 10 to 14.
        inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      }
      if (!inside) return false;
    }
  }
  return true;
}
}  // namespace

void HeadlessBackend::Present(const uint16_t* pixels, const FrameChanges* changes) {
  if (!presenterOpen_ || !pixels) return;
  ++presentCount_;
  // -1 records a present that came without a change list, as opposed to 0 for a list that is
  // empty. Overlapping boxes are counted once for each box.
  lastChangesArea_ = -1;
  if (changes) {
    lastChangesArea_ = 0;
    for (size_t i = 0; i < changes->count; ++i) lastChangesArea_ += int64_t{changes->rects[i].w} * changes->rects[i].h;
  }
  // The boxes describe differences from the previous 16-bit frame. With no such frame, or with a
  // window picture shown in between, there is nothing valid to check them against.
  if (frame_.size() != kFramePixels || showsWindow_) changes = nullptr;
  if (changes && !ChangedOnlyInside(frame_.data(), pixels, *changes)) ++changesMissed_;
  const bool shown = !showsWindow_;
  showsWindow_ = false;
  // An identical frame counts as presented but not as changed. After a window picture it does
  // count as changed, because the screen switches back even if frame_ holds the same pixels.
  if (shown && frame_.size() == kFramePixels &&
      std::memcmp(frame_.data(), pixels, kFramePixels * sizeof(uint16_t)) == 0)
    return;
  frame_.assign(pixels, pixels + kFramePixels);
  ++changedCount_;
}

void HeadlessBackend::PresentWindow(const uint32_t* pixels, int w, int h, const FrameChanges* changes) {
  if (!presenterOpen_ || !pixels || w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide) return;
  ++presentCount_;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Must be worked out before showsWindow_ is set below. It also guards the comparisons, which
  // read window_ at the size of the new picture.
  const bool same = showsWindow_ && w == windowFrameW_ && h == windowFrameH_;
  showsWindow_ = true;
  if (same && changes) {
    // As Present: a pixel that changed outside the boxes would be stale on a trusting screen.
    for (int y = 0; y < h; ++y) {
      const uint32_t* before = window_.data() + static_cast<size_t>(y) * w;
      const uint32_t* now = pixels + static_cast<size_t>(y) * w;
      if (std::memcmp(before, now, static_cast<size_t>(w) * sizeof(uint32_t)) == 0) continue;
      bool missed = false;
      for (int x = 0; x < w && !missed; ++x) {
        if (before[x] == now[x]) continue;
        bool inside = false;
        for (size_t i = 0; i < changes->count && !inside; ++i) {
          const PresentRect& r = changes->rects[i];
          inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        }
        missed = !inside;
      }
      if (missed) {
        // At most one miss is counted per present, however many pixels lie outside the boxes.
        ++changesMissed_;
        break;
      }
    }
  }
  if (same && std::memcmp(window_.data(), pixels, count * sizeof(uint32_t)) == 0) return;
  window_.assign(pixels, pixels + count);
  windowFrameW_ = w;
  windowFrameH_ = h;
  ++changedCount_;
}

void HeadlessBackend::SetWindowSize(int w, int h) {
  w = std::clamp(w, 1, kMaxWindowSide);
  h = std::clamp(h, 1, kMaxWindowSide);
  // Setting the current size again, after clamping, posts no event.
  if (w == windowW_ && h == windowH_) return;
  windowW_ = w;
  windowH_ = h;
  queue_.Post(Event::Resized(w, h));
}

void HeadlessBackend::PostPointer(Event e) {
  e.x = std::clamp(e.x, 0, kScreenWidth - 1);
  e.y = std::clamp(e.y, 0, kScreenHeight - 1);
  // Uses the window size at the moment of posting; a later resize does not alter events already
  // queued.
  TableToWindow(PlaceTable(windowW_, windowH_), e.x, e.y, e.wx, e.wy);
  queue_.Post(e);
}

void HeadlessBackend::MouseMove(int x, int y) { PostPointer(Event::Move(x, y)); }

void HeadlessBackend::PostButton(EventType type, MouseButton button, int x, int y) {
  // A move to the same spot goes ahead of the button event, as with a real mouse, so the receiver
  // knows the position before the press.
  MouseMove(x, y);
  PostPointer(Event{type, x, y, button});
}

void HeadlessBackend::LeftDown(int x, int y) { PostButton(EventType::ButtonDown, MouseButton::Left, x, y); }
void HeadlessBackend::LeftUp(int x, int y) { PostButton(EventType::ButtonUp, MouseButton::Left, x, y); }
void HeadlessBackend::RightDown(int x, int y) { PostButton(EventType::ButtonDown, MouseButton::Right, x, y); }
void HeadlessBackend::RightUp(int x, int y) { PostButton(EventType::ButtonUp, MouseButton::Right, x, y); }

void HeadlessBackend::Wheel(int notches, int x, int y) {
  MouseMove(x, y);
  PostPointer(Event::Turn(notches, x, y));
}

void HeadlessBackend::PostKey(bool down, Key k) {
  // Keys that count as system keys update the held state but are not posted. That covers
  // everything pressed or released while Alt is down, so a key pressed before Alt and released
  // during it yields no release event.
  const bool system = altHeld_ || k == Key::Alt || k == Key::F10 || k == Key::F11;
  if (k == Key::Alt) altHeld_ = down;
  // Updated before the event is built: pressing Shift reports shift as held, releasing it reports
  // it as not held.
  if (k == Key::Shift) shiftHeld_ = down;
  if (system || k == Key::None) return;
  queue_.Post(down ? Event::Pressed(k, shiftHeld_) : Event::Released(k, shiftHeld_));
}

void HeadlessBackend::KeyDown(Key k) { PostKey(true, k); }
void HeadlessBackend::KeyUp(Key k) { PostKey(false, k); }

void HeadlessBackend::Close() { queue_.Post(Event::Of(EventType::Close)); }

void HeadlessBackend::Focus(bool focused) {
  queue_.Post(Event::Of(focused ? EventType::FocusGained : EventType::FocusLost));
}

bool HeadlessBackend::FireTimer() {
  if (periodMs_ <= 0) return false;
  // The tick is marked due before the clock advances, so a handler that takes it later already
  // sees the time after the full period.
  if (ticksWanted_ || !sleeping_) queue_.SetTickDue();
  AdvanceClock(static_cast<uint64_t>(periodMs_));
  return true;
}

void HeadlessBackend::ClockMoved() {
  if (frameAt_ != 0 && frameAt_ <= nowMs_) {
    // Cleared so that one request makes one frame due; another needs a new RequestFrame.
    frameAt_ = 0;
    queue_.SetFrameDue();
  }
}

void HeadlessBackend::AdvanceClock(uint64_t ms) {
  nowMs_ += ms;
  ClockMoved();
  // The sound that would have played meanwhile; computed from the clock so that it does not drift.
  uint64_t target = nowMs_ * RecordingAudioDevice::kSampleRate / 1000;
  // Working from total time keeps the fractions. At a rate of 44100, ten steps of 1 ms pull 441
  // frames in all, while rounding each step down would give 440.
  if (target > audioFrames_) {
    audio_.Pull(static_cast<int>(target - audioFrames_));
    // Advances even if the device is closed and Pull did nothing, so opening it later does not
    // bring a burst of sound for the time gone by.
    audioFrames_ = target;
  }
}
