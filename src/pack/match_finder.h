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
