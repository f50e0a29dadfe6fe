// Hash-chain match search shared by both encoders: chains of earlier positions with the same next
// three bytes, walked newest first up to a chain limit.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <span>

// Chain heads that finders borrow one after the other, all -1 again once a finder is done: a new
// finder takes them instead of filling 128 KiB, which costs more than the search of a small input.
// Whoever encodes many inputs (a pack writer) keeps one; one finder at a time borrows it.
class MatchScratch {
 public:
  MatchScratch() = default;
  MatchScratch(MatchScratch&&) = default;
  MatchScratch& operator=(MatchScratch&&) = default;

 private:
  friend class MatchFinder;
  std::unique_ptr<int32_t[]> heads_;
  bool taken_ = false;
};

class MatchFinder {
 public:
  // Matches reach back at most `window` bytes and run at most `maxLength` bytes. The heads come
  // from `scratch` when it is given and free, else the finder fills its own.
  MatchFinder(std::span<const uint8_t> data, int window, int maxLength, int maxChain, MatchScratch* scratch);
  ~MatchFinder();
  MatchFinder(const MatchFinder&) = delete;
  MatchFinder& operator=(const MatchFinder&) = delete;

  // Every position is inserted once, in order, before later positions search it.
  void Insert(size_t pos);
  // Longest match at `pos` among inserted positions (length 0 when shorter than 3); on a tie the
  // nearest wins. `distance` is pos minus the match's start (1..window).
  int Find(size_t pos, int& distance) const;

 private:
  static constexpr int kHashBits = 15;
  static constexpr size_t kHeads = size_t{1} << kHashBits;
  uint32_t Hash(size_t pos) const;

  std::span<const uint8_t> data_;
  int window_;
  int maxLength_;
  int maxChain_;
  MatchScratch* scratch_ = nullptr;  // the heads' lender, or null when they are ownHeads_
  int32_t* head_ = nullptr;
  std::unique_ptr<int32_t[]> ownHeads_;
  std::unique_ptr<int32_t[]> prev_;
};

// Walks `data` once, greedily with one step of lazy matching (a longer match at the next byte is
// worth a literal here), inserting every position into a finder of the given limits. Calls
// `literal(pos)` for a byte sent as itself and `match(pos, length, distance)` for a reference.
template <typename Literal, typename Match>
void ParseLazily(std::span<const uint8_t> data, int window, int maxLength, int maxChain, MatchScratch* scratch,
                 Literal literal, Match match) {
  MatchFinder finder(data, window, maxLength, maxChain, scratch);
  size_t pos = 0;
  int distance = 0;
  int length = finder.Find(pos, distance);
  while (pos < data.size()) {
    finder.Insert(pos);
    if (length < 3) {
      literal(pos++);
      length = finder.Find(pos, distance);
      continue;
    }
    int nextDistance = 0;
    int next = length < maxLength ? finder.Find(pos + 1, nextDistance) : 0;
    if (next > length) {
      literal(pos++);
      length = next;
      distance = nextDistance;
      continue;
    }
    match(pos, length, distance);
    for (int i = 1; i < length; ++i) finder.Insert(pos + static_cast<size_t>(i));
    pos += static_cast<size_t>(length);
    length = finder.Find(pos, distance);
  }
}
