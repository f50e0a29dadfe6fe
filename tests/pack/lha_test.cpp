// A check against an encoder that no one here wrote: the stock LHA archiver's lh5 streams share
// the Huffman LZ block layout (with 510 literal-and-length symbols, which the 512-symbol decoder
// reads unchanged), so each member of an archive must decode to the file it was made from.
#include <gtest/gtest.h>

#include <cstring>

#include "pack/bytes.h"
#include "pack/unpack.h"
#include "pack_fixtures.h"

using namespace packtest;

namespace {
struct Member {
  std::string method;
  std::vector<uint8_t> stream;  // the raw compressed data
  uint32_t originalSize = 0;
};

// Walks the members of an archive with level 0, 1 or 2 headers; false on anything malformed.
bool ReadMembers(const std::vector<uint8_t>& a, std::vector<Member>& out) {
  auto u16 = [&](size_t o) { return static_cast<size_t>(ReadLe16(a.data() + o)); };
  auto u32 = [&](size_t o) { return ReadLe32(a.data() + o); };
  size_t at = 0;
  while (at < a.size() && a[at] != 0) {
    if (at + 22 > a.size()) return false;
    int level = a[at + 20];
    size_t packed = u32(at + 7), data;
    if (level == 0) {
      data = at + a[at] + 2;
    } else if (level == 1) {
      // Extended headers follow the base header; the packed size counts them.
      data = at + a[at] + 2;
      for (size_t next = u16(data - 2); next != 0; next = u16(data - 2)) {
        if (data + next > a.size() || next > packed) return false;
        data += next;
        packed -= next;
      }
    } else if (level == 2) {
      data = at + u16(at);
    } else {
      return false;
    }
    if (data + packed > a.size()) return false;
    Member m;
    m.method.assign(reinterpret_cast<const char*>(&a[at + 2]), 5);
    m.stream.assign(a.begin() + static_cast<std::ptrdiff_t>(data), a.begin() + static_cast<std::ptrdiff_t>(data + packed));
    m.originalSize = u32(at + 11);
    out.push_back(std::move(m));
    at = data + packed;
  }
  return !out.empty();
}

TEST(LhaLh5, ArchiverStreamsDecode) {
  if (std::system("command -v jlha >/dev/null 2>&1") != 0) GTEST_SKIP() << "jlha (jlha-utils) is not installed";
  TempDir dir;
  std::string text;
  while (text.size() < 150000) text += "A jigsaw puzzle of 160 pieces, cut 16 by 10; the tray holds the rest. ";
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"mixed.bin", MixedData(200000, 21)}, {"zeros.bin", std::vector<uint8_t>(300000, 0)}, {"text.txt", Bytes(text)}};
  for (const auto& [name, bytes] : files) WriteFile(dir / name, bytes);
  for (int level : {0, 1, 2}) {
    std::string archive = "level" + std::to_string(level) + ".lzh";
    std::string command = "cd " + dir.path() + " && jlha a" + std::to_string(level) + " " + archive +
                          " mixed.bin zeros.bin text.txt >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<Member> members;
    ASSERT_TRUE(ReadMembers(ReadFile(dir / archive), members)) << archive;
    ASSERT_EQ(members.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      const Member& m = members[i];
      ASSERT_EQ(m.method, "-lh5-") << archive << " " << files[i].first;
      ASSERT_EQ(m.originalSize, files[i].second.size());
      std::vector<uint8_t> stream = {1, static_cast<uint8_t>(m.originalSize), static_cast<uint8_t>(m.originalSize >> 8),
                                     static_cast<uint8_t>(m.originalSize >> 16), static_cast<uint8_t>(m.originalSize >> 24)};
      stream.insert(stream.end(), m.stream.begin(), m.stream.end());
      std::vector<uint8_t> out(m.originalSize);
      EXPECT_EQ(StreamDecoder().UnpackStream(out.data(), out.size(), stream.data(), stream.size()), out.size());
      EXPECT_EQ(out, files[i].second) << archive << " " << files[i].first;
    }
  }
}
}  // namespace
