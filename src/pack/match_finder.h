// Hash-chain match search shared by both encoders: chains of earlier positions with the same next
// three bytes, walked newest first up to a chain limit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class MatchFinder {
 public:
  // Matches reach back at most `window` bytes and run at most `maxLength` bytes.
  MatchFinder(std::span<const uint8_t> data, int window, int maxLength, int maxChain);

  // Every position is inserted once, in order, before later positions search it.
  void Insert(size_t pos);
  // Longest match at `pos` among inserted positions (length 0 when shorter than 3); on a tie the
  // nearest wins. `distance` is pos minus the match's start (1..window).
  int Find(size_t pos, int& distance) const;

 private:
  static constexpr int kHashBits = 15;
  uint32_t Hash(size_t pos) const;

  std::span<const uint8_t> data_;
  int window_;
  int maxLength_;
  int maxChain_;
  std::vector<int32_t> head_;
  std::vector<int32_t> prev_;
};
