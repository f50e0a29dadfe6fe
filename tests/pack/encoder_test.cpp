// Both encoders against the decoder: every output decodes to its input, for a table of inputs,
// also after another stream has left its bytes in the window.
#include <gtest/gtest.h>

#include <memory>

#include "pack/unpack.h"
#include "pack_fixtures.h"
#include "pack/encoders.h"
#include "pack/match_finder.h"

using namespace packtest;

namespace {
struct Input {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<Input> Inputs() {
  std::vector<Input> v;
  v.push_back({"empty", {}});
  v.push_back({"one byte", {0x42}});
  v.push_back({"zeros", std::vector<uint8_t>(100000, 0)});
  std::vector<uint8_t> ab;
  for (int i = 0; i < 70000; ++i) ab.push_back(i % 2 ? 'a' : 'b');
  v.push_back({"two-byte run", ab});
  // References that overlap their own output, each period another number of copies.
  for (size_t period : {3u, 7u, 100u, 1000u, 4000u}) {
    std::vector<uint8_t> seedBytes = RandomBytes(period, static_cast<uint32_t>(period));
    std::vector<uint8_t> b;
    while (b.size() < 50000) b.insert(b.end(), seedBytes.begin(), seedBytes.end());
    v.push_back({"periodic", b});
  }
  std::string text;
  while (text.size() < 120000) text += "Fitting pieces snap together when they come within 3 pixels. ";
  v.push_back({"text", Bytes(text)});
  v.push_back({"random", RandomBytes(70000, 3)});
  v.push_back({"photo indices", PhotoIndices(752, 564, 5)});
  v.push_back({"mixed", MixedData(300000, 9)});
  for (size_t n : {4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 65535u, 65536u, 65537u}) {
    std::vector<uint8_t> b = MixedData(n, static_cast<uint32_t>(n));
    v.push_back({"sized", b});
  }
  return v;
}

// Leaves other bytes in the window, so a stream that relied on an empty window would fail.
void DirtyTheWindow(StreamDecoder& decoder, uint32_t seed) {
  std::vector<uint8_t> junk = RandomBytes(9000, seed);
  std::vector<uint8_t> a = EncodeLzss(junk), b = EncodeHuffmanLz(junk);
  std::vector<uint8_t> out(junk.size());
  decoder.UnpackStream(out.data(), out.size(), a.data(), a.size());
  decoder.UnpackStream(out.data(), out.size(), b.data(), b.size());
}

TEST(Encoders, RoundTrip) {
  uint32_t seed = 1;
  auto decoder = std::make_unique<StreamDecoder>();
  for (const Input& in : Inputs()) {
    // The last without a match search: literals alone (the photos' full-colour rows).
    const std::vector<std::vector<uint8_t>> streams = {EncodeLzss(in.bytes), EncodeHuffmanLz(in.bytes, 1),
                                                       EncodeHuffmanLz(in.bytes, 3),
                                                       EncodeHuffmanLz(in.bytes, 1, 65535, nullptr, 0)};
    const uint8_t methods[] = {2, 1, 3, 1};
    for (size_t m = 0; m < streams.size(); ++m) {
      const std::vector<uint8_t>& s = streams[m];
      ASSERT_GE(s.size(), 5u);
      EXPECT_EQ(s[0], methods[m]);
      DirtyTheWindow(*decoder, seed++);
      std::vector<uint8_t> out(in.bytes.size() + 16, 0xEE);
      size_t held = decoder->UnpackStream(out.data(), in.bytes.size(), s.data(), s.size());
      EXPECT_EQ(held, in.bytes.size()) << in.name << " " << in.bytes.size() << " method " << int{methods[m]};
      EXPECT_TRUE(std::equal(in.bytes.begin(), in.bytes.end(), out.begin()))
          << in.name << " " << in.bytes.size() << " method " << int{methods[m]};
    }
  }
}

TEST(Encoders, TheSameBytesWhateverWasEncodedBefore) {
  // The match search reuses its tables from one input to the next when given a scratch: nothing
  // of an earlier input may change the output, and it is the output without one.
  const std::vector<uint8_t> text = Bytes(std::string(3000, 'q') + "a short text, then more of it");
  const std::vector<uint8_t> lzss = EncodeLzss(text), huffman = EncodeHuffmanLz(text);
  MatchScratch scratch;
  for (const Input& in : Inputs()) {
    EncodeLzss(in.bytes, &scratch);
    EXPECT_EQ(EncodeLzss(text, &scratch), lzss) << "after " << in.name;
    EncodeHuffmanLz(in.bytes, 1, 65535, &scratch);
    EXPECT_EQ(EncodeHuffmanLz(text, 1, 65535, &scratch), huffman) << "after " << in.name;
  }
}

TEST(Encoders, HuffmanLzBlockBoundariesAnywhere) {
  // Small blocks put block headers at every bit position, the end of the input included.
  std::vector<uint8_t> data = MixedData(6000, 4);
  for (size_t blockSymbols : {1u, 2u, 3u, 5u, 17u, 100u, 1000u}) {
    for (size_t n : {1u, 40u, 333u, 6000u}) {
      std::vector<uint8_t> in(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
      std::vector<uint8_t> s = EncodeHuffmanLz(in, 1, blockSymbols);
      std::vector<uint8_t> out(n);
      EXPECT_EQ(StreamDecoder().UnpackStream(out.data(), n, s.data(), s.size()), n);
      EXPECT_EQ(out, in) << "blocks of " << blockSymbols << ", " << n << " bytes";
    }
  }
}

TEST(Encoders, CompressWhatRepeats) {
  std::vector<uint8_t> zeros(100000, 0);
  EXPECT_LT(EncodeLzss(zeros).size(), 1300u);  // 3-byte references of 273 bytes
  EXPECT_LT(EncodeHuffmanLz(zeros).size(), 100u);
  std::vector<uint8_t> photo = PhotoIndices(752, 564, 5);
  EXPECT_LT(EncodeHuffmanLz(photo).size(), photo.size() / 2);
  EXPECT_LT(EncodeLzss(photo).size(), photo.size());
}

TEST(Encoders, SmallestPicksTheShortestForm) {
  std::vector<uint8_t> random = RandomBytes(5000, 1);
  EXPECT_EQ(EncodeStream(random, StreamMethod::Smallest), random);
  std::vector<uint8_t> text = Bytes(std::string(5000, 'x'));
  std::vector<uint8_t> best = EncodeStream(text, StreamMethod::Smallest);
  EXPECT_LE(best.size(), EncodeLzss(text).size());
  EXPECT_LE(best.size(), EncodeHuffmanLz(text).size());
  std::vector<uint8_t> out(text.size());
  EXPECT_EQ(StreamDecoder().UnpackStream(out.data(), out.size(), best.data(), best.size()), text.size());
  EXPECT_EQ(out, text);
}
}  // namespace
