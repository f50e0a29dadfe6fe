// The library of open packs: finds a pack by name (ignoring case), opens it from the game's folder
// or else the player's on first use and keeps it open; resource objects register with the pack
// they come from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/pixel_layout.h"
#include "pack/pack.h"

class Picture;

class PackLibrary {
 public:
  // Packs are opened as baseDirectory + name, else as playerDirectory + name (the player's own
  // packs; null or the same folder: none).
  explicit PackLibrary(const char* baseDirectory, const char* playerDirectory = nullptr);
  // Destroys the packs newest first (and with them their registered objects).
  ~PackLibrary();
  PackLibrary(const PackLibrary&) = delete;
  PackLibrary& operator=(const PackLibrary&) = delete;

  // The open pack of that name, else a newly opened one; nullptr when the name is not a plain name
  // or the file is no pack. A failed open is tried again on the next request.
  Pack* GetPack(const char* name);
  // Reads an open pack's directory again after its file changed (see Pack::Reread); a pack not
  // open yet is read on its first use anyway.
  void Refresh(const char* name);
  // The registered object of that entry in that pack, with one more use; nullptr when none.
  Picture* FindObject(const char* entryName, const char* packName);
  // Registers the object with its pack (one use); false when the pack cannot be opened and the
  // object stays unregistered. Call it where Picture is a complete type: a pack that closes while
  // the object is registered deletes it through its virtual destructor.
  template <class T>
  bool AddObject(T* object, const char* entryName, const char* packName) {
    return AddObjectWith(object, entryName, packName, [](Picture* p) { delete static_cast<T*>(p); });
  }
  bool AddObjectWith(Picture* object, const char* entryName, const char* packName, void (*destroy)(Picture*));
  // Drops one use: the remaining count (0 = unregistered now, the caller frees its storage), or -1
  // when the pack cannot be opened or does not hold the object (then nothing happens).
  int ReleaseObject(Picture* object, const char* packName);

  const std::string& BaseDirectory() const { return base_; }
  // The "*.yav" files of both folders: the game's in FindFiles order, then the player's whose
  // names the game's folder does not hold already (ignoring case: those would open the game's).
  std::vector<std::string> PackFiles() const;
  int PackCount() const;
  // The pool every pack of the library opens its file through.
  FilePool& Files() { return pool_; }
  // The layout the packs' palettes are converted to as they are read: the owner's display's
  // (5-6-5 until the owner gives one; the pointed-to layout outlives the library).
  void UseLayout(const PixelLayout* layout) { layout_ = layout; }
  const PixelLayout& Layout() const { return layout_ ? *layout_ : ownLayout_; }

 private:
  struct Node;
  std::string base_;
  std::string player_;
  FilePool pool_;  // outlives the packs, which release their descriptors into it
  std::vector<std::unique_ptr<Node>> packs_;  // searched from the back: newest first
  bool closing_ = false;
  const PixelLayout* layout_ = nullptr;
  PixelLayout ownLayout_;
};
