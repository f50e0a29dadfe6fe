// `tessaro-pack unpack-stream IN OUT`: decodes a file that holds one stored stream.
#include <memory>

#include "command.h"
#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/unpack.h"

namespace {
int Run(const std::vector<std::string>& args);
}

extern const PackCommand kPackCommand_unpack_stream = {"unpack-stream", Run,
                                                       "unpack-stream IN OUT   decode one stored stream"};

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage(kPackCommand_unpack_stream);
  std::vector<uint8_t> in;
  if (!ReadWholeFile(args[0], in)) return Fail("cannot read " + args[0]);
  // The output size is the stream's own, or for a stored copy its length.
  size_t size = in.size();
  if (!in.empty() && in[0] >= 1 && in[0] <= 3) {
    if (in.size() < unpack::kStreamHeader) return Fail(args[0] + ": stream header cut short");
    size = ReadLe32(in.data() + 1);
  }
  if (size > pack_limits::kMaxEntrySize) return Fail(args[0] + ": output size above 64 MiB");
  std::vector<uint8_t> out(size);
  auto decoder = std::make_unique<StreamDecoder>();
  if (decoder->UnpackStream(out.data(), out.size(), in.data(), in.size()) != size) return Fail(args[0] + ": damaged stream");
  if (!WriteWholeFile(args[1], out)) return Fail("cannot write " + args[1]);
  return 0;
}
}  // namespace
