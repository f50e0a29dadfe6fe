// The piece sprites of the large table, kept by what they show (piece, joins, turn, scale) and
// bounded in bytes: the least recently used go first, but never one used for the group being drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "canvas/piece_sprite.h"

constexpr uint64_t SpriteKey(int piece, uint8_t joined, int turn, int32_t scale) {
  return static_cast<uint64_t>(static_cast<uint32_t>(piece) & 0xFFFFFFu) | uint64_t{joined} << 24 |
         static_cast<uint64_t>(turn & 3) << 32 | static_cast<uint64_t>(static_cast<uint32_t>(scale) & 0x3FFFFFu) << 34;
}

class SpriteCache {
 public:
  explicit SpriteCache(size_t limit) : limit_(limit) {}
  // Sprites found or kept after this are held until the next call.
  void Pin() { ++stamp_; }
  // The kept sprite, marked as just used; nullptr when there is none.
  const PieceSprite* Find(uint64_t key);
  bool Contains(uint64_t key) const { return index_.count(key) != 0; }
  // Keeps `sprite` and makes room for it; it stays valid at least until the next Pin.
  const PieceSprite* Keep(uint64_t key, PieceSprite&& sprite);
  // Drops the least recently used until within the limit (pinned ones too).
  void Trim();
  void Clear();
  void SetLimit(size_t bytes);
  size_t Bytes() const { return bytes_; }
  size_t Count() const { return index_.size(); }
  size_t Limit() const { return limit_; }

 private:
  struct Entry {
    uint64_t key;
    PieceSprite sprite;
    size_t bytes;
    uint64_t stamp;
  };
  void Drop(std::list<Entry>::iterator it);

  size_t limit_;
  size_t bytes_ = 0;
  uint64_t stamp_ = 0;
  std::list<Entry> lru_;  // the most recently used first
  std::unordered_map<uint64_t, std::list<Entry>::iterator> index_;
};
