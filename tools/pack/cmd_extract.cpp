// `tessaro-pack extract PACK ENTRY OUT [--colour]`: an entry's unpacked bytes; with --colour the
// full-colour picture of that name, which a name alone never reaches.
#include "command.h"
#include "pack/pack.h"

namespace {
// Copies the unpacked bytes of one pack entry into a file of its own. With the flag it looks the
// entry up by name and full-colour tag and reads its block directly; without it, it asks the pack
// for the entry by name. Both routes fill the same byte vector, so one write ends the command.
int Run(const std::vector<std::string>& args);
}

extern const PackCommand kPackCommand_extract = {
    "extract", Run, "extract PACK ENTRY OUT [--colour]   an entry's unpacked bytes (--colour: its full-colour picture)"};

namespace {
int Run(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  const bool colour = TakeFlag(args, "--colour", words);
  if (words.size() != 3) return Usage(kPackCommand_extract);
  Pack pack;
  if (!pack.Open(words[0].c_str(), 0)) return Fail(words[0] + " is not a pack");
  std::vector<uint8_t> bytes;
  if (colour) {
    const PackEntry* e = pack.FindEntry(words[1].c_str(), kColourPictureTag);
    // The block is checked against the pack before its recorded size is used to allocate the
    // buffer.
    if (!e || !pack.BlockFits(e->dataOffset, e->unpackedSize, e->storedSize))
      return Fail("no readable full-colour entry " + words[1] + " in " + words[0]);
    bytes.resize(e->unpackedSize);
    // Any count other than the full unpacked size means failure, so a partly decoded picture is
    // not written.
    if (pack.ReadBlock(e->dataOffset, bytes.data(), e->unpackedSize, e->storedSize) != e->unpackedSize)
      return Fail("no readable full-colour entry " + words[1] + " in " + words[0]);
  } else {
    uint32_t tag = 0, size = 0;
    const uint8_t* data = pack.GetEntry(words[1].c_str(), tag, &size);
    if (!data) return Fail("no readable entry " + words[1] + " in " + words[0]);
    bytes.assign(data, data + size);
  }
  if (!WriteWholeFile(words[2], bytes)) return Fail("cannot write " + words[2]);
  return 0;
}
}  // namespace
