// The headless backend: the message queue, a virtual clock, a recording presenter and audio device.
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstring>

namespace {
// Button flags of mouse messages, as the window system puts them in wParam.
constexpr uint32_t kLeftButtonFlag = 1;
constexpr uint32_t kRightButtonFlag = 2;
constexpr size_t kFramePixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
// Key messages carry a repeat count of 1; releases also the previous-state and transition bits.
constexpr int32_t kKeyDownBits = 1;
constexpr int32_t kKeyUpBits = static_cast<int32_t>(0xC0000001u);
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

void RecordingAudioDevice::Pull(int frameCount) {
  if (!mix_ || frameCount <= 0) return;
  size_t start = recorded_.size();
  recorded_.resize(start + static_cast<size_t>(frameCount) * 2, 0);
  mix_(user_, recorded_.data() + start, frameCount);
  framesPulled_ += static_cast<uint64_t>(frameCount);
  // Dropping the oldest samples once the recording holds twice what is kept keeps the cost of
  // the move amortised over many pulls.
  constexpr size_t kKept = size_t{kKeptSeconds} * kSampleRate * 2;
  if (recorded_.size() >= 2 * kKept) recorded_.erase(recorded_.begin(), recorded_.end() - kKept);
}

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::CreateMainWindow(const char* title, WindowProc proc) {
  if (!windowAvailable_ || !proc || HasMainWindow()) return false;
  title_ = title ? title : "";
  OpenWindow(proc);
  return true;
}

void HeadlessBackend::CloseWindowResources() { timers_.clear(); }

bool HeadlessBackend::PeekMessage() { return queue_.Pending(); }

bool HeadlessBackend::GetMessage(Message& out) {
  while (!queue_.Pending()) {
    if (!idle_ || !idle_()) {
      out = Message{msg::Quit, 0, 0};
      return false;
    }
  }
  queue_.Take(out);
  return out.message != msg::Quit;
}

void HeadlessBackend::SetTimer(uint32_t id, uint32_t periodMs) {
  for (Timer& t : timers_) {
    if (t.id == id) {
      t.periodMs = periodMs;
      return;
    }
  }
  timers_.push_back(Timer{id, periodMs});
}

void HeadlessBackend::KillTimer(uint32_t id) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                timers_.end());
  queue_.ClearTimer(id);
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
    if (std::memcmp(before + row, now + row, kScreenWidth * sizeof(uint16_t)) == 0) continue;
    for (int x = 0; x < kScreenWidth; ++x) {
      if (before[row + x] == now[row + x]) continue;
      bool inside = false;
      for (size_t i = 0; i < changes.count && !inside; ++i) {
        const PresentRect& r = changes.rects[i];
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
  lastChangesArea_ = -1;
  if (changes) {
    lastChangesArea_ = 0;
    for (size_t i = 0; i < changes->count; ++i) lastChangesArea_ += int64_t{changes->rects[i].w} * changes->rects[i].h;
  }
  if (frame_.size() != kFramePixels) changes = nullptr;
  if (changes && !ChangedOnlyInside(frame_.data(), pixels, *changes)) ++changesMissed_;
  if (frame_.size() == kFramePixels && std::memcmp(frame_.data(), pixels, kFramePixels * sizeof(uint16_t)) == 0)
    return;
  frame_.assign(pixels, pixels + kFramePixels);
  ++changedCount_;
}

void HeadlessBackend::MouseMove(int x, int y) {
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  queue_.Post(Message{msg::MouseMove, buttons_, PackPoint(x, y)});
}

void HeadlessBackend::PostButton(uint32_t message, int x, int y) {
  MouseMove(x, y);
  switch (message) {
    case msg::LeftDown: buttons_ |= kLeftButtonFlag; break;
    case msg::LeftUp: buttons_ &= ~kLeftButtonFlag; break;
    case msg::RightDown: buttons_ |= kRightButtonFlag; break;
    case msg::RightUp: buttons_ &= ~kRightButtonFlag; break;
  }
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  queue_.Post(Message{message, buttons_, PackPoint(x, y)});
}

void HeadlessBackend::LeftDown(int x, int y) { PostButton(msg::LeftDown, x, y); }
void HeadlessBackend::LeftUp(int x, int y) { PostButton(msg::LeftUp, x, y); }
void HeadlessBackend::RightDown(int x, int y) { PostButton(msg::RightDown, x, y); }
void HeadlessBackend::RightUp(int x, int y) { PostButton(msg::RightUp, x, y); }

void HeadlessBackend::Wheel(int notches, int x, int y) {
  MouseMove(x, y);
  queue_.Post(Message{msg::MouseWheel, WheelParam(notches, buttons_), PackPoint(std::clamp(x, 0, kScreenWidth - 1),
                                                           std::clamp(y, 0, kScreenHeight - 1))});
}

void HeadlessBackend::PostKey(bool down, uint32_t vk) {
  bool system = altHeld_ || vk == key::Alt || vk == key::F10;
  if (vk == key::Alt) altHeld_ = down;
  uint32_t message = down ? (system ? msg::SysKeyDown : msg::KeyDown) : (system ? msg::SysKeyUp : msg::KeyUp);
  queue_.Post(Message{message, vk, down ? kKeyDownBits : kKeyUpBits});
}

void HeadlessBackend::KeyDown(uint32_t vk) { PostKey(true, vk); }
void HeadlessBackend::KeyUp(uint32_t vk) { PostKey(false, vk); }

void HeadlessBackend::Close() { queue_.Post(Message{msg::Close, 0, 0}); }

void HeadlessBackend::Focus(bool focused) { Send(focused ? msg::SetFocus : msg::KillFocus, 0, 0); }

bool HeadlessBackend::FireTimer() {
  if (timers_.empty()) return false;
  uint32_t period = timers_.front().periodMs;
  for (const Timer& t : timers_) queue_.SetTimerDue(t.id);
  nowMs_ += period;
  // The sound that would have played meanwhile; computed from the clock so that it does not drift.
  uint64_t target = nowMs_ * RecordingAudioDevice::kSampleRate / 1000;
  if (target > audioFrames_) {
    audio_.Pull(static_cast<int>(target - audioFrames_));
    audioFrames_ = target;
  }
  return true;
}
