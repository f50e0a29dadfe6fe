// `tessaro-pack list PACK [--json]`: one line per directory record.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "command.h"
#include "pack/bytes.h"
#include "pack/colour_entry.h"
#include "pack/pack.h"

namespace {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// "raw", "lzss", "huffman" or "stored-copy" (a stream of method 0 or 4..255).
std::string MethodOf(std::ifstream& file, uint64_t at, const PackEntry& e) {
  // Equal sizes are settled first, because a raw block has no method byte: its first byte is
  // already data.
  if (e.storedSize == e.unpackedSize) return "raw";
  char b = 0;
  file.seekg(static_cast<std::streamoff>(at));
  // A block with no stored bytes, or one whose first byte cannot be read, has no method to name.
  if (e.storedSize == 0 || !file.get(b)) return "?";
  switch (static_cast<uint8_t>(b)) {
    case 1:
    case 3:
      return "huffman";
    case 2:
      return "lzss";
    default:
      return "stored-copy";
  }
}

// Entries with these tags are read below as having six placement words at byte 8.
bool IsPictureTag(uint32_t tag) { return tag == MakeTag("fon0") || tag == MakeTag("fons") || tag == MakeTag("gla0"); }

int Run(const std::vector<std::string>& args);
}  // namespace

extern const PackCommand kPackCommand_list = {"list", Run,
                                              "list PACK [--json]   name, tag, sizes and method of every entry"};

namespace {
int Run(const std::vector<std::string>& args) {
  bool json = false;
  std::string path;
  for (const std::string& a : args) {
    if (a == "--json")
      json = true;
    else if (path.empty())
      path = a;
    else
      return Usage(kPackCommand_list);
  }
  if (path.empty()) return Usage(kPackCommand_list);
  Pack pack;
  if (!pack.Open(path.c_str(), 0)) return Fail(path + " is not a pack");
  if (!pack.HasDirectory()) return Fail(path + ": the directory cannot be read");
  std::ifstream file(path, std::ios::binary);
  // Block offsets count from this origin. The cast to unsigned keeps a value of 0x80000000 or more
  // from being sign-extended, and the 64-bit type lets the sum with an offset pass 4 GiB.
  uint64_t origin = static_cast<uint32_t>(ReadLeI32(pack.Header() + 36));

  if (json) std::printf("[");
  for (int i = 0; i < pack.EntryCount(); ++i) {
    const PackEntry& e = pack.Entry(i);
    std::string name = e.name;
    std::string method = MethodOf(file, origin + e.dataOffset, e);
    bool picture = false;
    int32_t place[6] = {};
    // A full-colour picture's size is in its header, which the pack stores raw: read just that.
    colour_entry::Header colour;
    bool full = false;
    if (e.tag == kColourPictureTag && e.storedSize == e.unpackedSize) {
      uint8_t bytes[colour_entry::kHeaderSize];
      // A failed read leaves the stream in a failed state in which seekg does nothing, so the
      // state is cleared first.
      file.clear();
      file.seekg(static_cast<std::streamoff>(origin + e.dataOffset));
      if (file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) full = colour_entry::ReadHeader(bytes, e.unpackedSize, colour);
    }
    if (IsPictureTag(e.tag)) {
      uint32_t tag = 0, size = 0;
      const uint8_t* data = pack.GetEntry(e.name, tag, &size);
      // The six words fill bytes 8 to 31, so 32 bytes is the least that can be read: the last
      // word, k = 5, starts at 28.
      if (data && size >= 32) {
        picture = true;
        for (int k = 0; k < 6; ++k) place[k] = ReadLeI32(data + 8 + 4 * k);
      }
      // Releases what GetEntry handed out, even when the entry was too short to show a placement.
      if (data) pack.ReleaseEntry(e.name);
    }
    if (json) {
      std::printf("%s\n  {\"name\": %s, \"tag\": %s, \"unpacked\": %u, \"stored\": %u, \"method\": \"%s\"", i ? "," : "",
                  JsonString(name).c_str(), JsonString(TagText(e.tag)).c_str(), e.unpackedSize, e.storedSize,
                  method.c_str());
      if (picture)
        std::printf(", \"placement\": {\"x\": %d, \"y\": %d, \"offsetX\": %d, \"offsetY\": %d, \"width\": %d, \"height\": %d}",
                    place[0], place[1], place[2], place[3], place[4], place[5]);
      if (full)
        std::printf(", \"colour\": {\"width\": %d, \"height\": %d, \"coding\": \"%s\"}", colour.width, colour.height,
                    colour.coding == colour_entry::kCodingHuffmanLz ? "huffman" : "rows");
      std::printf("}");
    } else {
      std::printf("%-15s %s %9u %9u %-11s", name.c_str(), TagText(e.tag).c_str(), e.unpackedSize, e.storedSize,
                  method.c_str());
      if (picture)
        std::printf(" x=%d y=%d ox=%d oy=%d w=%d h=%d", place[0], place[1], place[2], place[3], place[4], place[5]);
      if (full)
        std::printf(" w=%d h=%d full colour, %s", colour.width, colour.height,
                    colour.coding == colour_entry::kCodingHuffmanLz ? "huffman" : "rows");
      std::printf("\n");
    }
  }
  // An empty pack gives [] on one line; otherwise the bracket closes on its own line after the
  // last object.
  if (json) std::printf("%s]\n", pack.EntryCount() ? "\n" : "");
  return 0;
}
}  // namespace
