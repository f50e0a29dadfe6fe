// libFuzzer target: the photo index ("myphotos.idx") parsed from its bytes. A refusal leaves no
// records; an accepted index names only plain files and plain (or no) entries, each with a display
// name of at most 63 bytes without control characters (the entry name when the index gives none),
// and what is read is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack.h"
#include "photos/photo_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<photos::IndexRecord> records(1);
  const bool read = photos::ParseIndex({reinterpret_cast<const char*>(data), size}, records);
  if (!read) {
    if (!records.empty()) __builtin_trap();
    return 0;
  }
  for (const photos::IndexRecord& r : records) {
    if (r.file.empty() || r.file.find_first_of(std::string_view("/\n\0", 3)) != std::string::npos) __builtin_trap();
    // An entry name is a pack's: plain, at most 15 bytes, no byte below a space.
    if (!r.entry.empty() && (!IsPlainName(r.entry.c_str()) || r.entry.size() > 15)) __builtin_trap();
    for (unsigned char c : r.entry)
      if (c < 32 || c == 127) __builtin_trap();
    if (r.interrupted && !r.entry.empty()) __builtin_trap();
    if (r.display.size() > photos::kMaxDisplayName || (r.display.empty() && !r.entry.empty())) __builtin_trap();
    for (unsigned char c : r.display)
      if (c < 32 || c == 127 || c == '/') __builtin_trap();
  }
  std::vector<photos::IndexRecord> again;
  if (!photos::ParseIndex(photos::IndexText(records), again) || again != records) __builtin_trap();
  return 0;
}
