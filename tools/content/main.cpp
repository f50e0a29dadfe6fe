// tessaro-content: makes the game's default data. Every command writes the same bytes on every
// run, so the build can make the data again whenever the generator changes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "art.h"
#include "contact_sheet.h"
#include "cut_sheet.h"
#include "cuts.h"
#include "pack/colour_entry.h"
#include "pack/pack.h"
#include "pack/pack_digests.h"
#include "packlib/entry_bytes.h"
#include "pack/pack_writer.h"
#include "photos/photo_import.h"
#include "pictures.h"
#include "sound.h"

namespace {

using namespace content;

bool AddArt(PackWriter& pack, const ArtEntry& e) {
  // Buttons and glass need their transparent index; the table's opaque art dithers more finely.
  float dither = e.kind == ArtKind::Opaque ? 0.8f : 0.5f;
  if (e.kind != ArtKind::Button) {
    imaging::IndexedImage q = imaging::QuantizeArt(e.frames[0], dither);
    if (q.pixels.empty()) return false;
    const char* tag = e.kind == ArtKind::Opaque ? "fon0" : "gla0";
    return pack.AddEntry(e.name, e.kind == ArtKind::Opaque ? MakeTag("fon0") : MakeTag("gla0"),
                         imaging::PictureEntryBytes(tag, e.layout, q));
  }
  std::vector<uint8_t> descriptor(8, 0);
  Append32(descriptor, static_cast<uint32_t>(e.frames.size()));
  for (const RgbaImage& frame : e.frames) {
    imaging::IndexedImage q = imaging::QuantizeArt(frame, dither);
    if (q.pixels.empty()) return false;
    AppendBlockRef(descriptor, pack.AddBlock(imaging::PictureEntryBytes("gla0", e.layout, q)));
  }
  return pack.AddEntry(e.name, MakeTag("ani0"), descriptor);
}

bool AddPieceSet(PackWriter& pack, const char* name, int gridW, int gridH,
                 uint64_t seed) {
  PieceSetOut set;
  std::string error;
  if (!MakePieceSet(gridW, gridH, seed, set, error)) {
    std::fprintf(stderr, "tessaro-content: cut %s: %s\n", name, error.c_str());
    return false;
  }
  std::vector<uint8_t> entry;
  Append32(entry, static_cast<uint32_t>(set.pieces.size()));
  Append32(entry, static_cast<uint32_t>(gridW));
  Append32(entry, static_cast<uint32_t>(gridH));
  for (const ShapeOut& s : set.pieces) AppendBlockRef(entry, pack.AddBlock(ShapeBlob(s)));
  return pack.AddEntry(name, MakeTag("cut0"), entry);
}

bool AddSnapSound(PackWriter& pack) {
  std::vector<uint8_t> samples = SampleBytes(SynthesizeSnap());
  BlockRef b = pack.AddBlock(samples);
  return pack.AddEntry("w_slip", MakeTag("wave"), SoundEntryBytes(1, kSoundRate, 16, b.offset, b.unpackedSize, b.storedSize));
}

bool Finish(const PackWriter& pack, const std::string& out) {
  if (!pack.Write(out)) {
    std::fprintf(stderr, "tessaro-content: cannot write %s%s%s\n", out.c_str(), pack.Error().empty() ? "" : ": ",
                 pack.Error().c_str());
    return false;
  }
  return true;
}

int MakePint(const std::string& out) {
  PackWriter pack;
  for (const ArtEntry& e : DrawInterface())
    if (!AddArt(pack, e)) {
      std::fprintf(stderr, "tessaro-content: cannot add %s: %s\n", e.name.c_str(), pack.Error().c_str());
      return 1;
    }
  // Seeds chosen once; a new seed is a new cut for every player.
  if (!AddPieceSet(pack, "16x10", 16, 10, 0x16100001ull) ||
      !AddPieceSet(pack, "8x6", 8, 6, 0x08060001ull) || !AddPieceSet(pack, "12x9", 12, 9, 0x12090001ull) ||
      !AddPieceSet(pack, "20x12", 20, 12, 0x20120001ull))
    return 1;
  // Last, over everything above: the game checks the digests before it starts.
  if (!AddSnapSound(pack) || !pack_digests::AddDigestEntry(pack)) return 1;
  return Finish(pack, out) ? 0 : 1;
}

bool AddPicture(PackWriter& pack, const std::string& name, const RgbaImage& image) {
  imaging::IndexedImage q = imaging::QuantizePuzzlePicture(image, imaging::PieceOutlineColour());
  if (q.pixels.empty() || !pack.AddEntry(name, MakeTag("fons"), imaging::PuzzlePictureEntry(q))) {
    std::fprintf(stderr, "tessaro-content: cannot add picture %s\n", name.c_str());
    return false;
  }
  return true;
}

// The full-colour entries of `count` pictures, made by `make` on a few threads: each takes the
// next picture, so the entries are the same however the work is shared. An empty entry is a
// failure.
std::vector<std::vector<uint8_t>> MakeInParallel(size_t count, const std::function<std::vector<uint8_t>(size_t)>& make) {
  std::vector<std::vector<uint8_t>> entries(count);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) entries[i] = make(i);
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> team;
  for (unsigned t = 1; t < threads; ++t) team.emplace_back(work);
  work();
  for (std::thread& t : team) t.join();
  return entries;
}

std::vector<uint8_t> ColourEntry(const RgbaImage& image) {
  return colour_entry::Encode(image.rgba.data(), image.width, image.height, 4, static_cast<size_t>(image.width) * 4);
}

// After every classic picture, so that they lie where they always did and a reader that knows
// only the classic kinds finds them first.
bool AddColourPictures(PackWriter& pack, const std::vector<std::string>& names,
                       const std::vector<std::vector<uint8_t>>& entries) {
  for (size_t i = 0; i < names.size(); ++i)
    if (entries[i].empty() || !pack.AddStoredEntry(names[i], kColourPictureTag, static_cast<uint32_t>(entries[i].size()), entries[i])) {
      std::fprintf(stderr, "tessaro-content: cannot add the full-colour picture %s\n", names[i].c_str());
      return false;
    }
  return true;
}

int MakePictures(const std::string& out) {
  PackWriter pack;
  std::vector<std::string> names;
  for (const GeneratedPicture& p : PaintPictures()) {
    if (!AddPicture(pack, p.name, p.image)) return 1;
    names.push_back(p.name);
  }
  const auto colour = MakeInParallel(PictureCount(), [](size_t i) { return ColourEntry(PaintLargePicture(i).image); });
  if (!AddColourPictures(pack, names, colour)) return 1;
  return Finish(pack, out) ? 0 : 1;
}

// The long side of a photograph's full-colour entry.
constexpr int kPhotoLongSide = 2560;

// NAME=PATH pairs; pictures whose file is missing are left out, and no pack is written when none
// is left.
int MakePhotos(const std::string& out, int argc, char** argv) {
  PackWriter pack;
  std::vector<std::string> names, paths;
  for (int i = 0; i < argc; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    if (!eq) {
      std::fprintf(stderr, "tessaro-content: expected NAME=PATH, got %s\n", argv[i]);
      return 2;
    }
    std::string name(argv[i], static_cast<size_t>(eq - argv[i])), path(eq + 1);
    imaging::RgbaImage image;
    std::string error;
    if (!imaging::LoadImageFile(path, image, error, imaging::kPuzzleWidth)) {
      std::fprintf(stderr, "tessaro-content: %s left out: %s\n", path.c_str(), error.c_str());
      continue;
    }
    if (!AddPicture(pack, name, imaging::FitPuzzlePicture(image))) return 1;
    names.push_back(name);
    paths.push_back(path);
  }
  if (names.empty()) {
    std::fprintf(stderr, "tessaro-content: no photographs found, %s not written\n", out.c_str());
    return 0;
  }
  // Read again, this time no smaller than the full-colour picture needs: the classic pictures
  // keep the reduction they were always made from.
  const auto colour = MakeInParallel(paths.size(), [&](size_t i) {
    imaging::RgbaImage image;
    std::string error;
    if (!imaging::LoadImageFile(paths[i], image, error, kPhotoLongSide)) return std::vector<uint8_t>();
    return ColourEntry(imaging::FitColourPicture(image, kPhotoLongSide));
  });
  if (!AddColourPictures(pack, names, colour)) return 1;
  return Finish(pack, out) ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: tessaro-content pint OUT\n"
               "       tessaro-content pictures OUT.yav\n"
               "       tessaro-content photos OUT.yav NAME=IMAGE...\n"
               "       tessaro-content icon OUT.png [SIZE]\n"
               "       tessaro-content sheets FOLDER\n"
               "       tessaro-content cutsheet OUT.png [PIECES [WIDTH HEIGHT [SEED]]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string cmd = argv[1], out = argv[2];
  if (cmd == "pint" && argc == 3) return MakePint(out);
  if (cmd == "pictures" && argc == 3) return MakePictures(out);
  if (cmd == "photos") return MakePhotos(out, argc - 3, argv + 3);
  if (cmd == "icon" && (argc == 3 || argc == 4)) {
    // 64 pixels for the window; the desktop's icon theme asks for the other sizes.
    const int size = argc == 4 ? std::atoi(argv[3]) : 64;
    if (size < 16 || size > 512) return Usage();
    return imaging::WritePng(out, DrawIcon(size)) ? 0 : 1;
  }
  if (cmd == "sheets" && argc == 3) return WriteContactSheets(out) ? 0 : 1;
  if (cmd == "cutsheet" && argc >= 3 && argc <= 7 && argc != 5) {
    // A cut the large table makes in the game, shrunk by half: 1000 pieces of 2560 x 1600 unless told.
    const int pieces = argc >= 4 ? std::atoi(argv[3]) : 1000;
    const int width = argc >= 6 ? std::atoi(argv[4]) : 2560, height = argc >= 6 ? std::atoi(argv[5]) : 1600;
    const uint64_t seed = argc == 7 ? std::strtoull(argv[6], nullptr, 0) : 1;
    if (!WriteCutSheet(out, width, height, pieces, seed, 2)) {
      std::fprintf(stderr, "tessaro-content: no cut of %d pieces for %d x %d\n", pieces, width, height);
      return 1;
    }
    return 0;
  }
  return Usage();
}
