// The resource pack "pint": every image of the resource set in the kind the game constructs it
// as, at the places the screens draw over or hit-test, under the palette rules.
#include <memory>
#include <string>
#include <vector>

#include "app/resource_pack_check.h"
#include "ui/resource_set.h"
#include "content_fixture.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "res/picture.h"

namespace {

// Builds each image named in the resource list from the pack "pint" and measures it against fixed
// screen coordinates on an 800 by 600 screen. SetUp fills `objects` in the order of
// ResourceTable(), so one index names the same resource in both; Get() and the loops over all
// resources depend on that. The tests then read placements, palettes and hit tests from the loaded
// objects, choosing the frame first where a resource is an animation. The sound and digest tests
// need no pictures, so they work without the Pint fixture.
enum class Kind { Picture, GlassPicture, Animation };

struct Resource {
  const char* name;
  Kind kind;
};

// The macro turns each line of the resource list into a row: `#name` makes the pack entry's name
// from the list's own identifier, and `when` is dropped. A resource added to the list is therefore
// tested without a change here.
const std::vector<Resource>& ResourceTable() {
  static const std::vector<Resource> table = {
#define TESSARO_LIST_RESOURCE(name, kind, when) {#name, Kind::kind},
      TESSARO_RESOURCES(TESSARO_LIST_RESOURCE)
#undef TESSARO_LIST_RESOURCE
  };
  return table;
}

std::unique_ptr<Picture> Make(PackLibrary* library, const Resource& r) {
  switch (r.kind) {
    case Kind::Picture: return std::make_unique<Picture>(library, r.name, "pint");
    case Kind::GlassPicture: return std::make_unique<GlassPicture>(library, r.name, "pint");
    case Kind::Animation: return std::make_unique<Animation>(library, r.name, "pint");
  }
  // Reached only by a value outside the three kinds; each case above returns.
  return nullptr;
}

// Returns a copy, so a placement taken for one frame can still be compared after SetFrame has
// chosen another.
Placement Place(const Picture& p) { return *p.GetPlacement(); }

// Checks the frame now shown: inside the screen, and no opaque pixel of a colour that reads as 0.
void CheckFrame(const Picture& p, const std::string& what) {
  const Placement& pl = *p.GetPlacement();
  // The corner on the screen is the base point plus the offset; neither alone says where the art
  // lies.
  int left = pl.x + pl.offsetX, top = pl.y + pl.offsetY;
  EXPECT_GT(pl.width, 0) << what;
  EXPECT_GT(pl.height, 0) << what;
  EXPECT_GE(left, 0) << what;
  EXPECT_GE(top, 0) << what;
  // The right and bottom edges are exclusive: a strip 8 wide at x 792 ends at 800 and passes.
  EXPECT_LE(left + pl.width, 800) << what;
  EXPECT_LE(top + pl.height, 600) << what;
  const uint16_t* palette = p.GetPalette();
  const uint8_t* pixels = p.GetPixels();
  // A failed ASSERT here leaves only this helper, before the null pointer is read; the calling
  // test goes on with its next frame or resource.
  ASSERT_NE(palette, nullptr) << what;
  ASSERT_NE(pixels, nullptr) << what;
  int bad = 0;
  for (int i = 0; i < pl.width * pl.height; ++i) {
    uint16_t c = palette[pixels[i]];
    // A palette entry of exactly 0 is accepted as the transparent one. What is counted is a
    // nonzero colour that ReadsAsZero() still takes for 0, which would leave holes in the art.
    if (c != 0 && ReadsAsZero(c)) ++bad;
  }
  EXPECT_EQ(bad, 0) << what << ": opaque pixels of a colour that shows as transparent";
}

class Pint : public GameData {
 protected:
  void SetUp() override {
    GameData::SetUp();
    ASSERT_NE(Open("pint"), nullptr);
    for (const Resource& r : ResourceTable()) {
      // Loading isn't judged here; the first test checks IsLoaded() and so can name the resource
      // that failed.
      objects.push_back(Make(library_.get(), r));
      objects.back()->Load();
    }
  }
  void TearDown() override {
    // The pictures were made with a pointer to the fixture's library, so they go before the base
    // class tears down.
    objects.clear();
    GameData::TearDown();
  }
  Picture& Get(const char* name) {
    for (size_t i = 0; i < ResourceTable().size(); ++i)
      if (std::string(ResourceTable()[i].name) == name) return *objects[i];
    // An unknown name marks the test as failed but still returns a valid reference, so the caller
    // runs on with the first resource. Later failures in that test may then be about the wrong
    // picture.
    ADD_FAILURE() << "no resource " << name;
    return *objects[0];
  }
  Animation& Button(const char* name) { return static_cast<Animation&>(Get(name)); }
  std::vector<std::unique_ptr<Picture>> objects;
};

TEST_F(Pint, EveryResourceLoadsAsItsKindInsideTheScreen) {
  Pack* pack = Open("pint");
  for (size_t i = 0; i < ResourceTable().size(); ++i) {
    const Resource& r = ResourceTable()[i];
    Picture& p = *objects[i];
    ASSERT_TRUE(p.IsLoaded()) << r.name;
    uint32_t tag = 0, size = 0;
    const uint8_t* data = pack->GetEntry(r.name, tag, &size);
    ASSERT_NE(data, nullptr) << r.name;
    // The four tag bytes are copied out before ReleaseEntry, because `data` points to the pack's
    // entry.
    std::string tagText(reinterpret_cast<const char*>(data), 4);
    pack->ReleaseEntry(r.name);
    if (r.kind == Kind::Animation) {
      // The descriptor's tag is in the directory; its bytes start with 8 spare bytes.
      Animation& a = static_cast<Animation&>(p);
      EXPECT_EQ(a.FrameCount(), 2) << r.name << ": a button has a normal and a highlighted frame";
      for (int f = 0; f < a.FrameCount(); ++f) {
        a.SetFrame(f);
        CheckFrame(a, std::string(r.name) + " frame " + std::to_string(f));
      }
      a.SetFrame(0);
    } else {
      if (r.kind == Kind::GlassPicture) {
        // A glass picture must carry the glass tag, while a plain Picture may be stored under
        // either tag.
        EXPECT_EQ(tagText, "gla0") << r.name;
      } else {
        EXPECT_TRUE(tagText == "fon0" || tagText == "gla0") << r.name << " is " << tagText;
      }
      CheckFrame(p, r.name);
    }
  }
}

TEST_F(Pint, EveryButtonKeepsItsPlaceWhenHighlighted) {
  for (size_t i = 0; i < ResourceTable().size(); ++i) {
    if (ResourceTable()[i].kind != Kind::Animation) continue;
    Animation& a = static_cast<Animation&>(*objects[i]);
    ASSERT_TRUE(a.IsLoaded());
    a.SetFrame(0);
    Placement normal = Place(a);
    a.SetFrame(1);
    Placement lit = Place(a);
    const char* name = ResourceTable()[i].name;
    EXPECT_EQ(normal.x, lit.x) << name;
    EXPECT_EQ(normal.y, lit.y) << name;
    // Base and offset are compared one by one, which is stricter than comparing the sums: x 10
    // with offset 5 and x 12 with offset 3 draw at the same place but fail here.
    EXPECT_EQ(normal.offsetX, lit.offsetX) << name;
    EXPECT_EQ(normal.offsetY, lit.offsetY) << name;
    EXPECT_EQ(normal.width, lit.width) << name;
    EXPECT_EQ(normal.height, lit.height) << name;
    a.SetFrame(0);
  }
}

// The four strips leave the area from x 40 to 792 and y 28 to 592 open, 752 by 564 pixels. The
// side strips start under the top bar and end where the bottom one begins: 28 + 564 = 592.
TEST_F(Pint, TheTableFramesThePictureArea) {
  struct Strip {
    const char* name;
    // Holds the expected corner in its offset fields; x and y stay 0 and are not compared.
    Placement at;
  } strips[] = {{"mainfon", {0, 0, 0, 0, 800, 600}},  {"lf", {0, 0, 0, 28, 40, 564}},
                {"tf", {0, 0, 0, 0, 800, 28}},         {"rf", {0, 0, 792, 28, 8, 564}},
                {"bf", {0, 0, 0, 592, 800, 8}}};
  for (const Strip& s : strips) {
    Placement p = Place(Get(s.name));
    EXPECT_EQ(p.x + p.offsetX, s.at.offsetX) << s.name;
    EXPECT_EQ(p.y + p.offsetY, s.at.offsetY) << s.name;
    EXPECT_EQ(p.width, s.at.width) << s.name;
    EXPECT_EQ(p.height, s.at.height) << s.name;
  }
}

TEST_F(Pint, TheMenuLabelLandsBesideTheKnobOnTheFrame) {
  Placement k = Place(Get("knopka"));
  // The label starts at the knob's base x, without the offset. It clears the knob only if offsetX
  // + width is at most 0: a knob 20 wide with offset -24 ends 4 pixels left of the label.
  int labelX = k.x, labelY = k.y - k.height / 2;
  int knobRight = k.x + k.offsetX + k.width;
  // "Menu" is about 45 x 16 pixels in the interface font: on the top bar, right of the knob.
  EXPECT_GE(labelX, knobRight);
  EXPECT_GE(labelY, 0);
  EXPECT_LE(labelY + 16, 28);
  EXPECT_LE(labelX + 50, Place(Get("u_expert")).offsetX);
  EXPECT_NE(Get("knopka").HitTest(k.x + k.offsetX + k.width / 2, k.y + k.offsetY + k.height / 2), nullptr);
}

// Every place a screen writes text or tests a click lies on the art meant for it.
TEST_F(Pint, ScreensFindTheirArtWhereTheyDrawAndClick) {
  struct Point {
    const char* name;
    int x, y;
  };
  std::vector<Point> points;
  // Rows are 14 pixels high from y 202, and 7 more gives a row's middle: 209 for the first, 335
  // for the tenth.
  for (const char* dialog : {"n_fon", "l_fon"})
    for (int r = 0; r < 10; ++r)
      for (int x : {216, 227, 300, 363}) points.push_back({dialog, x, 202 + 14 * r + 7});
  for (const char* dialog : {"n_fon", "l_fon"})
    for (int y : {213, 275, 338}) points.push_back({dialog, 382, y});
  for (int x : {256, 300, 440}) points.push_back({"s_fon", x, 386});
  for (const char* at : {"opt_fon"}) {
    points.push_back({at, 395, 198});   // piece count
    points.push_back({at, 469, 344});   // turn limit
    points.push_back({at, 485, 380});   // fetch limit
    points.push_back({at, 183, 227});   // rotation box
    points.push_back({at, 183, 266});   // joining box
  }
  points.push_back({"inf_win", 258, 344});  // turn hints used
  points.push_back({"inf_win", 280, 380});  // fetch hints used
  // Thirty rows of the same height from y 108, so the tested middles run from 115 to 521.
  for (int i = 0; i < 30; ++i)
    for (int x : {206, 400, 580}) points.push_back({"h_fon", x, 108 + 14 * i + 7});
  for (int y : {299, 330, 370}) points.push_back({"h_fon", 594, y});
  for (const Point& p : points) EXPECT_NE(Get(p.name).HitTest(p.x, p.y), nullptr) << p.name << " at " << p.x << "," << p.y;
  // The ticks mark their boxes: most of their ink lies inside 175..192.
  for (auto [tick, top] : {std::pair{"opt_galr", 219}, {"opt_galj", 258}}) {
    // Counts the tick's ink by hit-testing the whole screen. The box is 18 by 18 pixels, from
    // `top` to top + 17, so rows 219 to 236 for "opt_galr".
    int inside = 0, all = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (Get(tick).HitTest(x, y)) {
          ++all;
          inside += x >= 175 && x <= 192 && y >= top && y <= top + 17;
        }
    EXPECT_GT(all, 0) << tick;
    // Strictly more than half: 50 of 100 pixels inside fails, 51 passes.
    EXPECT_GT(inside * 2, all) << tick;
  }
}

TEST_F(Pint, ScrollArrowsFrameTheThumbsPath) {
  for (const char* prefix : {"n_", "l_"}) {
    std::string p(prefix);
    Placement up = Place(Get((p + "pointer_u").c_str())), down = Place(Get((p + "pointer_d").c_str()));
    Placement thumb = Place(Get((p + "pointer").c_str()));
    // The thumb is drawn at x 377, y 212 to 327; the bar is clicked at 377 < x < 388.
    EXPECT_LE(thumb.width, 12) << p;
    EXPECT_LE(327 + thumb.height, 340) << p;
    EXPECT_LE(up.y + up.offsetY + up.height, 212) << p;
    // At its lowest the thumb starts at 327 and ends at 327 + height, so the down arrow may begin
    // there but no higher.
    EXPECT_GE(down.y + down.offsetY, 327 + thumb.height) << p;
    for (const Placement& a : {up, down}) {
      // The clickable columns are 378 to 387. An arrow must start at 378 or before and have its
      // exclusive right edge at 388 or beyond to cover them.
      EXPECT_LE(a.x + a.offsetX, 378) << p;
      EXPECT_GE(a.x + a.offsetX + a.width, 388) << p;
    }
  }
  Placement marker = Place(Get("h_point")), up = Place(Get("h_up")), down = Place(Get("h_down"));
  EXPECT_LE(589 + marker.width, 800);
  EXPECT_LE(up.y + up.offsetY + up.height, 299);
  EXPECT_GE(down.y + down.offsetY, 363 + marker.height);
}

TEST_F(Pint, MainMenuButtonsStandApart) {
  const char* names[] = {"k_exit", "k_help", "k_open", "k_new", "k_info", "k_save"};
  for (const char* a : names) {
    Placement pa = Place(Get(a));
    int cx = pa.x + pa.offsetX + pa.width / 2, cy = pa.y + pa.offsetY + pa.height / 2;
    // Each button's centre must hit that button and miss the other five. Only centres are tried,
    // so boxes may still overlap at their edges.
    for (const char* b : names) EXPECT_EQ(Get(b).HitTest(cx, cy) != nullptr, std::string(a) == b) << a << " / " << b;
  }
}

}  // namespace

namespace {

// "w_slip": a PCM sound entry whose samples are a block of the same pack.
TEST_F(GameData, SnapSoundIsAShortPcmClick) {
  Pack* pack = Open("pint");
  ASSERT_NE(pack, nullptr);
  uint32_t tag = 0, size = 0;
  const uint8_t* d = pack->GetEntry("w_slip", tag, &size);
  ASSERT_NE(d, nullptr);
  // The reads below reach byte 29, the last field being four bytes at 26, so a shorter entry must
  // stop the test here.
  ASSERT_EQ(size, 30u);
  EXPECT_EQ(ReadLe16(d), 1u);  // PCM
  uint32_t channels = ReadLe16(d + 2), rate = ReadLe32(d + 4), align = ReadLe16(d + 12), bits = ReadLe16(d + 14);
  EXPECT_EQ(channels, 1u);
  EXPECT_EQ(bits, 16u);
  EXPECT_EQ(align, channels * bits / 8);
  // Bytes per second must agree with the other fields: 22050 samples of 2 bytes would give 44100.
  EXPECT_EQ(ReadLe32(d + 8), rate * align);
  uint32_t bytes = ReadLe32(d + 22);
  std::vector<int16_t> samples(bytes / 2);
  ASSERT_EQ(pack->ReadBlock(ReadLe32(d + 18), samples.data(), bytes, ReadLe32(d + 26)), bytes);
  double seconds = static_cast<double>(bytes) / (rate * align);
  EXPECT_GT(seconds, 0.04);
  EXPECT_LT(seconds, 0.3);
  int peak = 0;
  // Widened to int first, so -32768 gives 32768 and counts as clipped below.
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 8000) << "audible";
  EXPECT_LT(peak, 32767) << "not clipped";
  EXPECT_LT(std::abs(samples.back()), 200) << "ends in silence";
  pack->ReleaseEntry("w_slip");
}

}  // namespace

namespace {
// The generator writes the digests the game checks before it starts: the pack it makes passes,
// and names every entry the game needs.
TEST(PintDigests, ThePintAsMadePassesTheStartUpCheck) {
  std::string message;
  EXPECT_TRUE(CheckResourcePack(GameDir(), message)) << message;
}
}  // namespace
