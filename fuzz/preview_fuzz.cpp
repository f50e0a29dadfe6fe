// libFuzzer target: the preview file (".prv") of a save, through BlockFile, as the open dialog's
// list reads it. A read either fails or gives exactly 200 x 150 pixels, never touching memory
// beyond them, and reads the same again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "gfx/pixel_layout.h"
#include "save/block_file.h"
#include "save/saved_puzzle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryFile file;
  file.Set({data, size});
  std::vector<uint16_t> pixels(saved_puzzle::kPreviewPixels);
  bool read = false;
  {
    BlockFile stream(file.Path(), BlockFile::Mode::Read);
    read = ReadPreviewFile(stream, pixels.data(), PixelLayout{});
    if (read && stream.Failed()) __builtin_trap();
  }
  if (!read) return 0;
  BlockFile check(file.Path(), BlockFile::Mode::Read);
  std::vector<uint16_t> again(saved_puzzle::kPreviewPixels);
  if (!ReadPreviewFile(check, again.data(), PixelLayout{}) || again != pixels) __builtin_trap();
  return 0;
}
