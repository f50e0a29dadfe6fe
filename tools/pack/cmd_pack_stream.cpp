// `tessaro-pack pack-stream --method M IN OUT`: one stored stream, the inverse of unpack-stream.
#include "command.h"
#include "pack/encoders.h"

namespace {
int Run(const std::vector<std::string>& args);
}

extern const PackCommand kPackCommand_pack_stream = {
    "pack-stream", Run, "pack-stream --method 0|1|2|3|lzss|huffman|smallest IN OUT   encode one stream"};

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 4 || args[0] != "--method") return Usage(kPackCommand_pack_stream);
  const std::string& m = args[1];
  std::vector<uint8_t> in;
  if (!ReadWholeFile(args[2], in)) return Fail("cannot read " + args[2]);
  std::vector<uint8_t> out;
  if (m == "2" || m == "lzss") {
    out = EncodeLzss(in);
  } else if (m == "1" || m == "3" || m == "huffman") {
    out = EncodeHuffmanLz(in, m == "3" ? 3 : 1);
  } else if (m == "smallest") {
    out = EncodeStream(in, StreamMethod::Smallest);
  } else if (m == "0") {
    out = in;
  } else {
    return Usage(kPackCommand_pack_stream);
  }
  // A stored copy that begins with byte 1, 2 or 3 would be read back as a compressed stream.
  bool ambiguous = out == in && !in.empty() && in[0] >= 1 && in[0] <= 3;
  if (ambiguous && m == "0") return Fail("data that begin with byte 1, 2 or 3 cannot be a stored copy");
  if (ambiguous) {
    std::vector<uint8_t> lzss = EncodeLzss(in), huffman = EncodeHuffmanLz(in);
    out = lzss.size() <= huffman.size() ? lzss : huffman;
  }
  if (!WriteWholeFile(args[3], out)) return Fail("cannot write " + args[3]);
  return 0;
}
}  // namespace
