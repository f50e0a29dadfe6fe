// The library of open packs, found by name ignoring case and opened lazily beside the executable.
//
// Pack names must be plain names of at most 15 characters (they come from folder listings and
// saved puzzles); the base folder and the path are kept whole, since cutting them to the 79 and 159
// characters of the original fields would open the wrong file. Case is folded for ASCII letters
// only: the names are UTF-8 here, not a single-byte code page.
#include "pack/pack_library.h"

#include <cstring>

#include "platform/files.h"

struct PackLibrary::Node {
  std::unique_ptr<Pack> pack;
  char name[16] = {};  // upper-cased
};

namespace {
void UpperName(const char* name, char (&out)[16]) {
  std::memset(out, 0, sizeof out);
  for (size_t i = 0; i < 15 && name[i]; ++i) {
    char c = name[i];
    out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
}
}  // namespace

PackLibrary::PackLibrary(const char* baseDirectory, const char* playerDirectory)
    : base_(baseDirectory ? baseDirectory : ""),
      player_(playerDirectory && base_ != playerDirectory ? playerDirectory : ""),
      pool_(base_, player_) {}

std::vector<std::string> PackLibrary::PackFiles() const {
  std::vector<std::string> files = FindFiles(base_, ".yav");
  if (player_.empty()) return files;
  const size_t own = files.size();
  for (std::string& name : FindFiles(player_, ".yav")) {
    char upper[16], other[16];
    UpperName(name.c_str(), upper);
    bool shadowed = false;
    for (size_t i = 0; i < own && !shadowed; ++i) {
      UpperName(files[i].c_str(), other);
      shadowed = std::memcmp(upper, other, sizeof upper) == 0;
    }
    if (!shadowed) files.push_back(std::move(name));
  }
  return files;
}

PackLibrary::~PackLibrary() {
  // A pack stays listed while it is destroyed: its objects' destructors look it up to release
  // themselves, and no lookup may open a pack now.
  closing_ = true;
  while (!packs_.empty()) {
    packs_.back()->pack.reset();
    packs_.pop_back();
  }
}

Pack* PackLibrary::GetPack(const char* name) {
  if (!IsPlainName(name)) return nullptr;
  char upper[16];
  UpperName(name, upper);
  for (auto it = packs_.rbegin(); it != packs_.rend(); ++it)
    if (std::memcmp((*it)->name, upper, sizeof upper) == 0) return (*it)->pack.get();
  if (closing_) return nullptr;
  auto pack = std::make_unique<Pack>(&pool_);
  const std::string path = base_ + name;
  const bool inBase = player_.empty() || FileExists(path);
  if (!pack->Open((inBase ? path : player_ + name).c_str(), 0)) return nullptr;
  auto node = std::make_unique<Node>();
  node->pack = std::move(pack);
  std::memcpy(node->name, upper, sizeof upper);
  Pack* p = node->pack.get();
  packs_.push_back(std::move(node));
  return p;
}

void PackLibrary::Refresh(const char* name) {
  if (!IsPlainName(name)) return;
  char upper[16];
  UpperName(name, upper);
  for (auto it = packs_.rbegin(); it != packs_.rend(); ++it)
    if (std::memcmp((*it)->name, upper, sizeof upper) == 0) {
      const std::string path = base_ + name;
      const bool inBase = player_.empty() || FileExists(path);
      (*it)->pack->Reread((inBase ? path : player_ + name).c_str());
      return;
    }
}

Picture* PackLibrary::FindObject(const char* entryName, const char* packName) {
  Pack* pack = GetPack(packName);
  return pack ? pack->FindObject(entryName) : nullptr;
}

bool PackLibrary::AddObjectWith(Picture* object, const char* entryName, const char* packName,
                                void (*destroy)(Picture*)) {
  Pack* pack = GetPack(packName);
  if (!pack) return false;
  pack->AddObject(object, entryName, destroy);
  return true;
}

int PackLibrary::ReleaseObject(Picture* object, const char* packName) {
  Pack* pack = GetPack(packName);
  return pack ? pack->ReleaseObject(object) : -1;
}

int PackLibrary::PackCount() const { return static_cast<int>(packs_.size()); }
