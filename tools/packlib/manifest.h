// Packs built from a manifest: a line-based text file, one entry per line ("KIND NAME key=value
// ..."), handled by a table of kinds (tools/pack/MANIFEST.md describes the format).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "pack/pack_writer.h"

// One parsed manifest line.
struct ManifestItem {
  std::string kind;
  std::string name;
  std::map<std::string, std::string> values;
  std::string folder;  // the manifest's folder, with a trailing '/', for relative paths
  int line = 0;

  bool Has(const std::string& key) const { return values.count(key) != 0; }
  std::string Get(const std::string& key) const;
  // A path value resolved against the manifest's folder (absolute paths stay as they are).
  std::string Path(const std::string& key) const;
  // Any path resolved the same way (for lists of files in one value).
  std::string Resolve(const std::string& path) const;
  // The resolved path of a required file key; false (error set) when it is missing.
  bool File(const std::string& key, std::string& path, std::string& error) const;
  // An integer value; false (error set) when missing or not a number.
  bool Int(const std::string& key, int64_t& out, std::string& error) const;
  // A 4-character tag value; false (error set) when missing or not 4 characters.
  bool Tag(const std::string& key, uint32_t& out, std::string& error) const;
  // False (error set) when the line has a key outside `known`, which catches misspelt keys.
  bool OnlyKeys(std::initializer_list<const char*> known, std::string& error) const;
};

// Adds what one line describes to the writer; false with `error` set on failure.
using ManifestHandler = bool (*)(const ManifestItem& item, PackWriter& writer, std::string& error);

struct ManifestKind {
  const char* name;
  ManifestHandler handler;
  const char* usage;  // one line for MANIFEST.md and error messages
};

// Adds the item's entry under its name; false (error set) when the writer refuses it.
bool AddItemEntry(const ManifestItem& item, PackWriter& writer, uint32_t tag, std::span<const uint8_t> bytes,
                  std::string& error);
// The optional keys x= y= ox= oy= (default 0) as a Placement's position; width and height stay 0.
bool ManifestPlacement(const ManifestItem& item, Placement& out, std::string& error);

// Every known kind (the list is manifest_kinds.inc, one line per kind).
const std::vector<const ManifestKind*>& ManifestKinds();
const ManifestKind* FindManifestKind(const std::string& name);

// Parses one line ("#" comments and blank lines give false with no error).
bool ParseManifestLine(const std::string& text, ManifestItem& item, std::string& error);
// Calls `handle` with every line of a manifest-style file (comments and blank lines skipped),
// each item's folder set to the file's; stops at the first failure with "FILE:LINE: reason".
bool ForEachManifestLine(const std::string& path, const std::function<bool(const ManifestItem&, std::string&)>& handle,
                         std::string& error);
// Reads the manifest and adds every line to `writer`; false with "FILE:LINE: reason" in `error`.
bool AddManifest(const std::string& manifestPath, PackWriter& writer, std::string& error);
// AddManifest, then writes the pack.
bool BuildPackFromManifest(const std::string& manifestPath, const std::string& outPath, std::string& error);
