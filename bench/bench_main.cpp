// The bench program: runs every benchmark, then prints each registered figure as a ratio to its
// baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "bench_game.h"
#include "gfx/display.h"
#include "ratio.h"

std::vector<RatioPair>& RatioPairs() {
  static std::vector<RatioPair> pairs;
  return pairs;
}

namespace {
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // In seconds: a figure and its baseline may report in different units.
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    bool heading = false;
    for (const RatioPair& pair : RatioPairs()) {
      auto f = times_.find(pair.figure);
      auto b = times_.find(pair.baseline);
      if (f == times_.end() || b == times_.end() || b->second <= 0) continue;
      if (!heading) std::printf("\nratios (figure / baseline, same run):\n");
      heading = true;
      std::printf("  %-40s / %-28s = %.2f\n", pair.figure.c_str(), pair.baseline.c_str(), f->second / b->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};
}  // namespace

bool BenchPlainBlits() {
  const char* plain = std::getenv("TESSARO_PLAIN_BLITS");
  return plain && *plain && *plain != '0';
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  EndBench();
  benchmark::Shutdown();
  return 0;
}
