// SoundSystem over the headless recording device, with packs built in a temporary folder.
#include "sound/sound_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "pack/bytes.h"
#include "pack/pack_library.h"
#include "pack/pack_writer.h"
#include "platform/headless/headless_backend.h"

namespace {

// Sounds built at the recording device's own rate need no resampling, so what is heard can be
// compared with the source sample by sample.
constexpr int kDeviceRate = RecordingAudioDevice::kSampleRate;
// The length of the 16-bit sounds built here; the 8-bit stereo one has half as many frames at half
// the rate and so lasts equally long on the device.
constexpr int kFrames = 1000;

// The defaults describe a playable 16-bit mono sound with 2 bytes a frame. Tests override single
// fields to get other formats or broken ones.
struct Wave {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = kDeviceRate;
  uint16_t blockAlign = 2;
  uint16_t bits = 16;
};

// A sound entry: the wave format, then where its samples lie.
std::vector<uint8_t> SoundEntryBytes(const Wave& w, const BlockRef& block) {
  // The layout is fixed and the order of the appends is the format: 18 bytes of wave format, then
  // three 32-bit fields for the block, 30 bytes in all. The truncated entry further down relies on
  // this size.
  std::vector<uint8_t> b;
  Append16(b, w.tag);
  Append16(b, w.channels);
  Append32(b, w.rate);
  Append32(b, w.rate * w.blockAlign);
  Append16(b, w.blockAlign);
  Append16(b, w.bits);
  Append16(b, 0);
  Append32(b, block.offset);
  Append32(b, block.unpackedSize);
  Append32(b, block.storedSize);
  return b;
}

// 16-bit mono samples: frame i holds (i + 1) * scale, wrapping within the 16-bit range.
std::vector<int16_t> Ramp(int scale) {
  std::vector<int16_t> s(kFrames);
  // With the scales used here, 3, 5 and 7, the largest value is 1000 * 7 = 7000, so nothing wraps
  // and each frame has its own value. A heard sample therefore tells the exact position in the
  // sound.
  for (int i = 0; i < kFrames; ++i) s[i] = static_cast<int16_t>((i + 1) * scale % 30000);
  return s;
}

std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  for (int16_t s : samples) Append16(b, static_cast<uint16_t>(s));
  return b;
}

// Each test gets its own folder with real packs, a library over it and a sound system that has not
// been initialised. Tests call Init themselves, since some first make the device unavailable.
class SoundSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; afterwards it holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";

    PackWriter pint;
    AddSound(pint, "w_slip", Wave{}, Bytes(slip_));
    AddSound(pint, "w_a", Wave{}, Bytes(Ramp(3)));
    AddSound(pint, "w_b", Wave{}, Bytes(Ramp(5)));
    ASSERT_TRUE(pint.Write(dir_ + "pint")) << pint.Error();
    // The same name in another pack, as 8-bit stereo at half the device rate.
    PackWriter other;
    std::vector<uint8_t> stereo8;
    for (int i = 0; i < kFrames / 2; ++i) {
      // Left and right move away from 128 by the same amount, so after conversion they mirror each
      // other around zero: frame 1 holds 129 and 127, which become 256 and -256.
      stereo8.push_back(static_cast<uint8_t>(128 + i % 100));
      stereo8.push_back(static_cast<uint8_t>(128 - i % 100));
    }
    AddSound(other, "w_slip", Wave{1, 2, kDeviceRate / 2, 2, 8}, stereo8);
    ASSERT_TRUE(other.Write(dir_ + "other")) << other.Error();

    library_ = std::make_unique<PackLibrary>(dir_.c_str());
    // The sound system gets a plain pointer and does not own the library, so the library must be
    // created first and destroyed last.
    sound_ = std::make_unique<SoundSystem>(library_.get());
  }

  void TearDown() override {
    // Reverse order of SetUp: the sound system goes while the library it points to still exists,
    // and the folder goes when neither is left.
    sound_.reset();
    library_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The block is added first because the entry records its offset and sizes. A failed ASSERT here
  // leaves only this helper; the calling test is marked as failed but goes on.
  static void AddSound(PackWriter& w, const char* name, const Wave& wave, const std::vector<uint8_t>& samples) {
    BlockRef block = w.AddBlock(samples);
    ASSERT_TRUE(w.AddEntry(name, MakeTag("wave"), SoundEntryBytes(wave, block)));
  }

  // The left channel of the next `frames` frames the device plays.
  std::vector<int16_t> Listen(int frames) {
    RecordingAudioDevice& rec = backend_.Recorder();
    // Without the clearing, frames from earlier calls would come first. Pull then makes the device
    // fetch exactly the frames asked for, which also moves the playing voices forward, so
    // consecutive calls hear consecutive stretches.
    rec.ClearRecorded();
    rec.Pull(frames);
    std::vector<int16_t> left;
    for (size_t i = 0; i < rec.Recorded().size(); i += 2) left.push_back(rec.Recorded()[i]);
    return left;
  }

  // The expected stretch of "w_slip"; from + count must not exceed kFrames, as nothing checks the
  // range.
  std::vector<int16_t> Slip(int from, int count) const {
    return std::vector<int16_t>(slip_.begin() + from, slip_.begin() + from + count);
  }

  Pack& Pint() { return *library_->GetPack("pint"); }

  std::string dir_;
  HeadlessBackend backend_;
  std::unique_ptr<PackLibrary> library_;
  std::unique_ptr<SoundSystem> sound_;
  // Both the source of the pack's "w_slip" and the expected result. It is set during construction,
  // before SetUp writes it into the pack.
  const std::vector<int16_t> slip_ = Ramp(7);
};

TEST_F(SoundSystemTest, PlayingTwiceMakesOneVoiceAndRestartsIt) {
  sound_->Init(backend_.Audio());
  ASSERT_TRUE(sound_->HasDevice());
  SoundEntry* first = sound_->PlayOnce("w_slip", "pint", 100);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Listen(300), Slip(0, 300));
  // The first play stopped being heard at frame 300, so hearing frame 0 next proves a restart, and
  // the same pointer proves that nothing was loaded again.
  SoundEntry* second = sound_->PlayOnce("w_slip", "pint", 100);
  EXPECT_EQ(second, first);
  EXPECT_EQ(sound_->VoiceCount(), 1);
  EXPECT_EQ(sound_->LoadedCount(), 1);
  EXPECT_EQ(Pint().CachedUses("w_slip"), 1);  // the loaded sound holds one use, not one per play
  EXPECT_EQ(Listen(100), Slip(0, 100));
}

TEST_F(SoundSystemTest, OnePlayEndsInSilence) {
  sound_->Init(backend_.Audio());
  SoundEntry* s = sound_->PlayOnce("w_slip", "pint", 100);
  ASSERT_NE(s, nullptr);
  // 1200 frames are pulled for a sound of 1000, so the last 200 must be zeros and not a second
  // round.
  std::vector<int16_t> heard = Listen(kFrames + 200);
  EXPECT_EQ(std::vector<int16_t>(heard.begin(), heard.begin() + kFrames), slip_);
  EXPECT_EQ(std::vector<int16_t>(heard.begin() + kFrames, heard.end()), std::vector<int16_t>(200, 0));
  EXPECT_FALSE(sound_->IsPlaying(s));
  EXPECT_EQ(sound_->LoadedCount(), 1);  // an ended sound stays loaded
}

TEST_F(SoundSystemTest, LoopResumesWhereItStoppedAndPlayOnceStartsOver) {
  sound_->Init(backend_.Audio());
  SoundEntry* s = sound_->PlayLooped("w_slip", "pint", 100);
  ASSERT_NE(s, nullptr);
  // 1250 frames are one full pass and the first 250 frames of the next, which is why Stop then
  // leaves the position at 250.
  EXPECT_EQ(Listen(kFrames + 250), [&] {
    std::vector<int16_t> twice = slip_;
    twice.insert(twice.end(), slip_.begin(), slip_.begin() + 250);
    return twice;
  }());
  sound_->Stop("w_slip", "pint");
  EXPECT_EQ(sound_->Position(s), 250u);
  EXPECT_EQ(Listen(50), std::vector<int16_t>(50, 0));
  EXPECT_EQ(sound_->PlayLooped("w_slip", "pint", 100), s);
  EXPECT_EQ(Listen(50), Slip(250, 50));
  // The position is now 300. PlayOnce must ignore it and begin at 0, where PlayLooped would have
  // gone on.
  sound_->Stop("w_slip", "pint");
  EXPECT_EQ(sound_->PlayOnce("w_slip", "pint", 100), s);
  EXPECT_EQ(Listen(50), Slip(0, 50));
}

TEST_F(SoundSystemTest, ReleaseTakesOnlyTheNamedSoundAndItsEntryUse) {
  sound_->Init(backend_.Audio());
  ASSERT_NE(sound_->PlayOnce("w_slip", "pint", 100), nullptr);
  ASSERT_NE(sound_->PlayOnce("w_a", "pint", 100), nullptr);
  ASSERT_NE(sound_->PlayOnce("w_b", "pint", 100), nullptr);
  // Walks the loaded list by index until Loaded returns null, so the order of the list is checked
  // along with its content.
  const auto names = [this] {
    std::vector<std::string> n;
    for (int i = 0; sound_->Loaded(i); ++i) n.push_back(sound_->Loaded(i)->name);
    return n;
  };
  ASSERT_EQ(names(), (std::vector<std::string>{"w_b", "w_a", "w_slip"}));  // newest first

  // Not loaded: nothing changes, in the list or in the pack's cache.
  sound_->Release("w_none", "pint");
  // "w_a" is loaded, but from "pint": the name alone must not be enough to match.
  sound_->Release("w_a", "other");
  sound_->Stop("w_none", "pint");
  EXPECT_EQ(names(), (std::vector<std::string>{"w_b", "w_a", "w_slip"}));
  EXPECT_EQ(Pint().CachedCount(), 3);

  sound_->Release("w_b", "pint");
  EXPECT_EQ(names(), (std::vector<std::string>{"w_a", "w_slip"}));
  EXPECT_EQ(sound_->VoiceCount(), 2);
  // -1 marks an entry that is no longer in the pack's cache, as opposed to one with a number of
  // uses.
  EXPECT_EQ(Pint().CachedUses("w_b"), -1);
  EXPECT_EQ(Pint().CachedUses("w_a"), 1);

  sound_->ReleaseAll();
  EXPECT_EQ(sound_->LoadedCount(), 0);
  EXPECT_EQ(sound_->VoiceCount(), 0);
  EXPECT_EQ(Pint().CachedCount(), 0);
}

TEST_F(SoundSystemTest, TheSameNameInTwoPacksIsTwoSounds) {
  sound_->Init(backend_.Audio());
  SoundEntry* mine = sound_->PlayOnce("w_slip", "pint", 100);
  SoundEntry* theirs = sound_->PlayOnce("w_slip", "other", 100);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(sound_->VoiceCount(), 2);
  // Pack names ignore case, but a loaded sound is found by its name exactly as given.
  EXPECT_NE(sound_->PlayOnce("w_slip", "OTHER", 100), theirs);
  // The three are "pint", "other" and "OTHER"; the last two come from the same pack, yet each has
  // its own voice.
  EXPECT_EQ(sound_->VoiceCount(), 3);

  // All voices are summed, so the other two are stopped to leave "other" alone in the recording.
  // The play that follows starts it from frame 0.
  sound_->Stop("w_slip", "pint");
  sound_->Stop("w_slip", "OTHER");
  // 8-bit stereo at half the rate: twice the frames, the right side mirrored around zero.
  sound_->PlayOnce("w_slip", "other", 100);
  RecordingAudioDevice& rec = backend_.Recorder();
  rec.ClearRecorded();
  rec.Pull(kFrames + 10);
  const auto& out = rec.Recorded();
  EXPECT_EQ(out[0], 0);
  // Recorded samples are interleaved, so device frame n has its left side at 2n and its right side
  // at 2n + 1. Source frames 1 and 2 hold 256 and 512 on the left, hence 384 at device frame 3.
  EXPECT_EQ(out[4], 256);    // frame 2 = source frame 1
  EXPECT_EQ(out[5], -256);
  EXPECT_EQ(out[6], 256 + 128);  // halfway to source frame 2
  EXPECT_EQ(out[(kFrames + 5) * 2], 0);  // ended after 1000 device frames
}

TEST_F(SoundSystemTest, WithoutADeviceEverythingIsSilentAndNothingStaysCached) {
  // Has to come before Init, which is where the device is opened.
  backend_.Recorder().SetAvailable(false);
  sound_->Init(backend_.Audio());
  EXPECT_FALSE(sound_->HasDevice());
  EXPECT_EQ(sound_->PlayOnce("w_slip", "pint", 100), nullptr);
  EXPECT_EQ(sound_->PlayLooped("w_slip", "pint", 100), nullptr);
  sound_->Stop("w_slip", "pint");
  sound_->Release("w_slip", "pint");
  EXPECT_EQ(sound_->LoadedCount(), 0);
  EXPECT_EQ(Pint().CachedUses("w_slip"), -1);
  // Nothing at all is recorded, which differs from the zeros an open device records when no voice
  // plays.
  EXPECT_TRUE(Listen(100).empty());
  sound_->Shutdown();
  sound_->Shutdown();  // twice is harmless

  // No device at all, and no Init: the same quiet failure.
  sound_->Init(nullptr);
  EXPECT_FALSE(sound_->HasDevice());
  EXPECT_EQ(sound_->PlayOnce("w_slip", "pint", 100), nullptr);
}

// Each call fails for one reason: no such entry, no such pack, wrong case, a name that is too
// long, a null name or pack, and a pack name that leads out of the folder. None may leave a loaded
// sound behind.
TEST_F(SoundSystemTest, MissingPacksEntriesAndNamesFail) {
  sound_->Init(backend_.Audio());
  EXPECT_EQ(sound_->PlayOnce("w_none", "pint", 100), nullptr);
  EXPECT_EQ(sound_->PlayOnce("w_slip", "nopack", 100), nullptr);
  EXPECT_EQ(sound_->PlayOnce("W_SLIP", "pint", 100), nullptr);  // entry names keep their case
  EXPECT_EQ(sound_->PlayOnce("w_slip_is_far_too_long", "pint", 100), nullptr);
  EXPECT_EQ(sound_->PlayOnce(nullptr, "pint", 100), nullptr);
  EXPECT_EQ(sound_->PlayOnce("w_slip", nullptr, 100), nullptr);
  EXPECT_EQ(sound_->PlayOnce("w_slip", "../pint", 100), nullptr);
  EXPECT_EQ(sound_->LoadedCount(), 0);
  // Without a library nothing loads, though the device is there.
  sound_->Shutdown();
  SoundSystem none(nullptr);
  // The second system uses the same audio device, which is why the fixture's own system is shut
  // down before it.
  none.Init(backend_.Audio());
  ASSERT_TRUE(none.HasDevice());
  EXPECT_EQ(none.PlayOnce("w_slip", "pint", 100), nullptr);
  EXPECT_EQ(none.LoadedCount(), 0);
}

TEST_F(SoundSystemTest, EntriesThatAreNotPlayablePcmAreRefused) {
  PackWriter w;
  const std::vector<uint8_t> samples = Bytes(slip_);
  // One real block is shared by the broken entries, so each row differs from a playable sound in
  // its format or in its block reference. The writer accepts them all, which leaves the refusal to
  // the loading. "too_big" is 16 MiB plus 2 bytes, still whole frames, so its size is what rules
  // it out; "short_block" claims twice the bytes that were added.
  const BlockRef good = w.AddBlock(samples);
  struct Case {
    const char* name;
    Wave wave;
    BlockRef block;
  } cases[] = {
      {"not_pcm", Wave{2, 1, kDeviceRate, 2, 16}, good},
      {"no_channels", Wave{1, 0, kDeviceRate, 2, 16}, good},
      {"no_rate", Wave{1, 1, 0, 2, 16}, good},
      {"odd_align", Wave{1, 1, kDeviceRate, 3, 16}, good},
      {"no_samples", Wave{}, BlockRef{good.offset, 0, 0}},
      {"too_big", Wave{}, BlockRef{good.offset, (16u << 20) + 2, (16u << 20) + 2}},
      {"past_end", Wave{}, BlockRef{good.offset + 1000000, good.unpackedSize, good.storedSize}},
      {"short_block", Wave{}, BlockRef{good.offset, good.unpackedSize * 2, good.unpackedSize * 2}},
  };
  for (const auto& c : cases) ASSERT_TRUE(w.AddEntry(c.name, MakeTag("wave"), SoundEntryBytes(c.wave, c.block)));
  // An entry too short to hold the sound descriptor.
  std::vector<uint8_t> truncated = SoundEntryBytes(Wave{}, good);
  // 20 of the 30 bytes: the format is complete, but the block's offset is cut after its first two
  // bytes.
  truncated.resize(20);
  ASSERT_TRUE(w.AddEntry("truncated", MakeTag("wave"), truncated));
  ASSERT_TRUE(w.AddEntry("good", MakeTag("wave"), SoundEntryBytes(Wave{}, good)));
  ASSERT_TRUE(w.Write(dir_ + "bad"));

  sound_->Init(backend_.Audio());
  // "good" is left out of the list on purpose; it is played at the end to show that the refusals
  // did not spoil the pack.
  std::vector<std::string> names = {"truncated"};
  for (const auto& c : cases) names.push_back(c.name);
  for (const auto& name : names) {
    EXPECT_EQ(sound_->PlayOnce(name.c_str(), "bad", 100), nullptr) << name;
    EXPECT_EQ(library_->GetPack("bad")->CachedUses(name.c_str()), -1) << name;  // its use was dropped
  }
  EXPECT_EQ(sound_->LoadedCount(), 0);
  EXPECT_EQ(sound_->VoiceCount(), 0);
  EXPECT_EQ(Listen(10), std::vector<int16_t>(10, 0));
  // The pack itself is still sound: its good entry plays.
  EXPECT_NE(sound_->PlayOnce("good", "bad", 100), nullptr);
  EXPECT_EQ(Listen(10), Slip(0, 10));
}

TEST_F(SoundSystemTest, LevelFiftyIsFifteenDecibelsDown) {
  sound_->Init(backend_.Audio());
  ASSERT_NE(sound_->PlayOnce("w_slip", "pint", 50), nullptr);
  const std::vector<int16_t> half = Listen(kFrames);
  // Level 50 is 1500 hundredths of a decibel down, a factor of about 0.178: the last frame, 7000,
  // is heard near 1245.
  const double gain = std::pow(10.0, -1500 / 2000.0);
  for (int i = 0; i < kFrames; ++i) ASSERT_NEAR(half[i], slip_[i] * gain, 1.0) << i;
  // The level belongs to each play: the next one at 100 is at full volume again.
  ASSERT_NE(sound_->PlayOnce("w_slip", "pint", 100), nullptr);
  EXPECT_EQ(Listen(kFrames), slip_);
}

}  // namespace
