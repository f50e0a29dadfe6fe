// libFuzzer target: picture, animation and mask entries as the resource objects load and draw
// them. The first byte picks the object (opaque, glass or puzzle picture, animation, mask); the
// rest is entry "e", the first of its pack, so that the block offsets of an animation address the
// input itself. The pack also holds "goldbase", a small base picture for masks to name. Each
// loaded object is drawn at several places onto an exactly sized surface and hit-tested.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "gfx/blit.h"
#include "pack/pack_library.h"
#include "res/animation.h"
#include "res/entry_layout.h"
#include "res/glass_picture.h"
#include "res/masked_picture.h"
#include "res/picture.h"
#include "res/puzzle_picture.h"

namespace {
constexpr int kSurfaceW = 800, kSurfaceH = 600;

fuzz::MemoryFile& File() {
  static fuzz::MemoryFile file;
  return file;
}

std::vector<uint16_t>& Surface() {
  static std::vector<uint16_t> surface(kSurfaceW * kSurfaceH);
  return surface;
}

std::unique_ptr<Picture> Make(PackLibrary* library, uint8_t kind, const char* pack) {
  switch (kind % 5) {
    case 0: return std::make_unique<Picture>(library, "e", pack);
    case 1: return std::make_unique<GlassPicture>(library, "e", pack);
    case 2: return std::make_unique<PuzzlePicture>(library, "e", pack);
    case 3: return std::make_unique<Animation>(library, "e", pack);
    default: return std::make_unique<MaskedPicture>(library, "e", pack);
  }
}

// A coordinate of the surface's neighbourhood: an object's sizes are not checked when it draws
// nothing (a glass picture from another tag keeps only its placement).
int Near(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -4 * kSurfaceW, 4 * kSurfaceW)); }

// Draws at its own place, then near every edge of the surface and beyond it.
unsigned Exercise(Picture& p) {
  const DrawTarget to{Surface().data(), nullptr, false};
  unsigned sum = 0;
  const int64_t w = p.Width(), h = p.Height();
  p.Draw(to);
  for (int y : {Near(-h / 2), 0, Near(kSurfaceH - h / 2), kSurfaceH - 1}) {
    for (int x : {Near(-w / 2), 0, Near(kSurfaceW - w / 2), kSurfaceW - 1}) {
      p.MoveTo(x, y);
      p.Draw(to);
      for (int64_t dy : {int64_t{0}, h / 2, h - 1})
        for (int64_t dx : {int64_t{0}, w / 2, w - 1}) sum += p.HitTest(Near(x + dx), Near(y + dy)) != nullptr;
    }
  }
  p.MoveTo(-1 << 20, 1 << 20);
  p.Draw(to);
  return sum;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  File();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Every frame is decoded on its own: past a few dozen frames and 64 KiB of them an animation
  // only takes longer (see fuzz::UnpackedTotal). Counts beyond the reader's cap still go
  // through: it refuses them before it reads anything.
  if (data[0] % 5 == 3 && size >= 13) {
    const uint32_t frames = ReadLe32(data + 9);
    if (frames > 64 && frames <= static_cast<uint32_t>(entry_layout::kMaxFrames)) return 0;
    if (fuzz::UnpackedTotal(data + 1, size - 1, 12, 12, frames) > fuzz::kMaxUnpackedTotal) return 0;
  }
  static const std::vector<uint8_t> base = fuzz::PictureEntry("fon0", 0, 0, 280, 240, 256);
  File().Set(fuzz::RawPack({{"e", 0, {data + 1, size - 1}}, {"goldbase", MakeTag("fon0"), base}}));
  PackLibrary library(fuzz::kFolder);
  unsigned sum = 0;
  {
    std::unique_ptr<Picture> p = Make(&library, data[0], File().Name().c_str());
    p->Load();
    if (p->IsLoaded()) {
      if (auto* a = dynamic_cast<Animation*>(p.get())) {
        for (int i = 0; i < a->FrameCount(); ++i) {
          a->SetFrame(i);
          sum += Exercise(*a);
        }
      } else {
        sum += Exercise(*p);
        if (p->GetPixels()) sum += fuzz::Touch(p->GetPixels(), static_cast<size_t>(p->Width()) * static_cast<size_t>(p->Height()));
      }
    }
    p->Unload();
    p->Load();
  }
  fuzz::Keep(sum);
  return 0;
}
