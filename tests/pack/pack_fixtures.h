// Small helpers of the pack tests: a temporary folder, whole files, test data, and a bit writer
// for hand-made Huffman LZ streams.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "packlib/sample_data.h"

namespace packtest {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/tessaro-pack-XXXXXX";
    path_ = mkdtemp(pattern) ? std::string(pattern) + "/" : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // The folder with its trailing '/'.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

using sample::MixedData;
using sample::PhotoIndices;

// Writes bits most significant first, as the Huffman LZ decoder reads them.
class Bits {
 public:
  Bits& Put(int n, uint32_t value) {
    for (int i = n - 1; i >= 0; --i) {
      acc_ = static_cast<uint8_t>((acc_ << 1) | ((value >> i) & 1));
      if (++count_ == 8) {
        bytes_.push_back(acc_);
        count_ = 0;
      }
    }
    return *this;
  }
  // A stream of method `method` and output size `size` with the bits written so far.
  std::vector<uint8_t> Stream(uint8_t method, uint32_t size) const {
    std::vector<uint8_t> s;
    s.reserve(bytes_.size() + 6);
    for (uint8_t b : {method, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                      static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)})
      s.push_back(b);
    s.insert(s.end(), bytes_.begin(), bytes_.end());
    if (count_) s.push_back(static_cast<uint8_t>(acc_ << (8 - count_)));
    return s;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint8_t acc_ = 0;
  int count_ = 0;
};

// The header of an LZSS stream.
inline std::vector<uint8_t> LzssHeader(uint32_t size) {
  return {2, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
          static_cast<uint8_t>(size >> 24)};
}

}  // namespace packtest
