// Figures as ratios: a benchmark registers the baseline it is measured against, and the bench
// program prints each figure's time divided by its baseline's time from the same run.
#pragma once

#include <string>
#include <vector>

struct RatioPair {
  std::string figure;
  std::string baseline;
};

std::vector<RatioPair>& RatioPairs();

struct RatioRegistration {
  RatioRegistration(const char* figure, const char* baseline) { RatioPairs().push_back({figure, baseline}); }
};

// TESSARO_RATIO(BM_Decode, BM_Inflate): print time(BM_Decode) / time(BM_Inflate).
#define TESSARO_RATIO_CAT2(a, b) a##b
#define TESSARO_RATIO_CAT(a, b) TESSARO_RATIO_CAT2(a, b)
#define TESSARO_RATIO(figure, baseline) \
  static RatioRegistration TESSARO_RATIO_CAT(ratio_registration_, __LINE__)(#figure, #baseline)
