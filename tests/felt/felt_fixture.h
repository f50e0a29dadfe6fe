// A large table made in the test, and the moves the tests share.
#pragma once

#include <gtest/gtest.h>

#include "felt/felt_table.h"
#include "platform/random.h"

namespace felt_test {

inline felt::Options NoRotation() {
  felt::Options o;
  o.rotationEnabled = false;
  return o;
}

inline bool MakeTable(felt::FeltTable& table, int w, int h, int count, const felt::Options& options = {},
                      uint32_t seed = 7) {
  RandomGenerator random;
  random.Seed(seed);
  return table.Make("Test", "test", w, h, count, seed * 31u + 5u, options, random);
}

inline bool Overlap(const felt::Box& a, const felt::Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Drags the group so that its origin lands on `to`; returns its index.
inline int32_t PlaceOrigin(felt::FeltTable& t, int32_t g, felt::Point to) {
  const felt::Point o = t.Value().groups[static_cast<size_t>(g)].origin;
  t.Drag(g, to.x - o.x, to.y - o.y);
  return g;
}

// A point well inside the felt, away from its edges.
inline felt::Point Middle(const felt::FeltTable& t) { return {t.Value().felt.w / 2, t.Value().felt.h / 2}; }

}  // namespace felt_test
