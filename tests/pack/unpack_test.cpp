// The stream decoders on hand-made streams: the LZSS conventions, degenerate Huffman LZ blocks,
// stored copies, the window kept between streams, and damaged streams that must stay in bounds.
#include "pack/unpack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pack_fixtures.h"

using namespace packtest;

namespace {
constexpr uint8_t kCanary = 0xA5;

// Decodes into a buffer of `capacity` bytes followed by canaries; fails the test if one is hit.
// Without a decoder, a new one (its window zero).
std::vector<uint8_t> Decode(const std::vector<uint8_t>& stream, size_t capacity, size_t* held = nullptr,
                            StreamDecoder* decoder = nullptr) {
  std::vector<uint8_t> out(capacity + 64, kCanary);
  auto fresh = std::make_unique<StreamDecoder>();
  size_t h = (decoder ? *decoder : *fresh).UnpackStream(out.data(), capacity, stream.data(), stream.size());
  if (held) *held = h;
  for (size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], kCanary) << "written past the destination at " << i;
  out.resize(capacity);
  return out;
}

// An LZSS stream of literals only.
std::vector<uint8_t> LzssLiterals(const std::vector<uint8_t>& bytes, uint32_t size) {
  std::vector<uint8_t> s = LzssHeader(size);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 8 == 0) s.push_back(0x00);
    s.push_back(bytes[i]);
  }
  return s;
}

TEST(Lzss, FlagByteZeroGivesEightLiterals) {
  std::vector<uint8_t> s = LzssHeader(8);
  s.insert(s.end(), {0x00, 'p', 'u', 'z', 'z', 'l', 'e', 's', '!'});
  EXPECT_EQ(Decode(s, 8), Bytes("puzzles!"));
}

TEST(Lzss, ExtendedReferenceCopiesFromAbsoluteWindowPosition) {
  // 0x227 literals fill the window up to the source, then A = 0x10, B = 0x2F, extension 0x05:
  // 15 + 5 + 3 = 23 bytes from position 0x210.
  std::vector<uint8_t> literals(0x227);
  for (size_t i = 0; i < literals.size(); ++i) literals[i] = static_cast<uint8_t>(i * 7 + 3);
  std::vector<uint8_t> s = LzssLiterals(literals, 0x227 + 23);
  // 0x227 = 551 literals use 68 full flag groups and 7 items of the 69th, whose flag byte is last
  // pushed: its bit 7 is the reference.
  size_t lastFlag = 5 + (literals.size() / 8) * 9;
  s[lastFlag] = 0x80;
  s.insert(s.end(), {0x10, 0x2F, 0x05});
  std::vector<uint8_t> out = Decode(s, 0x227 + 23);
  std::vector<uint8_t> expected(literals);
  expected.insert(expected.end(), literals.begin() + 0x210, literals.begin() + 0x227);
  EXPECT_EQ(out, expected);
}

TEST(Lzss, ReferenceOneBehindRepeatsTheLastByte) {
  std::vector<uint8_t> s = LzssHeader(6);
  s.insert(s.end(), {0x02, 'x', 0x00, 0x02});  // literal 'x', then position 0 (= w - 1), length 5
  EXPECT_EQ(Decode(s, 6), Bytes("xxxxxx"));
}

TEST(Lzss, WindowKeepsItsBytesForTheNextStreamOfTheSameDecoder) {
  // A stream may refer to window bytes it never wrote; it reads what the previous stream of its
  // decoder left, whatever other decoders did meanwhile. A new decoder's window is zero.
  std::vector<uint8_t> s = LzssHeader(5);
  s.insert(s.end(), {0x01, 0x00, 0x02});
  StreamDecoder one, other;
  Decode(LzssLiterals(Bytes("HELLO"), 5), 5, nullptr, &one);
  Decode(LzssLiterals(Bytes("WORLD"), 5), 5, nullptr, &other);
  EXPECT_EQ(Decode(s, 5, nullptr, &one), Bytes("HELLO"));
  EXPECT_EQ(Decode(s, 5, nullptr, &other), Bytes("WORLD"));
  EXPECT_EQ(Decode(s, 5), std::vector<uint8_t>(5, 0));
}

TEST(Lzss, OutputOfExactlyOneWindow) {
  std::vector<uint8_t> bytes = RandomBytes(4096, 11);
  EXPECT_EQ(Decode(LzssLiterals(bytes, 4096), 4096), bytes);
}

TEST(StoredCopy, MethodBytesOtherThanOneToThreeCopyEverything) {
  for (int first : {0, 4, 5, 0x7F, 0xFE, 0xFF}) {
    std::vector<uint8_t> s = {static_cast<uint8_t>(first), 9, 8, 7, 6, 5, 4};
    size_t held = 0;
    EXPECT_EQ(Decode(s, s.size(), &held), s) << "method byte " << first;
    EXPECT_EQ(held, s.size());
  }
}

TEST(StoredCopy, EmptySourceWritesNothing) {
  size_t held = 1;
  EXPECT_EQ(Decode({}, 4, &held), std::vector<uint8_t>(4, kCanary));
  EXPECT_EQ(held, 0u);
}

// What an empty vector hands over: no pointer, no room. Found by fuzzing a pack whose compressed
// directory holds no records.
TEST(Damaged, EmptyStreamsIntoNoDestination) {
  for (const std::vector<uint8_t>& stream : {LzssHeader(0), std::vector<uint8_t>{1, 0, 0, 0, 0}})
    EXPECT_EQ(StreamDecoder().UnpackStream(nullptr, 0, stream.data(), stream.size()), 0u);
}

// A block header whose literal-and-length code is a single symbol and whose position code is a
// single code: every decode of the block returns them without reading code bits.
void OneSymbolBlock(Bits& b, uint16_t count, unsigned symbol, unsigned positionCode) {
  b.Put(16, count);
  b.Put(5, 0).Put(5, 0);        // code-length code: none
  b.Put(9, 0).Put(9, symbol);   // literal-and-length code: the one symbol
  b.Put(4, 0).Put(4, positionCode);
}

TEST(HuffmanLz, BlocksWithZeroCodeLengthCounts) {
  Bits b;
  for (char c : std::string("abcd")) OneSymbolBlock(b, 1, static_cast<uint8_t>(c), 0);
  // Two matches of length 3 (symbol 256); position code 2 still reads one extra bit each:
  // distances 2 + 1 = 3 and 2 + 0 = 2.
  OneSymbolBlock(b, 2, 256, 2);
  b.Put(1, 1);
  b.Put(1, 0);
  EXPECT_EQ(Decode(b.Stream(1, 10), 10), Bytes("abcdabcabc"));
}

TEST(HuffmanLz, DistanceZeroRepeatsTheLastByte) {
  Bits b;
  OneSymbolBlock(b, 1, 'q', 0);
  OneSymbolBlock(b, 1, 253 + 7, 0);  // length 7 from distance 0, overlapping its own output
  EXPECT_EQ(Decode(b.Stream(3, 8), 8), Bytes("qqqqqqqq"));
}

TEST(HuffmanLz, OutputOfExactlyOneWindow) {
  Bits b;
  OneSymbolBlock(b, 1, 'z', 0);
  OneSymbolBlock(b, 0, 253 + 258, 0);  // a count of 0 is a block of 65536 symbols
  EXPECT_EQ(Decode(b.Stream(1, 8192), 8192), std::vector<uint8_t>(8192, 'z'));
}

TEST(Damaged, OutputSizeAboveTheDestinationWritesNothing) {
  size_t held = 0;
  std::vector<uint8_t> out = Decode(LzssLiterals(Bytes("abcdefgh"), 8), 4, &held);
  EXPECT_EQ(out, std::vector<uint8_t>(4, kCanary));
  EXPECT_EQ(held, 8u);  // the caller sees a size other than its own and refuses the data
}

TEST(Damaged, LastReferenceStopsAtTheOutputSize) {
  for (uint8_t method : {1, 2}) {
    std::vector<uint8_t> s;
    if (method == 2) {
      s = LzssHeader(5);
      s.insert(s.end(), {0x02, 'a', 0x00, 0x0F, 0xFF});  // a reference of 273 bytes
    } else {
      Bits b;
      OneSymbolBlock(b, 1, 'a', 0);
      OneSymbolBlock(b, 1, 511, 0);  // 258 bytes
      s = b.Stream(1, 5);
    }
    // The destination is larger than the output size: nothing beyond the 5 bytes is written.
    std::vector<uint8_t> out = Decode(s, 300);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 5), Bytes("aaaaa")) << int{method};
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 5, out.end()), std::vector<uint8_t>(295, kCanary)) << int{method};
  }
}

// After a damaged stream the decoder still reads sound ones exactly: nothing it wrote on the way
// reached the state beyond its tables and window.
void ExpectSoundStreamsDecode(const std::string& after) {
  const std::vector<uint8_t> bytes = RandomBytes(700, 3);
  EXPECT_EQ(Decode(LzssLiterals(bytes, 700), 700), bytes) << after;
  Bits b;
  for (char c : std::string("abcd")) OneSymbolBlock(b, 1, static_cast<uint8_t>(c), 0);
  OneSymbolBlock(b, 2, 256, 2);
  b.Put(1, 1).Put(1, 0);
  EXPECT_EQ(Decode(b.Stream(3, 10), 10), Bytes("abcdabcabc")) << after;
}

TEST(Damaged, CodeLengthCountsBeyondTheTables) {
  // 31 code-length-code lengths (the table holds 19), lengths of 20 bits, then 511 literal lengths
  // and runs of 531 zeros: nothing may be written outside the tables or the destination.
  for (uint32_t seed = 0; seed < 64; ++seed) {
    Bits b;
    b.Put(16, 100).Put(5, 31);
    std::mt19937 rng(seed);
    for (int i = 0; i < 31; ++i) b.Put(16, (seed & 1) ? 0xFFFF : rng());
    for (int i = 0; i < 200; ++i) b.Put(16, rng());
    size_t held = 0;
    Decode(b.Stream(1, 3000), 3000, &held);
    EXPECT_EQ(held, 3000u) << seed;  // the stream's own size, however its blocks went
    ExpectSoundStreamsDecode("seed " + std::to_string(seed));
  }
}

TEST(Damaged, RandomStreamsStayInBounds) {
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> s = RandomBytes(1 + rng() % 300, static_cast<uint32_t>(round));
    s[0] = static_cast<uint8_t>(1 + round % 3);
    uint32_t size = rng() % 20000;
    uint32_t claimed = 0;  // a size field cut short reads as zero bytes
    for (int i = 0; i < 4 && s.size() > static_cast<size_t>(i + 1); ++i) {
      s[i + 1] = static_cast<uint8_t>(size >> (8 * i));
      claimed |= size & (0xFFu << (8 * i));
    }
    size_t held = 0;
    Decode(s, 20000, &held);
    ASSERT_EQ(held, claimed) << "round " << round;
    if (round % 100 == 0) ExpectSoundStreamsDecode("round " + std::to_string(round));
  }
}
}  // namespace
