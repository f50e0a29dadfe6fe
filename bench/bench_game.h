// What the game-level benchmarks share: one headless backend for the whole run, and fixtures that
// the bench program ends, newest first, before the game object, the display, the packs and the
// backend go. Function-local statics would end after them and call into a backend already gone.
#pragma once

#include <functional>

class Backend;
// TESSARO_PLAIN_BLITS=1 measures the plain loops that machines without the vector units run:
// every draw target of the benchmarks takes them then.
bool BenchPlainBlits();
// The shared headless backend, made on first use.
Backend& BenchBackend();
// Starts the game object once on the shared backend with the data of the runnable folder beside
// the bench program's build folder (display, packs, the always-loaded pictures). False when that
// folder or its "pint" pack is missing.
bool StartBenchGame();
class PuzzleApp;
// The game object StartBenchGame made.
PuzzleApp& BenchApp();
// Runs `end` when the benchmarks are done; the last registered runs first.
void AtBenchEnd(std::function<void()> end);
// After the last benchmark: the registered ends, then the game's own exit steps, then the backend.
void EndBench();

// One T for the whole run, made on first use and ended by EndBench.
template <class T>
T& BenchFixture() {
  static T* const made = [] {
    T* t = new T;
    AtBenchEnd([t] { delete t; });
    return t;
  }();
  return *made;
}
