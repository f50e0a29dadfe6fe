// `tessaro-pack topng [--colour] SOURCE OUT.png`: a picture as the game draws it. SOURCE is a TGA
// file (read as a puzzle picture) or PACK:ENTRY (a picture; an animation's frames side by side; a
// mask's region over its base picture, the base shown dimmed; with --colour the entry's
// full-colour picture, at its own size and opaque). Everything goes through the game's own
// readers and blits into an offscreen 800 x 600 surface in the 5-6-5 layout; pixels the game
// leaves untouched are transparent in the PNG.
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "pack/pack_library.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/full_colour_picture.h"
#include "res/masked_picture.h"
#include "res/picture.h"
#include "res/puzzle_picture.h"

namespace {
// Turns a picture into an RGBA PNG. The source word selects a TGA file, a pack entry or a
// full-colour entry; each route stages the source in a temporary folder and loads it through the
// game's classes. The first two draw through Render, which finds transparency by drawing twice,
// while full-colour pixels are copied straight to the canvas. All three end in WritePng. The Stage
// must outlive the objects that use its library, so it is declared first in each route.
int Run(const std::vector<std::string>& args);
}

extern const PackCommand kPackCommand_topng = {
    "topng", Run, "topng [--colour] SOURCE OUT.png   a TGA file or PACK:ENTRY drawn as the game draws it"};

namespace {

namespace fs = std::filesystem;

// An RGBA picture being assembled.
struct Canvas {
  // Rows run top to bottom without padding, four bytes a pixel, so pixel (x, y) starts at (y *
  // width + x) * 4.
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// 5-6-5 to 8 bits per channel over the full range.
void Expand(uint16_t p, uint8_t* out) {
  // The top bits of each channel are repeated in the low bits, so full scale reaches 255: red 31
  // gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132. A plain shift would stop at 248.
  const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  out[0] = static_cast<uint8_t>(r << 3 | r >> 2);
  out[1] = static_cast<uint8_t>(g << 2 | g >> 4);
  out[2] = static_cast<uint8_t>(b << 3 | b >> 2);
}

// Runs `draw` on the surface over two backgrounds and copies the w x h top-left area to the
// canvas at column `atX`; a pixel that differs between the two was not written: transparent.
void Render(int w, int h, const std::function<void(const DrawTarget&)>& draw, Canvas& canvas, int atX) {
  // Both buffers are whole screens, whatever w and h are, and rows are read back at the screen's
  // width. So w and h must not exceed the screen, the canvas must already be allocated, and draw
  // must do the same thing on both calls.
  std::vector<uint16_t> a(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0x0000), b(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0xFFFF);
  draw(DrawTarget{a.data(), nullptr, false});
  draw(DrawTarget{b.data(), nullptr, false});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t s = static_cast<size_t>(y) * kScreenWidth + x;
      uint8_t* o = &canvas.rgba[(static_cast<size_t>(y) * canvas.width + atX + x) * 4];
      // The skipped pixel keeps the canvas's initial zeros, which is why callers clear the canvas
      // to 0 before rendering. A pixel blended with the background also differs between the
      // buffers and is left transparent.
      if (a[s] != b[s]) continue;
      Expand(a[s], o);
      o[3] = 255;
    }
  }
}

bool WritePng(const std::string& path, const Canvas& c) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  // libpng reports errors by jumping back to this point, which skips the writing block and goes on
  // to the cleanup below.
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(c.width), static_cast<png_uint_32>(c.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < c.height; ++y)
      png_write_row(png, const_cast<png_bytep>(&c.rgba[static_cast<size_t>(y) * c.width * 4]));
    png_write_end(png, info);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // The file is closed whether or not encoding worked, and the result of closing counts too, since
  // buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// The game reaches files only by plain names inside its folder: a private folder holds a link
// named `name` to the source, and the game's folders point there while the tool draws.
class Stage {
 public:
  // The library exists only after success; a caller must stop when this returns false.
  bool Make(const std::string& source, const char* name) {
    std::string pattern = (fs::temp_directory_path() / "tessaro-topng-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    // Recorded as soon as the folder exists, so the destructor removes it even if the link cannot
    // be made.
    dir_ = pattern + "/";
    std::error_code ec;
    // The target is made absolute because a relative one would be resolved from the temporary
    // folder, not from the working directory.
    fs::create_symlink(fs::absolute(source, ec), dir_ + name, ec);
    if (ec) return false;
    library_ = std::make_unique<PackLibrary>(dir_.c_str());
    return true;
  }
  ~Stage() {
    // The library goes before the folder it points to. Removing the folder deletes the link, not
    // the source file it leads to.
    library_.reset();
    if (!dir_.empty()) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }
  // The Stage keeps ownership; the pointer is null until Make succeeds.
  PackLibrary* Library() const { return library_.get(); }

 private:
  std::string dir_;
  std::unique_ptr<PackLibrary> library_;
};

// A null placement counts as not fitting, so callers can pass what GetPlacement returned without a
// check of their own.
bool FitsScreen(const Placement* p) { return p && p->width <= kScreenWidth && p->height <= kScreenHeight; }

int FromTga(const std::string& source, const std::string& out) {
  Stage stage;
  if (!stage.Make(source, "source.tga")) return Fail("cannot stage " + source);
  PuzzlePicture picture(stage.Library(), "source.tga", kTgaMarkerPack);
  picture.Load();
  if (!picture.IsLoaded()) return Fail(source + " is not a TGA picture the game reads");
  const Placement* at = picture.GetPlacement();
  Canvas c;
  // An oversized TGA is cropped to the top-left screen area, with a warning, whereas oversized
  // pack pictures and frames are refused.
  c.width = std::min(at->width, kScreenWidth);
  c.height = std::min(at->height, kScreenHeight);
  if (!FitsScreen(at)) std::fprintf(stderr, "tessaro-pack: %s is larger than the screen; cut to 800 x 600\n", source.c_str());
  c.rgba.assign(static_cast<size_t>(c.width) * c.height * 4, 0);
  Render(c.width, c.height, [&](const DrawTarget& to) { picture.DrawAt(to, 0, 0); }, c, 0);
  return WritePng(out, c) ? 0 : Fail("cannot write " + out);
}

int FromPack(const std::string& packPath, const std::string& entry, const std::string& out) {
  Stage stage;
  if (!stage.Make(packPath, "source")) return Fail("cannot stage " + packPath);
  Pack* pack = stage.Library()->GetPack("source");
  if (!pack) return Fail(packPath + " is not a pack");
  uint32_t tag = 0;
  bool found = false;
  for (int i = 0; i < pack->EntryCount() && !found; ++i) {
    // A full-colour picture may share its name with an ordinary entry, so it is skipped here; the
    // first other match decides which reader is used.
    if (SameName(pack->Entry(i).name, entry.c_str()) && pack->Entry(i).tag != kColourPictureTag) {
      tag = pack->Entry(i).tag;
      found = true;
    }
  }
  if (!found) return Fail("no entry " + entry + " in " + packPath);

  Canvas c;
  if (tag == MakeTag("ani0")) {
    Animation anim(stage.Library(), entry.c_str(), "source");
    anim.Load();
    if (!anim.IsLoaded()) return Fail(entry + " is not an animation the game reads");
    // The first pass only measures: widths add up and the tallest frame sets the height. Frames of
    // 40 x 30 and 60 x 50 give a 100 x 50 canvas, and the second pass draws the second frame at
    // column 40.
    for (int i = 0; i < anim.FrameCount(); ++i) {
      anim.SetFrame(i);
      const Placement* at = anim.GetPlacement();
      if (!FitsScreen(at)) return Fail("a frame of " + entry + " is larger than the screen");
      c.width += at->width;
      c.height = std::max(c.height, at->height);
    }
    c.rgba.assign(static_cast<size_t>(c.width) * c.height * 4, 0);
    int x = 0;
    for (int i = 0; i < anim.FrameCount(); ++i) {
      anim.SetFrame(i);
      const Placement* at = anim.GetPlacement();
      Render(at->width, at->height, [&](const DrawTarget& to) { anim.DrawAt(to, 0, 0); }, c, x);
      x += at->width;
    }
  } else if (tag == MakeTag("bitm")) {
    MaskedPicture mask(stage.Library(), entry.c_str(), "source");
    mask.Load();
    Picture* base = mask.Base();
    if (!mask.IsLoaded() || !base || !base->IsLoaded()) return Fail(entry + " is not a mask the game reads over its base");
    c.width = std::min(base->Width(), kScreenWidth);
    c.height = std::min(base->Height(), kScreenHeight);
    c.rgba.assign(static_cast<size_t>(c.width) * c.height * 4, 0);
    Render(c.width, c.height, [&](const DrawTarget& to) {
      base->DrawAt(to, 0, 0);
      uint16_t* s = to.pixels;
      // Halves all three channels at once. The mask clears the bits that the shift carries into
      // the top of a neighbouring channel: 0xFFFF becomes 0x7BEF, that is 15, 31, 15. Untouched
      // background stays different in the two buffers (0 and 0x7BEF), so it still comes out
      // transparent.
      for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) s[i] = static_cast<uint16_t>((s[i] >> 1) & 0x7BEF);
      mask.Draw(to);
    }, c, 0);
  } else {
    Picture picture(stage.Library(), entry.c_str(), "source");
    picture.Load();
    const Placement* at = picture.GetPlacement();
    if (!picture.IsLoaded() || !picture.GetPixels()) return Fail(entry + " is not a picture the game reads");
    if (!FitsScreen(at)) return Fail(entry + " is larger than the screen");
    c.width = at->width;
    c.height = at->height;
    c.rgba.assign(static_cast<size_t>(c.width) * c.height * 4, 0);
    Render(c.width, c.height, [&](const DrawTarget& to) { picture.DrawAt(to, 0, 0); }, c, 0);
  }
  // PNG does not allow a zero width or height; an animation without frames also ends here.
  if (c.width == 0 || c.height == 0) return Fail(entry + " draws nothing");
  return WritePng(out, c) ? 0 : Fail("cannot write " + out);
}

// Render is not used, so the screen size sets no limit here.
int FullColour(const std::string& packPath, const std::string& entry, const std::string& out) {
  Stage stage;
  if (!stage.Make(packPath, "source")) return Fail("cannot stage " + packPath);
  Pack* pack = stage.Library()->GetPack("source");
  if (!pack) return Fail(packPath + " is not a pack");
  FullColourPicture picture;
  if (!picture.Load(*pack, entry.c_str())) return Fail("no readable full-colour entry " + entry + " in " + packPath);
  Canvas c;
  c.width = picture.Width();
  c.height = picture.Height();
  c.rgba.resize(static_cast<size_t>(c.width) * c.height * 4);
  const uint32_t* px = picture.Pixels();
  for (size_t i = 0; i < static_cast<size_t>(c.width) * c.height; ++i) {
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x00FF8040 gives 255, 128,
    // 64. The top byte is ignored and alpha is set to opaque.
    c.rgba[4 * i] = static_cast<uint8_t>(px[i] >> 16);
    c.rgba[4 * i + 1] = static_cast<uint8_t>(px[i] >> 8);
    c.rgba[4 * i + 2] = static_cast<uint8_t>(px[i]);
    c.rgba[4 * i + 3] = 255;
  }
  return WritePng(out, c) ? 0 : Fail("cannot write " + out);
}

int Run(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  const bool colour = TakeFlag(args, "--colour", words);
  if (words.size() != 2) return Usage(kPackCommand_topng);
  const std::string& source = words[0];
  const size_t colon = source.rfind(':');
  // The last colon splits the word, and only if the part before it is an existing file. Otherwise
  // the whole word is taken as a TGA path, so such a path may itself contain a colon.
  const bool inPack = colon != std::string::npos && colon > 0 && fs::is_regular_file(source.substr(0, colon));
  if (colour) {
    if (!inPack) return Fail("--colour takes PACK:ENTRY");
    return FullColour(source.substr(0, colon), source.substr(colon + 1), words[1]);
  }
  if (inPack) return FromPack(source.substr(0, colon), source.substr(colon + 1), words[1]);
  if (!fs::is_regular_file(source)) return Fail("no file " + source);
  return FromTga(source, words[1]);
}

}  // namespace
