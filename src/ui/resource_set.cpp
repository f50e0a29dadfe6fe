// Construction, destruction and the menu-time loading of the resource set.
#include "ui/resource_set.h"

#include <new>

#include "res/animation.h"
#include "res/glass_picture.h"
#include "res/picture.h"

// Expands the one resource table into a statement per image, so a new row is constructed, deleted
// and, if marked Menu, loaded and unloaded with no edit here.
void ResourceSet::Construct(PackLibrary* packs) {
// A pointer already set is kept, so a repeated call fills just the gaps.
#define TESSARO_CONSTRUCT(name, kind, when) \
  if (!name) name = new (std::nothrow) kind(packs, #name, kResourcePack);
  TESSARO_RESOURCES(TESSARO_CONSTRUCT)
#undef TESSARO_CONSTRUCT
}

void ResourceSet::Destroy() {
// Nulling lets Construct make the object again later.
#define TESSARO_DESTROY(name, kind, when) \
  delete name;                            \
  name = nullptr;
  TESSARO_RESOURCES(TESSARO_DESTROY)
#undef TESSARO_DESTROY
}

namespace {
// Lets the macros below compare the table's third column.
enum When { Always, Menu };
}

void ResourceSet::LoadMenuImages() {
#define TESSARO_LOAD_MENU(name, kind, when) \
  if ((when) == Menu && name) name->Load();
  TESSARO_RESOURCES(TESSARO_LOAD_MENU)
#undef TESSARO_LOAD_MENU
}

void ResourceSet::UnloadMenuImages() {
#define TESSARO_UNLOAD_MENU(name, kind, when) \
  if ((when) == Menu && name) name->Unload();
  TESSARO_RESOURCES(TESSARO_UNLOAD_MENU)
#undef TESSARO_UNLOAD_MENU
}
