// Hash-chain match search shared by both encoders: chains of earlier positions with the same next
// three bytes, walked newest first up to a chain limit.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <span>

class MatchFinder {
 public:
  // Matches reach back at most `window` bytes and run at most `maxLength` bytes.
  MatchFinder(std::span<const uint8_t> data, int window, int maxLength, int maxChain);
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
  int32_t* head_ = nullptr;  // this thread's spare heads, or ownHeads_ when those are in use
  std::unique_ptr<int32_t[]> ownHeads_;
  std::unique_ptr<int32_t[]> prev_;
};

// Walks `data` once, greedily with one step of lazy matching (a longer match at the next byte is
// worth a literal here), inserting every position into a finder of the given limits. Calls
// `literal(pos)` for a byte sent as itself and `match(pos, length, distance)` for a reference.
template <typename Literal, typename Match>
void ParseLazily(std::span<const uint8_t> data, int window, int maxLength, int maxChain, Literal literal,
                 Match match) {
  MatchFinder finder(data, window, maxLength, maxChain);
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
