// The pack library (being written).
#include "pack/pack_library.h"

struct PackLibrary::Node {};

PackLibrary::PackLibrary(const char* baseDirectory) : base_(baseDirectory ? baseDirectory : "") {}
PackLibrary::~PackLibrary() = default;
Pack* PackLibrary::GetPack(const char*) { return nullptr; }
Picture* PackLibrary::FindObject(const char*, const char*) { return nullptr; }
bool PackLibrary::AddObjectWith(Picture*, const char*, const char*, void (*)(Picture*)) { return false; }
int PackLibrary::ReleaseObject(Picture*, const char*) { return -1; }
int PackLibrary::PackCount() const { return 0; }

namespace {
PackLibrary* theLibrary = nullptr;
}
PackLibrary* Library() { return theLibrary; }
void SetLibrary(PackLibrary* library) { theLibrary = library; }
