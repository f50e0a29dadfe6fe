// tessaro-scene-content: makes the celebration scene's pack and one scene file for every puzzle
// picture of the default picture packs. Every run writes the same bytes.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fest.h"
#include "pack/bytes.h"
#include "pack/file_pool.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "pack/pack_writer.h"
#include "sound.h"

namespace {

// The first four characters of tag are read as a little-endian number to form the entry's tag, so
// tag must point at four or more readable bytes. A picture without pixels returns false before the
// pack is touched.
bool AddPicture(PackWriter& pack, const char* name, const char* tag, const fest::Placed& p) {
  if (p.image.pixels.empty()) return false;
  const uint32_t t = ReadLe32(reinterpret_cast<const uint8_t*>(tag));
  return pack.AddEntry(name, t, imaging::PictureEntryBytes(tag, p.layout, p.image));
}

// Each frame is stored as its own block first, because the descriptor needs the offset and sizes
// that AddBlock returns. The descriptor is 8 zero bytes, the frame count, then three 32-bit values
// per frame in list order: 10 frames give 8 + 4 + 120 = 132 bytes.
bool AddAnimation(PackWriter& pack, const char* name, const std::vector<fest::Placed>& frames) {
  std::vector<uint8_t> descriptor(8, 0);
  Append32(descriptor, static_cast<uint32_t>(frames.size()));
  for (const fest::Placed& f : frames) {
    const BlockRef b = pack.AddBlock(imaging::PictureEntryBytes("gla0", f.layout, f.image));
    Append32(descriptor, b.offset);
    Append32(descriptor, b.unpackedSize);
    Append32(descriptor, b.storedSize);
  }
  return pack.AddEntry(name, MakeTag("ani0"), descriptor);
}

bool AddSound(PackWriter& pack, const char* name, const std::vector<int16_t>& samples) {
  const BlockRef b = pack.AddBlock(content::SampleBytes(samples));
  return pack.AddEntry(name, MakeTag("wave"),
                       content::SoundEntryBytes(1, content::kSoundRate, 16, b.offset, b.unpackedSize, b.storedSize));
}

int MakePack(const std::string& out) {
  PackWriter pack;
  // The && chain adds entries in this order and stops at the first failure; later steps test ok,
  // so nothing more is added after one.
  bool ok = AddPicture(pack, "sky", "fon0", fest::Sky()) && AddPicture(pack, "banner", "gla0", fest::Banner()) &&
            AddPicture(pack, "goldbase", "fon0", fest::GoldBase()) &&
            AddPicture(pack, "frame", "gla0", fest::PictureFrame()) && AddPicture(pack, "plaque", "gla0", fest::Plaque()) &&
            pack.AddEntry("star", MakeTag("bitm"), fest::StarMaskEntry("goldbase"));
  for (const fest::Burst& b : fest::Bursts()) ok = ok && AddAnimation(pack, b.name, fest::FireworkFrames(b));
  ok = ok && AddSound(pack, "fanfare", fest::Fanfare()) && AddSound(pack, "chimes", fest::Chimes());
  // The span below only points into this string, so it must stay alive until AddEntry returns.
  const std::string script = fest::DefaultCelebrationScript();
  ok = ok && pack.AddEntry(fest::kDefaultScript, ReadLe32(reinterpret_cast<const uint8_t*>(fest::kDefaultScriptTag)),
                           std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(script.data()), script.size()));
  if (!ok || !pack.Write(out)) {
    std::fprintf(stderr, "tessaro-scene-content: cannot make %s: %s\n", out.c_str(), pack.Error().c_str());
    return 1;
  }
  return 0;
}

// Binary mode keeps line ends the same on every platform. If the open fails, the insertion does
// nothing and the result is false.
bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  return static_cast<bool>(f);
}

// One scene file per puzzle picture ("fons") of each pack; packs not in the folder are passed over.
int MakeScenes(std::string dir, int count, char** packs) {
  // An empty dir stays empty, so paths remain relative instead of starting at the root; "game"
  // becomes "game/".
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string script = fest::CelebrationScript();
  int written = 0;
  {
    PackLibrary library(dir.c_str());
    for (int i = 0; i < count; ++i) {
      Pack* pack = library.GetPack(packs[i]);
      if (!pack) continue;
      for (int e = 0; e < pack->EntryCount(); ++e) {
        const PackEntry& entry = pack->Entry(e);
        // The entry name becomes part of an output path, so the name check must come before the
        // write.
        if (entry.tag != MakeTag("fons") || !IsPlainName(entry.name)) continue;
        if (!WriteText(dir + entry.name + ".scn", script)) {
          std::fprintf(stderr, "tessaro-scene-content: cannot write %s%s.scn\n", dir.c_str(), entry.name);
          return 1;
        }
        // Counts writes, not distinct files: a name found in two packs is written twice with the
        // same script and adds 2.
        ++written;
      }
    }
  }
  // Finding no pictures only prints a warning; the exit code is still 0.
  if (written == 0) std::fprintf(stderr, "tessaro-scene-content: no puzzle pictures found in %s\n", dir.c_str());
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: tessaro-scene-content pack OUT\n"
               "       tessaro-scene-content scenes GAME_DIR PACK...\n"
               "       tessaro-scene-content script OUT.scn\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string cmd = argv[1];
  if (cmd == "pack" && argc == 3) return MakePack(argv[2]);
  // With no packs named the count is 0, so the loop is skipped and only the warning appears.
  if (cmd == "scenes") return MakeScenes(argv[2], argc - 3, argv + 3);
  if (cmd == "script" && argc == 3) return WriteText(argv[2], fest::CelebrationScript()) ? 0 : 1;
  return Usage();
}
