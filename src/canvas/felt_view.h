// The large table's view: draws a felt::State, its cut and its full-colour picture into a
// window-sized Canvas at the state's view (zoom and pan).
//
// Pieces are drawn from sprites made at the current scale and kept in a bounded cache, so a frame
// after a zoom makes each visible piece once and a drag only blends kept pixels. Each Draw compares
// the state with what it last drew and redraws only the window boxes that changed (and those
// invalidated); it returns them, for the presenter to upload. An unchanged frame draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/canvas_text.h"
#include "canvas/piece_sprite.h"
#include "canvas/sprite_cache.h"
#include "canvas/window_box.h"
#include "felt/felt_state.h"
#include "puzzle/cut_generator.h"

class Canvas;
class FontCache;

// What the state does not hold: the selection being made or made.
struct FeltOverlay {
  bool selecting = false;
  felt::Box selection;            // in felt pixels
  std::vector<int32_t> selected;  // indices into State::groups, drawn over the tint
  bool operator==(const FeltOverlay&) const = default;
};

// Where felt pixels fall in a window of width x height under `view`.
struct FeltTransform {
  int32_t scale = 1024;
  int64_t centreX = 0, centreY = 0;  // felt
  int64_t halfW = 0, halfH = 0;      // window
  int64_t WindowX(int64_t fx) const;
  int64_t WindowY(int64_t fy) const;
  WindowBox ToWindow(const felt::Box& b) const;
  felt::Box ToFelt(const WindowBox& b) const;
  bool operator==(const FeltTransform&) const = default;
};
FeltTransform MakeFeltTransform(const felt::View& view, int width, int height);

class FeltView {
 public:
  static constexpr size_t kDefaultCacheBytes = size_t{24} << 20;
  static constexpr int kThumbnailW = 200, kThumbnailH = 150;

  explicit FeltView(size_t cacheBytes = kDefaultCacheBytes);
  // It points into its own reduced pictures.
  FeltView(const FeltView&) = delete;
  FeltView& operator=(const FeltView&) = delete;

  // The picture and cut drawn from, kept by pointer until the next call; the cut's picture must be
  // the picture's size, else no piece is drawn. Drops every sprite.
  void SetPuzzle(const PictureView& picture, const cutgen::GeneratedCut* cut);

  // The fonts the trays' labels are written with, kept by pointer; without them (the default)
  // the labels are drawn without text.
  void SetFonts(FontCache* fonts);

  // A tray's label strip on its frame's top edge, and the edges-only toggle at the strip's right
  // end, in window pixels under `t` (for the play screen's hit tests).
  static WindowBox TrayLabel(const felt::Tray& tray, const FeltTransform& t);
  static WindowBox TrayToggle(const felt::Tray& tray, const FeltTransform& t);

  // Marks a box to be drawn again by the next Draw (what the state does not show changed).
  void Invalidate(const felt::Box& feltBox);
  void InvalidateWindow(const WindowBox& box);
  void InvalidateAll();

  // Brings `canvas` up to date with `state` and `overlay`; the window boxes drawn, none when
  // nothing changed.
  std::vector<WindowBox> Draw(const felt::State& state, const FeltOverlay& overlay, Canvas& canvas);

  // The whole felt in kThumbnailW x kThumbnailH pixels 0xFFRRGGBB, for a save's preview.
  std::vector<uint32_t> Thumbnail(const felt::State& state) const;

  size_t CacheBytes() const { return cache_.Bytes(); }
  size_t CacheCount() const { return cache_.Count(); }
  void SetCacheLimit(size_t bytes) { cache_.SetLimit(bytes); }
  // Everything the view holds: sprites, the felt's background and its records.
  size_t MemoryBytes() const;

 private:
  struct GroupRecord {
    int32_t key = -1;  // its lowest piece
    uint64_t content = 0;
    felt::Point origin;
    uint8_t turn = 0;
    int32_t tray = felt::kNoTray;
    bool hidden = false;
    WindowBox box;  // in the window, with its shadow
  };
  struct Frame {
    bool valid = false;
    FeltTransform transform;
    int width = 0, height = 0;
    felt::Box felt;
    felt::Point place;
    bool pictureShown = false;
    std::vector<GroupRecord> groups;
    std::vector<felt::Tray> trays;
    std::vector<int32_t> trayCounts;  // the groups each holds, shown on its label
    felt::Preview preview;
    FeltOverlay overlay;
  };

  void Record(const felt::State& s, const FeltTransform& t, Frame& f) const;
  void Damage(const Frame& was, const Frame& now, const felt::State& s, std::vector<WindowBox>& out) const;
  void BuildBackground(const felt::State& s, const FeltTransform& t);
  void DrawRegion(const felt::State& s, const FeltOverlay& o, const FeltTransform& t, const WindowBox& clip, Canvas& c);
  void DrawGroup(const felt::Group& g, const FeltTransform& t, const WindowBox& clip, Canvas& c);
  void DrawTray(const felt::State& s, int index, const FeltTransform& t, const WindowBox& clip, Canvas& c);
  void DrawPreview(const felt::Preview& p, const WindowBox& clip, Canvas& c);
  WindowBox TrayOuter(const felt::Tray& tray, const FeltTransform& t) const;
  // The frame and the label: all that a tray draws.
  WindowBox TrayDrawn(const felt::Tray& tray, const FeltTransform& t) const;
  void DrawTrayLabel(const felt::Tray& tray, int32_t count, const FeltTransform& t, const WindowBox& clip, Canvas& c);
  WindowBox PreviewOuter(const felt::Preview& p) const;
  WindowBox SelectionBox(const FeltOverlay& o, const FeltTransform& t) const;
  bool Hidden(const felt::State& s, const felt::Group& g) const;
  // Bit k set when grid neighbour k of `piece` lies in group `group`.
  uint8_t Joined(int32_t piece, int32_t group) const;
  // Makes the missing sprites the boxes need, on several threads when there are many.
  void Prebuild(const felt::State& s, const FeltTransform& t, const std::vector<WindowBox>& boxes);
  static constexpr size_t kParallelJobs = 32;
  static constexpr unsigned kMaxThreads = 4;

  PictureView picture_;
  const cutgen::GeneratedCut* cut_ = nullptr;
  SpriteCache cache_;
  std::vector<int32_t> groupOf_;  // per piece, its group in the state being drawn
  std::vector<uint32_t> background_;  // the felt, the place and the faint picture, window-sized
  std::vector<uint32_t> half_, quarter_;  // the picture reduced, unless the caller gave them
  std::vector<uint32_t> feltTile_;  // made when first needed
  std::vector<uint32_t> previewPixels_;
  int32_t previewKeyW_ = -1, previewKeyH_ = -1, previewKeyMagnify_ = -1;
  felt::Point previewKeyCentre_{-1, -1};
  FontCache* fonts_ = nullptr;
  CanvasText text_;
  Frame last_;
  Frame next_;  // the frame being recorded, swapped with last_ once compared
  std::vector<felt::Box> feltDamage_;
  std::vector<WindowBox> windowDamage_;
  bool all_ = true;
  bool shadows_ = true;
  bool labels_ = true;
};
