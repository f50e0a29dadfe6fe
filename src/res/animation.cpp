// Animation loading: every frame block is read into a buffer of its own and checked like a
// picture entry; frame counts and block sizes from the descriptor are capped before any is read.
#include "res/animation.h"

#include <new>

#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "res/entry_layout.h"

namespace {
// All frames of one animation together.
constexpr uint64_t kMaxFrameBytes = 256ull << 20;
}  // namespace

// Picture's destructor can no longer reach this override, so the frames have to go here.
Animation::~Animation() { Animation::Unload(); }

void Animation::FreeFrames() {
  // The base was handed a pointer to a frame's converted copy, so it is withdrawn before the
  // frames are destroyed.
  ShowConverted(nullptr);
  frames.clear();
  frameCount = 0;
}

void Animation::Load() {
  uint32_t size = 0;
  uint8_t* data = LoadEntry(size);
  if (!data) return;
  const uint32_t count = size >= 12 ? ReadLe32(data + 8) : 0;
  // A descriptor is 12 bytes, with the frame count at offset 8, then 12 bytes per frame, so two
  // frames need 36. The sum is taken in 64 bits, so that a huge count cannot wrap.
  if (count < 1 || count > static_cast<uint32_t>(entry_layout::kMaxFrames) || 12 + 12ull * count > size) {
    ReleaseLoadedEntry();
    return;
  }
  header = data;
  FreeFrames();
  // Sized once, before any address inside a frame is handed out: growing the vector later would
  // move the converted copies.
  frames.resize(count);
  uint64_t total = 0;
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    const uint8_t* record = data + 12 + 12 * i;
    const uint32_t offset = ReadLe32(record);
    const uint32_t unpacked = ReadLe32(record + 4);
    const uint32_t stored = ReadLe32(record + 8);
    total += unpacked;
    // Checked before the allocation. The lower bound keeps the placement and palette, which are
    // read in place below, inside the buffer.
    ok = unpacked >= kPixelOffset && unpacked <= pack_limits::kMaxEntrySize && total <= kMaxFrameBytes &&
         pack->BlockFits(offset, unpacked, stored);
    if (!ok) break;
    Frame& f = frames[i];
    f.buffer.reset(new (std::nothrow) uint8_t[unpacked]);
    ok = f.buffer && pack->ReadBlock(offset, f.buffer.get(), unpacked, stored) == unpacked &&
         ValidPicture(f.buffer.get(), unpacked);
    if (!ok) break;
    // These three point into the frame's own buffer and live exactly as long as it does.
    f.placement = reinterpret_cast<Placement*>(f.buffer.get() + kPlacementOffset);
    f.palette = reinterpret_cast<uint16_t*>(f.buffer.get() + kPaletteOffset);
    f.pixels = f.buffer.get() + kPixelOffset;
    // Frame buffers are private: always freshly read.
    entry_layout::ConvertPalette(Owner()->Layout(), f.palette);
  }
  if (!ok) {
    // One bad frame drops those already read, and loaded is not set.
    FreeFrames();
    ReleaseLoadedEntry();
    return;
  }
  frameCount = static_cast<int>(count);
  // The frame number outlives Unload, so a reload shows the same frame unless there are now too
  // few.
  if (currentFrame >= frameCount) currentFrame = 0;
  drawRoutine = BlitIndexedTransparent;
  hitRoutine = HitIndexed;
  placement = frames[currentFrame].placement;
  palette = frames[currentFrame].palette;
  pixels = frames[currentFrame].pixels;
  ShowConverted(&frames[currentFrame].converted);
  tag = entry_layout::kAnimation;
  loaded = true;
}

void Animation::Unload() {
  if (!loaded) return;
  FreeFrames();
  Picture::Unload();
}

void Animation::SetFrame(int i) {
  if (!loaded || i == currentFrame || i < 0 || i >= frameCount) return;
  Frame& f = frames[static_cast<size_t>(i)];
  placement = f.placement;
  palette = f.palette;
  pixels = f.pixels;
  ShowConverted(&f.converted);
  currentFrame = i;
}

void Animation::NextFrame() {
  // On the last frame the step falls outside SetFrame's range check and changes nothing.
  if (loaded) SetFrame(currentFrame + 1);
}

void Animation::MoveAllBy(int dx, int dy) {
  if (!loaded) return;
  // The base's placement points at the current frame's, so the shown picture moves along, and
  // frames shown later appear at the shifted place.
  for (Frame& f : frames) {
    f.placement->x += dx;
    f.placement->y += dy;
  }
}
