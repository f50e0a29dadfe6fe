// libFuzzer target: the time played beside a save or the resume slot (".prt"), read from a file as
// the game reads it. Anything but one plain number (and one line feed) reads as 0; a number reads
// as itself, and what is read is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "save/played_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryFile file;
  file.Set({data, size});
  const uint64_t ms = ReadPlayedTime(file.Path());
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (ms != 0) {
    const std::string digits = std::to_string(ms);
    // Only the plain decimal form, optionally with leading zeros and a final line feed, gives a time.
    const size_t first = text.find_first_not_of('0');
    if (first == std::string::npos || text.compare(first, digits.size(), digits) != 0) __builtin_trap();
    const std::string tail = text.substr(first + digits.size());
    if (!tail.empty() && tail != "\n") __builtin_trap();
  }
  const std::string written = std::to_string(ms) + "\n";
  file.Set({reinterpret_cast<const uint8_t*>(written.data()), written.size()});
  if (ReadPlayedTime(file.Path()) != ms) __builtin_trap();
  return 0;
}
