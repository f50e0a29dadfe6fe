// Static-Huffman LZ encoder for methods 1 and 3, in the decoder's block layout: a 16-bit symbol
// count, the code-length code, the literal-and-length code lengths, the position code lengths, then
// the symbols. Window 8192 bytes; literal-and-length alphabet of 512 symbols (256 literals, lengths
// 3..258 as 256..511).
//
// The count of literal-and-length code lengths is a 9-bit field, so a block can give lengths to
// symbols 0..510 only: matches are kept to 257 bytes, which every block can code.
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <queue>

#include "pack/bytes.h"
#include "pack/stream_format.h"
#include "pack/encoders.h"
#include "pack/match_finder.h"

namespace {
using namespace huffman_lz;
constexpr int kMaxLength = 257;
constexpr size_t kBlockSymbols = 65535;

struct Token {
  uint16_t symbol;    // literal byte, or 253 + match length
  uint16_t distance;  // match distance - 1 (0..8191)
};

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(int n, uint32_t value) {
    if (n <= 0) return;
    acc_ = (acc_ << n) | (value & ((1u << n) - 1));
    count_ += n;
    while (count_ >= 8) {
      count_ -= 8;
      out_.push_back(static_cast<uint8_t>(acc_ >> count_));
    }
  }
  void Finish() {
    if (count_ > 0) out_.push_back(static_cast<uint8_t>(acc_ << (8 - count_)));
    acc_ = 0;
    count_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int count_ = 0;
};

// Code lengths of at most 16 bits for the frequencies; all 0 when fewer than two symbols occur
// (the block then names its one symbol instead). Returns the single symbol, or -1.
int MakeLengths(const uint32_t* freq, int n, uint8_t* len) {
  std::fill(len, len + n, uint8_t{0});
  std::vector<int> used;
  for (int i = 0; i < n; ++i)
    if (freq[i]) used.push_back(i);
  if (used.size() < 2) return used.empty() ? 0 : used[0];

  // Huffman tree depths: nodes 0..n-1 are leaves, then internal nodes.
  struct Node {
    uint64_t weight;
    int index;
    bool operator>(const Node& o) const { return weight != o.weight ? weight > o.weight : index > o.index; }
  };
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
  std::vector<int> parent(static_cast<size_t>(2 * n), -1);
  for (int s : used) heap.push({freq[s], s});
  int next = n;
  while (heap.size() > 1) {
    Node a = heap.top();
    heap.pop();
    Node b = heap.top();
    heap.pop();
    parent[static_cast<size_t>(a.index)] = next;
    parent[static_cast<size_t>(b.index)] = next;
    heap.push({a.weight + b.weight, next});
    ++next;
  }
  std::array<int, kMaxCodeLength + 1> lengthCount{};
  std::vector<int> depth(used.size());
  for (size_t k = 0; k < used.size(); ++k) {
    int d = 0;
    for (int p = used[k]; parent[static_cast<size_t>(p)] >= 0; p = parent[static_cast<size_t>(p)]) ++d;
    depth[k] = d;
    ++lengthCount[static_cast<size_t>(std::min(d, kMaxCodeLength))];
  }
  // Deep leaves were put at 16 bits; restore an exactly complete code by moving leaves down.
  uint32_t cum = 0;
  for (int i = 1; i <= kMaxCodeLength; ++i) cum += static_cast<uint32_t>(lengthCount[static_cast<size_t>(i)]) << (kMaxCodeLength - i);
  while (cum > (1u << kMaxCodeLength)) {
    --lengthCount[kMaxCodeLength];
    for (int i = kMaxCodeLength - 1; i > 0; --i) {
      if (lengthCount[static_cast<size_t>(i)] != 0) {
        --lengthCount[static_cast<size_t>(i)];
        lengthCount[static_cast<size_t>(i + 1)] += 2;
        break;
      }
    }
    --cum;
  }
  // Longest codes to the rarest symbols, keeping the tree's order among equals.
  std::vector<size_t> order(used.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (depth[a] != depth[b]) return depth[a] > depth[b];
    return freq[used[a]] < freq[used[b]];
  });
  size_t k = 0;
  for (int l = kMaxCodeLength; l >= 1; --l)
    for (int c = 0; c < lengthCount[static_cast<size_t>(l)]; ++c) len[used[order[k++]]] = static_cast<uint8_t>(l);
  return -1;
}

// Canonical codes in the order the decoder's table builder assigns them.
void MakeCodes(int n, const uint8_t* len, uint16_t* code) {
  uint32_t count[kMaxCodeLength + 2] = {};
  for (int i = 0; i < n; ++i) ++count[len[i]];
  uint32_t start[kMaxCodeLength + 2] = {};
  count[0] = 0;
  for (int l = 1; l <= kMaxCodeLength; ++l) start[l + 1] = (start[l] + count[l]) << 1;
  for (int i = 0; i < n; ++i)
    if (len[i]) code[i] = static_cast<uint16_t>(start[len[i]]++);
}

int BitLength(unsigned v) {
  int n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

class BlockWriter {
 public:
  explicit BlockWriter(BitWriter& bits) : bits_(bits) {}

  void Write(const Token* tokens, size_t count) {
    uint32_t cFreq[NC] = {};
    uint32_t pFreq[NP] = {};
    for (size_t i = 0; i < count; ++i) {
      ++cFreq[tokens[i].symbol];
      if (tokens[i].symbol >= 256) ++pFreq[BitLength(tokens[i].distance)];
    }
    bits_.Put(16, static_cast<uint32_t>(count));
    int cRoot = MakeLengths(cFreq, NC, cLen_);
    if (cRoot < 0) {
      MakeCodes(NC, cLen_, cCode_);
      uint32_t tFreq[NT] = {};
      CountTFreq(tFreq);
      int tRoot = MakeLengths(tFreq, NT, ptLen_);
      if (tRoot < 0) {
        MakeCodes(NT, ptLen_, ptCode_);
        WritePtLen(NT, TBIT, 3);
      } else {
        bits_.Put(TBIT, 0);
        bits_.Put(TBIT, static_cast<uint32_t>(tRoot));
      }
      WriteCLen();
    } else {
      bits_.Put(TBIT, 0);
      bits_.Put(TBIT, 0);
      bits_.Put(CBIT, 0);
      bits_.Put(CBIT, static_cast<uint32_t>(cRoot));
    }
    int pRoot = MakeLengths(pFreq, NP, ptLen_);
    if (pRoot < 0) {
      MakeCodes(NP, ptLen_, ptCode_);
      WritePtLen(NP, PBIT, -1);
    } else {
      bits_.Put(PBIT, 0);
      bits_.Put(PBIT, static_cast<uint32_t>(pRoot));
    }
    for (size_t i = 0; i < count; ++i) {
      const Token& t = tokens[i];
      bits_.Put(cLen_[t.symbol], cCode_[t.symbol]);
      if (t.symbol < 256) continue;
      int j = BitLength(t.distance);
      bits_.Put(ptLen_[j], ptCode_[j]);
      if (j > 1) bits_.Put(j - 1, t.distance - (1u << (j - 1)));
    }
  }

 private:
  int TrimmedC() const {
    int n = NC;
    while (n > 0 && cLen_[n - 1] == 0) --n;
    return n;
  }

  // The code-length code's symbols: 0 one zero, 1 a run of 3..18 zeros, 2 a run of 20..531, else
  // length + 2.
  template <class Emit>
  void WalkCLen(Emit emit) const {
    int n = TrimmedC();
    int i = 0;
    while (i < n) {
      int k = cLen_[i++];
      if (k != 0) {
        emit(k + 2, -1, 0);
        continue;
      }
      int run = 1;
      while (i < n && cLen_[i] == 0) {
        ++i;
        ++run;
      }
      if (run <= 2) {
        for (int r = 0; r < run; ++r) emit(0, -1, 0);
      } else if (run <= 18) {
        emit(1, 4, run - 3);
      } else if (run == 19) {
        emit(0, -1, 0);
        emit(1, 4, 15);
      } else {
        emit(2, CBIT, run - 20);
      }
    }
  }

  void CountTFreq(uint32_t* tFreq) const {
    WalkCLen([&](int sym, int, int) { ++tFreq[sym]; });
  }

  void WriteCLen() {
    bits_.Put(CBIT, static_cast<uint32_t>(TrimmedC()));
    WalkCLen([&](int sym, int extraBits, int extra) {
      bits_.Put(ptLen_[sym], ptCode_[sym]);
      if (extraBits > 0) bits_.Put(extraBits, static_cast<uint32_t>(extra));
    });
  }

  void WritePtLen(int n, int nbit, int special) {
    while (n > 0 && ptLen_[n - 1] == 0) --n;
    bits_.Put(nbit, static_cast<uint32_t>(n));
    int i = 0;
    while (i < n) {
      int k = ptLen_[i++];
      if (k <= 6)
        bits_.Put(3, static_cast<uint32_t>(k));
      else
        bits_.Put(k - 3, (1u << (k - 3)) - 2);
      if (i == special) {
        while (i < 6 && ptLen_[i] == 0) ++i;
        bits_.Put(2, static_cast<uint32_t>((i - 3) & 3));
      }
    }
  }

  BitWriter& bits_;
  uint8_t cLen_[NC] = {};
  uint16_t cCode_[NC] = {};
  uint8_t ptLen_[NT] = {};
  uint16_t ptCode_[NT] = {};
};

std::vector<Token> Parse(std::span<const uint8_t> data, MatchScratch* scratch, int maxChain) {
  std::vector<Token> tokens;
  if (maxChain <= 0) {
    tokens.resize(data.size());
    for (size_t i = 0; i < data.size(); ++i) tokens[i] = {data[i], 0};
    return tokens;
  }
  tokens.reserve(data.size() / 2 + 1);
  ParseLazily(
      data, kWindow, kMaxLength, maxChain, scratch, [&](size_t pos) { tokens.push_back({data[pos], 0}); },
      [&](size_t, int length, int distance) {
        tokens.push_back({static_cast<uint16_t>(253 + length), static_cast<uint16_t>(distance - 1)});
      });
  return tokens;
}
}  // namespace

std::vector<uint8_t> EncodeHuffmanLz(std::span<const uint8_t> data, uint8_t method, size_t blockSymbols,
                                     MatchScratch* scratch, int maxChain) {
  blockSymbols = std::clamp<size_t>(blockSymbols, 1, kBlockSymbols);
  std::vector<uint8_t> out;
  out.reserve(data.size() / 2 + 16);
  uint32_t n = static_cast<uint32_t>(data.size());
  out.push_back(method == 3 ? 3 : 1);
  Append32(out, n);
  std::vector<Token> tokens = Parse(data, scratch, maxChain);
  BitWriter bits(out);
  BlockWriter block(bits);
  for (size_t at = 0; at < tokens.size(); at += blockSymbols)
    block.Write(tokens.data() + at, std::min(blockSymbols, tokens.size() - at));
  bits.Finish();
  return out;
}
