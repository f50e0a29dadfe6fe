// The two decoders of stored streams: LZSS with a 4096-byte window (method 2) and static-Huffman LZ
// with an 8192-byte window and a 512-symbol alphabet (methods 1 and 3).
//
// The state is a StreamDecoder's, and its window keeps its bytes from one stream to the next as the
// game's did. What a damaged stream can ask for, and what we do:
// - output beyond the destination, or beyond the stream's own output size (a last reference that
//   runs past it): never written; the window still receives the whole reference;
// - more code lengths than a table holds (pt_len 19, c_len 512), lengths above 16, or lengths that
//   over-fill the code: the extra lengths are read but not stored, and a table that is not exactly
//   complete is not built, so the previous one stays in use as for an incomplete code;
// - a tree walk that does not reach a symbol within 16 steps, or a table entry outside its
//   alphabet: the symbol is 0.
// Input that runs out reads as zero bytes, and every symbol shortens the output, so decoding ends.
#include "pack/unpack.h"

#include <algorithm>
#include <cstring>

#include "pack/stream_format.h"

namespace {
using namespace huffman_lz;
constexpr int kLzssWindow = lzss::kWindow;

// A reference that overlaps its own output (src < dst): what a byte-at-a-time copy gives, a
// repetition of the dst - src bytes before it, made by copies that each double what is there.
inline void CopyForward(uint8_t* dst, const uint8_t* src, int length) {
  while (length > 0) {
    const int n = std::min(static_cast<int>(dst - src), length);
    std::memcpy(dst, src, static_cast<size_t>(n));
    dst += n;
    length -= n;
  }
}
}  // namespace

inline uint8_t StreamDecoder::ReadByte() {
  --inLeft;
  if (inLeft >= 0) return *inPos++;
  return 0;
}

void StreamDecoder::Flush(int count) {
  size_t n = std::min(static_cast<size_t>(count), outRoom);
  // An empty destination may be no pointer at all (an empty directory's records).
  if (n == 0) return;
  std::memcpy(outPos, window, n);
  outPos += n;
  outRoom -= n;
}

void StreamDecoder::DecodeLzss(int64_t size) {
  // The input in locals: stores into the window could alias the members and force reloads.
  const uint8_t* in = inPos;
  int64_t avail = inLeft;
  auto ReadByte = [&]() -> unsigned { return --avail >= 0 ? *in++ : 0u; };
  int w = 0;
  int64_t left = size;
  unsigned flags = 0x80;
  unsigned flagByte = 0;
  while (left > 0) {
    flags <<= 1;
    if (flags & 0x100) {
      flagByte = ReadByte();
      flags = 1;
    }
    if (flagByte & flags) {
      unsigned a = ReadByte();
      unsigned b = ReadByte();
      int p = static_cast<int>(a | ((b & 0xF0) << 4));
      int length = static_cast<int>(b & 0x0F);
      if (length == 15) length += ReadByte();
      length += 3;
      left -= length;
      if (w + length < kLzssWindow && (p + length <= w || p >= w + length) && p + length <= kLzssWindow) {
        std::memcpy(window + w, window + p, static_cast<size_t>(length));
        w += length;
        continue;
      }
      if (w + length < kLzssWindow && p < w) {
        CopyForward(window + w, window + p, length);
        w += length;
        continue;
      }
      for (int i = 0; i < length; ++i) {
        window[w] = window[p];
        if (++w == kLzssWindow) {
          Flush(kLzssWindow);
          w = 0;
        }
        p = (p + 1) & (kLzssWindow - 1);
      }
    } else {
      window[w] = static_cast<uint8_t>(ReadByte());
      --left;
      if (++w == kLzssWindow) {
        Flush(kLzssWindow);
        w = 0;
      }
    }
  }
  Flush(w);
  inPos = in;
  inLeft = avail;
}

inline void StreamDecoder::Refill() {
  if (inLeft >= 8) {
    // Whole bytes that fit below the bits held.
    int take = (64 - bitCount) >> 3;
    for (int i = 0; i < take; ++i) bitAcc |= static_cast<uint64_t>(inPos[i]) << (56 - bitCount - 8 * i);
    inPos += take;
    inLeft -= take;
    bitCount += 8 * take;
    return;
  }
  while (bitCount <= 56) {
    bitAcc |= static_cast<uint64_t>(ReadByte()) << (56 - bitCount);
    bitCount += 8;
  }
}

// Drops n bits (n may exceed 16 only on damaged streams; at most 20).
inline void StreamDecoder::Fill(int n) {
  bitAcc <<= n;
  bitCount -= n;
  if (bitCount < 32) Refill();
}

inline unsigned StreamDecoder::GetBits(int n) {
  if (n <= 0) return 0;
  unsigned v = BitBuf() >> (16 - n);
  Fill(n);
  return v;
}

// Follows tree nodes from j (j >= limit) by the bits under `mask`; 0 when no symbol is reached.
inline unsigned StreamDecoder::Walk(unsigned j, unsigned limit, unsigned mask) const {
  for (int steps = 0; j >= limit; ++steps) {
    if (steps == 16 || j >= kTreeSize) return 0;
    j = (BitBuf() & mask) ? right[j] : left[j];
    mask >>= 1;
  }
  return j;
}

// The canonical-code table builder; false (table untouched) unless the lengths form a complete code.
bool StreamDecoder::MakeTable(int nchar, const uint8_t* bitlen, int tablebits, uint16_t* table) {
  uint32_t count[17] = {};
  for (int i = 0; i < nchar; ++i) {
    if (bitlen[i] > kMaxCodeLength) return false;
    ++count[bitlen[i]];
  }
  uint32_t start[18];
  start[1] = 0;
  for (int i = 1; i <= 16; ++i) start[i + 1] = start[i] + (count[i] << (16 - i));
  if (start[17] != (1u << 16)) return false;

  int jutbits = 16 - tablebits;
  uint32_t weight[17];
  for (int i = 1; i <= tablebits; ++i) {
    start[i] >>= jutbits;
    weight[i] = 1u << (tablebits - i);
  }
  for (int i = tablebits + 1; i <= 16; ++i) weight[i] = 1u << (16 - i);

  uint32_t i = start[tablebits + 1] >> jutbits;
  uint32_t tableSize = 1u << tablebits;
  if (i != 0 && i < tableSize) std::fill(table + i, table + tableSize, uint16_t{0});

  unsigned avail = static_cast<unsigned>(nchar);
  uint32_t mask = 1u << (15 - tablebits);
  for (int ch = 0; ch < nchar; ++ch) {
    int len = bitlen[ch];
    if (len == 0) continue;
    uint32_t nextcode = start[len] + weight[len];
    if (len <= tablebits) {
      for (uint32_t k = start[len]; k < nextcode; ++k) table[k] = static_cast<uint16_t>(ch);
    } else {
      uint32_t k = start[len];
      uint16_t* p = &table[k >> jutbits];
      for (int n = len - tablebits; n > 0; --n) {
        if (*p == 0) {
          if (avail >= kTreeSize) return false;  // cannot happen for a complete code
          right[avail] = left[avail] = 0;
          *p = static_cast<uint16_t>(avail++);
        }
        p = (k & mask) ? &right[*p] : &left[*p];
        k <<= 1;
      }
      *p = static_cast<uint16_t>(ch);
    }
    start[len] = nextcode;
  }
  return true;
}

void StreamDecoder::ReadPtLen(int nn, int nbit, int special) {
  int n = static_cast<int>(GetBits(nbit));
  if (n == 0) {
    unsigned c = GetBits(nbit);
    std::fill(pt_len, pt_len + nn, uint8_t{0});
    std::fill(pt_table, pt_table + 256, static_cast<uint16_t>(c));
    return;
  }
  int i = 0;
  while (i < n) {
    unsigned c = BitBuf() >> 13;
    if (c == 7) {
      for (unsigned mask = 1u << 12; mask & BitBuf(); mask >>= 1) ++c;
    }
    Fill(c < 7 ? 3 : static_cast<int>(c) - 3);
    if (i < nn) pt_len[i] = static_cast<uint8_t>(c);
    ++i;
    if (i == special) {
      int k = static_cast<int>(GetBits(2));
      for (; k > 0; --k, ++i)
        if (i < nn) pt_len[i] = 0;
    }
  }
  for (; i < nn; ++i) pt_len[i] = 0;
  MakeTable(nn, pt_len, 8, pt_table);
}

void StreamDecoder::ReadCLen() {
  int n = static_cast<int>(GetBits(CBIT));
  if (n == 0) {
    unsigned c = GetBits(CBIT);
    std::fill(c_len, c_len + NC, uint8_t{0});
    std::fill(c_table, c_table + 4096, static_cast<uint16_t>(c));
    return;
  }
  int i = 0;
  while (i < n) {
    unsigned c = pt_table[BitBuf() >> 8];
    if (c >= NT) c = Walk(c, NT, 1u << 7);
    Fill(pt_len[c]);
    if (c <= 2) {
      int run = c == 0 ? 1 : c == 1 ? static_cast<int>(GetBits(4)) + 3 : static_cast<int>(GetBits(CBIT)) + 20;
      for (; run > 0; --run, ++i)
        if (i < NC) c_len[i] = 0;
    } else {
      if (i < NC) c_len[i] = static_cast<uint8_t>(c - 2);
      ++i;
    }
  }
  for (; i < NC; ++i) c_len[i] = 0;
  MakeTable(NC, c_len, 12, c_table);
}

// The bit state of the symbol loop, kept in locals and handed to the decoder around the block
// headers (rare), for the same aliasing reason as in the LZSS loop.
struct StreamDecoder::LocalBits {
  uint64_t acc;
  int count;
  const uint8_t* in;
  int64_t avail;
  const uint16_t* left;
  const uint16_t* right;

  void Load(const StreamDecoder& d) {
    acc = d.bitAcc;
    count = d.bitCount;
    in = d.inPos;
    avail = d.inLeft;
    left = d.left;
    right = d.right;
  }
  void Store(StreamDecoder& d) const {
    d.bitAcc = acc;
    d.bitCount = count;
    d.inPos = in;
    d.inLeft = avail;
  }
  unsigned Buf() const { return static_cast<unsigned>(acc >> 48); }
  void Refill() {
    if (avail >= 8) {
      uint64_t v;
      std::memcpy(&v, in, 8);
      v = __builtin_bswap64(v);
      // Bits past the whole bytes taken are the stream's next bits too; ORing them twice is harmless.
      acc |= v >> count;
      int take = (63 - count) >> 3;
      in += take;
      avail -= take;
      count += 8 * take;
      return;
    }
    while (count <= 56) {
      uint64_t b = --avail >= 0 ? *in++ : 0u;
      acc |= b << (56 - count);
      count += 8;
    }
  }
  // Without a refill: the symbol loop refills once per symbol, enough for its longest symbol
  // (16 + 20 + 12 bits on a damaged stream).
  void Skip(int n) {
    acc <<= n;
    count -= n;
  }
  unsigned Take(int n) {
    unsigned v = n > 0 ? Buf() >> (16 - n) : 0;
    Skip(n);
    return v;
  }
  unsigned Walk(unsigned j, unsigned limit, unsigned mask) const {
    for (int steps = 0; j >= limit; ++steps) {
      if (steps == 16 || j >= kTreeSize) return 0;
      j = (Buf() & mask) ? right[j] : left[j];
      mask >>= 1;
    }
    return j;
  }
};

void StreamDecoder::DecodeHuffmanLz(int64_t size) {
  bitAcc = 0;
  bitCount = 0;
  Refill();
  LocalBits b;
  b.Load(*this);
  uint16_t remaining = 0;  // symbols left in the block; a count read as 0 means 65536
  int w = 0;
  int64_t left = size;
  while (left > 0) {
    if (b.count < 48) b.Refill();
    if (remaining == 0) {
      b.Store(*this);
      remaining = static_cast<uint16_t>(GetBits(16));
      ReadPtLen(NT, TBIT, 3);
      ReadCLen();
      ReadPtLen(NP, PBIT, -1);
      b.Load(*this);
      if (b.count < 48) b.Refill();
    }
    --remaining;
    unsigned c = c_table[b.acc >> 52];
    if (c >= NC) c = b.Walk(c, NC, 1u << 3);
    b.Skip(c_len[c]);
    if (c < 256) {
      window[w] = static_cast<uint8_t>(c);
      if (++w == kWindow) {
        Flush(kWindow);
        w = 0;
      }
      --left;
      continue;
    }
    int length = static_cast<int>(c) - 253;
    left -= length;
    unsigned j = pt_table[b.acc >> 56];
    if (j >= NP) j = b.Walk(j, NP, 1u << 7);
    b.Skip(pt_len[j]);
    unsigned d = j == 0 ? 0 : (1u << (j - 1)) + b.Take(static_cast<int>(j) - 1);
    int p = (w - static_cast<int>(d) - 1) & (kWindow - 1);
    if (w + length < kWindow && p < w) {
      CopyForward(window + w, window + p, length);
      w += length;
      continue;
    }
    for (int i = 0; i < length; ++i) {
      window[w] = window[p];
      if (++w == kWindow) {
        Flush(kWindow);
        w = 0;
      }
      p = (p + 1) & (kWindow - 1);
    }
  }
  Flush(w);
  b.Store(*this);
}

size_t StreamDecoder::UnpackStream(uint8_t* destination, size_t capacity, const uint8_t* source, size_t sourceLength) {
  if (sourceLength == 0 || !source) return 0;
  inPos = source;
  inLeft = static_cast<int64_t>(sourceLength);
  outPos = destination;
  uint8_t method = ReadByte();
  if (method < 1 || method > 3) {
    if (destination) std::memcpy(destination, source, std::min(capacity, sourceLength));
    return sourceLength;
  }
  uint32_t size = ReadByte();
  size |= static_cast<uint32_t>(ReadByte()) << 8;
  size |= static_cast<uint32_t>(ReadByte()) << 16;
  size |= static_cast<uint32_t>(ReadByte()) << 24;
  // Never more than the destination holds, however far the stream claims to go.
  outRoom = destination ? std::min(capacity, static_cast<size_t>(size)) : 0;
  if (size > capacity) return size;  // damaged for this destination: nothing to gain by decoding
  if (method == unpack::kLzss)
    DecodeLzss(size);
  else
    DecodeHuffmanLz(size);
  return size;
}
