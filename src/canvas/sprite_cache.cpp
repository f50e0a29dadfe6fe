/*
 * Keeps sprites in a list ordered by last use, with a map from key to list node, and holds bytes_
 * at the sum of the sizes recorded in the nodes. Using an entry moves it to the front and stamps
 * it, so stamps never rise towards the back. List nodes don't move in memory, so a returned
 * pointer lasts until its entry is dropped.
 */
#include "canvas/sprite_cache.h"

#include <utility>

const PieceSprite* SpriteCache::Find(uint64_t key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  lru_.splice(lru_.begin(), lru_, it->second);
  it->second->stamp = stamp_;
  return &it->second->sprite;
}

const PieceSprite* SpriteCache::Keep(uint64_t key, PieceSprite&& sprite) {
  if (const auto it = index_.find(key); it != index_.end()) Drop(it->second);
  const size_t bytes = sprite.Bytes() + sizeof(Entry) + 32;  // the list node and the index entry
  while (bytes_ + bytes > limit_ && !lru_.empty() && lru_.back().stamp != stamp_) Drop(std::prev(lru_.end()));
  // The total may still pass the limit here: eviction stops at the first entry with the current
  // stamp, and all those ahead of it carry that stamp too.
  lru_.push_front(Entry{key, std::move(sprite), bytes, stamp_});
  index_[key] = lru_.begin();
  bytes_ += bytes;
  return &lru_.front().sprite;
}

void SpriteCache::Trim() {
  while (bytes_ > limit_ && !lru_.empty()) Drop(std::prev(lru_.end()));
}

void SpriteCache::Clear() {
  lru_.clear();
  index_.clear();
  bytes_ = 0;
}

void SpriteCache::SetLimit(size_t bytes) {
  limit_ = bytes;
  Trim();
}

void SpriteCache::Drop(std::list<Entry>::iterator it) {
  bytes_ -= it->bytes;
  index_.erase(it->key);
  lru_.erase(it);
}
