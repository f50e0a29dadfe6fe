// `tessaro-pack extract PACK ENTRY OUT`: an entry's unpacked bytes.
#include "command.h"
#include "pack/pack.h"

namespace {
int Run(const std::vector<std::string>& args);
}

extern const PackCommand kPackCommand_extract = {"extract", Run, "extract PACK ENTRY OUT   an entry's unpacked bytes"};

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage(kPackCommand_extract);
  Pack pack;
  if (!pack.Open(args[0].c_str(), 0)) return Fail(args[0] + " is not a pack");
  uint32_t tag = 0, size = 0;
  const uint8_t* data = pack.GetEntry(args[1].c_str(), tag, &size);
  if (!data) return Fail("no readable entry " + args[1] + " in " + args[0]);
  if (!WriteWholeFile(args[2], std::vector<uint8_t>(data, data + size))) return Fail("cannot write " + args[2]);
  return 0;
}
}  // namespace
