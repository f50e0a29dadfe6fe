// GlassPicture: a picture drawn with its colour 0 left out, whatever tag its entry carries; an
// entry that is not a "gla0" picture gives an object that draws nothing and never hits.
#pragma once

#include "res/picture.h"

class GlassPicture : public Picture {
 public:
  GlassPicture(PackLibrary* packs, const char* entryName, const char* packName) : Picture(packs, entryName, packName) {}
  ~GlassPicture() override;

  void Load() override;
};
