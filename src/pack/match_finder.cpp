// Hash-chain match search of the encoders.
#include "pack/match_finder.h"

#include <algorithm>
#include <cstring>

// Finds earlier copies of the bytes at a position by chaining positions under a 15-bit hash of
// three bytes: head_ holds the newest position for a hash, prev_ leads from each position to the
// next older one, and -1 ends a chain. Insert puts a position at the front, and Find walks back
// from there. A position has to be searched before it is inserted, or it would match itself at
// distance 0.
MatchFinder::MatchFinder(std::span<const uint8_t> data, int window, int maxLength, int maxChain,
                         MatchScratch* scratch)
    : data_(data), window_(window), maxLength_(maxLength), maxChain_(maxChain),
      prev_(new int32_t[data.size() ? data.size() : 1]) {
  if (scratch && !scratch->taken_) {
    if (!scratch->heads_) {
      scratch->heads_.reset(new int32_t[kHeads]);
      std::memset(scratch->heads_.get(), 0xFF, kHeads * sizeof(int32_t));  // -1 in every byte
    }
    scratch->taken_ = true;
    scratch_ = scratch;
    head_ = scratch->heads_.get();
  } else {
    ownHeads_.reset(new int32_t[kHeads]);
    std::memset(ownHeads_.get(), 0xFF, kHeads * sizeof(int32_t));
    head_ = ownHeads_.get();
  }
  std::memset(prev_.get(), 0xFF, data.size() * sizeof(int32_t));
}

MatchFinder::~MatchFinder() {
  if (ownHeads_) return;
  // Every head Insert can have set.
  for (size_t pos = 0; pos + 3 <= data_.size(); ++pos) head_[Hash(pos)] = -1;
  scratch_->taken_ = false;
}

uint32_t MatchFinder::Hash(size_t pos) const {
  uint32_t v = static_cast<uint32_t>(data_[pos]) << 16 | static_cast<uint32_t>(data_[pos + 1]) << 8 | data_[pos + 2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

void MatchFinder::Insert(size_t pos) {
  if (pos + 3 > data_.size()) return;
  uint32_t h = Hash(pos);
  prev_[pos] = head_[h];
  head_[h] = static_cast<int32_t>(pos);
}

int MatchFinder::Find(size_t pos, int& distance) const {
  distance = 0;
  if (pos + 3 > data_.size()) return 0;
  const int limit = static_cast<int>(std::min<size_t>(static_cast<size_t>(maxLength_), data_.size() - pos));
  const uint8_t* cur = data_.data() + pos;
  int best = 2;
  int chain = maxChain_;
  for (int32_t cand = head_[Hash(pos)]; cand >= 0 && chain-- > 0; cand = prev_[static_cast<size_t>(cand)]) {
    size_t d = pos - static_cast<size_t>(cand);
    // Positions further down the chain are older still, so none of them can be inside the window.
    if (d > static_cast<size_t>(window_)) break;
    const uint8_t* m = data_.data() + cand;
    // With a maxLength of at least 3, best is below limit here, so both reads stay in bounds. A
    // candidate that differs at that byte cannot be longer than best.
    if (m[best] != cur[best] || m[0] != cur[0] || m[1] != cur[1]) continue;
    int len = 0;
    while (len < limit && m[len] == cur[len]) ++len;
    if (len > best) {
      best = len;
      distance = static_cast<int>(d);
      if (len == limit) break;
    }
  }
  return best >= 3 ? best : 0;
}
