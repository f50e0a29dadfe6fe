// Packs (being written).
#include "pack/pack.h"

struct Pack::CachedEntry {};
struct Pack::Registered {};

std::string TagText(uint32_t tag) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(tag >> (8 * i));
  return s;
}
bool IsPlainName(const char*) { return false; }
Pack::Pack() = default;
Pack::~Pack() = default;
bool Pack::Open(const char*, uint32_t) { return false; }
uint8_t* Pack::GetEntry(const char*, uint32_t& tag) { tag = 0; return nullptr; }
bool Pack::ReleaseEntry(const char*) { return false; }
uint32_t Pack::ReadBlock(uint32_t, void*, uint32_t, uint32_t) { return 0; }
void Pack::AddObject(Picture*, const char*, void (*)(Picture*)) {}
Picture* Pack::FindObject(const char*) { return nullptr; }
int Pack::ReleaseObject(Picture*) { return -1; }
int Pack::ObjectUses(const Picture*) const { return -1; }
int Pack::CachedCount() const { return 0; }
int Pack::CachedUses(const char*) const { return -1; }
