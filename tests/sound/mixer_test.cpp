// The mixer on its own: PCM conversion, volume, and voices played once, looped, stopped and summed.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/platform.h"

namespace {

// Derives the block align from the other fields, for example 2 channels of 16 bits give 4 bytes a
// frame. Rows that need a block align at odds with the rest fill in PcmFormat by hand.
PcmFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  return PcmFormat{1, channels, rate, static_cast<uint16_t>(channels * bits / 8), bits};
}

// Writes the low byte first whatever the host's byte order: -2 becomes 0xFE, 0xFF. The cast to
// unsigned before the shift keeps the sign out of the high byte.
std::vector<uint8_t> Le16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xFF));
  }
  return bytes;
}

// Stereo frames whose left and right samples are both the frame's number plus one.
std::vector<int16_t> Ramp(int frames) {
  std::vector<int16_t> s;
  // Counting from 1 keeps the first frame apart from silence, which is 0.
  for (int i = 0; i < frames; ++i) {
    s.push_back(static_cast<int16_t>(i + 1));
    s.push_back(static_cast<int16_t>(i + 1));
  }
  return s;
}

// The buffer starts out filled with 12345, so a frame that Mix leaves unwritten shows up in the
// comparison; silence has to be written as zeros.
std::vector<int16_t> MixFrames(Mixer& m, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  m.Mix(out.data(), frames);
  return out;
}

// Left channel of a mixed buffer.
std::vector<int16_t> Left(const std::vector<int16_t>& stereo) {
  std::vector<int16_t> l;
  for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
  return l;
}

struct ConvertCase {
  const char* what;
  PcmFormat format;
  std::vector<uint8_t> bytes;
  int deviceRate;
  std::vector<int16_t> expected;  // interleaved stereo
};

TEST(ConvertPcm, ConvertsToStereoAtTheDeviceRate) {
  // 8-bit samples become (value - 128) * 256, so 255 gives 32512. Upsampling 11025 to 22050 puts
  // each odd frame halfway, 500 between 0 and 1000, and the last frame, with nothing after it,
  // repeats 2000. From 30000 to 22050 the source advances about 1.36 frames per output frame:
  // frame 1 lies at 1.36 and gives 408, frame 2 lies past the last sample and holds 600. The
  // length, 3 * 22050 / 30000 = 2.2, is rounded up to 3.
  const ConvertCase cases[] = {
      {"16-bit stereo at the device rate is unchanged", Pcm(2, 22050, 16), Le16({1, -2, 300, -32768, 32767, 0}),
       22050, {1, -2, 300, -32768, 32767, 0}},
      {"mono goes to both sides", Pcm(1, 22050, 16), Le16({5, -7}), 22050, {5, 5, -7, -7}},
      {"8-bit is unsigned around 128", Pcm(1, 22050, 8), {0, 128, 255}, 22050,
       {-32768, -32768, 0, 0, 32512, 32512}},
      {"8-bit stereo keeps its sides", Pcm(2, 22050, 8), {129, 127}, 22050, {256, -256}},
      {"a partial last frame is dropped", Pcm(2, 22050, 16), {1, 0, 2, 0, 3, 0}, 22050, {1, 2}},
      {"upsampling interpolates linearly", Pcm(1, 11025, 16), Le16({0, 1000, 2000}), 22050,
       {0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 2000, 2000}},
      {"downsampling keeps every other frame", Pcm(1, 44100, 16), Le16({0, 100, 200, 300}), 22050,
       {0, 0, 200, 200}},
      {"an odd ratio covers the whole sound", Pcm(1, 30000, 16), Le16({0, 300, 600}), 22050,
       {0, 0, 408, 408, 600, 600}},
  };
  for (const auto& c : cases) {
    std::vector<int16_t> out;
    EXPECT_TRUE(ConvertPcm(c.bytes.data(), c.bytes.size(), c.format, c.deviceRate, out)) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(ConvertPcm, RefusesWhatItCannotPlay) {
  // 64 bytes hold several whole frames for any block align used below, so those rows are refused
  // for their format. The last two rows have a good format and too few bytes: 3 where a frame
  // takes 4, and none.
  const std::vector<uint8_t> some(64, 0x80);
  struct Case {
    const char* what;
    PcmFormat format;
    size_t bytes;
  } cases[] = {
      {"not PCM", PcmFormat{2, 1, 22050, 2, 16}, some.size()},
      {"float samples", PcmFormat{3, 1, 22050, 4, 32}, some.size()},
      {"no channels", PcmFormat{1, 0, 22050, 0, 16}, some.size()},
      {"three channels", PcmFormat{1, 3, 22050, 6, 16}, some.size()},
      {"rate 0", PcmFormat{1, 1, 0, 2, 16}, some.size()},
      {"rate too high", PcmFormat{1, 1, 400000, 2, 16}, some.size()},
      {"12 bits", PcmFormat{1, 1, 22050, 2, 12}, some.size()},
      {"24 bits", PcmFormat{1, 1, 22050, 3, 24}, some.size()},
      {"odd block align for 16-bit", PcmFormat{1, 1, 22050, 3, 16}, some.size()},
      {"block align 0", PcmFormat{1, 2, 22050, 0, 8}, some.size()},
      {"no whole frame", Pcm(2, 22050, 16), 3},
      {"no bytes", Pcm(1, 22050, 8), 0},
  };
  for (const auto& c : cases) {
    // The leftover sample proves that a refusal empties the output, so a caller can't go on to
    // play old data.
    std::vector<int16_t> out = {1};
    EXPECT_FALSE(ConvertPcm(some.data(), c.bytes, c.format, 22050, out)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(ConvertPcm, RefusesAResultAboveTheFrameCap) {
  // 1 MiB at 100 Hz is 441 times longer at 44100 Hz: far above the cap.
  std::vector<uint8_t> bytes(1u << 20, 0x80);
  std::vector<int16_t> out;
  // Each byte is one mono frame, so the result would have 1048576 * 441 frames, about 462 million.
  EXPECT_FALSE(ConvertPcm(bytes.data(), bytes.size(), Pcm(1, 100, 8), 44100, out));
  EXPECT_TRUE(out.empty());
}

// The volume is (level - 100) * 30 in hundredths of a decibel, held between -10000 and 0: level 50
// gives -1500, and level -1000 would give -33000 without the lower limit. The gain is 10^(volume /
// 2000), so -1500 scales samples by about 0.178.
TEST(Volume, LevelsAreThirtyHundredthsOfADecibelEach) {
  EXPECT_EQ(VolumeFromLevel(100), 0);
  EXPECT_EQ(VolumeFromLevel(50), -1500);
  EXPECT_EQ(VolumeFromLevel(0), -3000);
  EXPECT_EQ(VolumeFromLevel(101), 0);         // never louder than the samples
  EXPECT_EQ(VolumeFromLevel(-1000), -10000);  // the quietest a buffer goes
  EXPECT_NEAR(GainFromVolume(-1500), std::pow(10.0, -0.75), 1e-12);
  EXPECT_DOUBLE_EQ(GainFromVolume(0), 1.0);
}

TEST(Mixer, PlayOnceRunsToTheEndThenFallsSilent) {
  Mixer m;
  Mixer::Voice* v = m.AddVoice(Ramp(5));
  EXPECT_FALSE(m.IsPlaying(v));
  EXPECT_EQ(Left(MixFrames(m, 3)), (std::vector<int16_t>{0, 0, 0}));  // added stopped
  m.PlayOnce(v);
  EXPECT_EQ(Left(MixFrames(m, 8)), (std::vector<int16_t>{1, 2, 3, 4, 5, 0, 0, 0}));
  EXPECT_FALSE(m.IsPlaying(v));
  // Running out rewinds the voice, unlike Stop, which leaves the position where it was.
  EXPECT_EQ(m.Position(v), 0u);
}

TEST(Mixer, StopKeepsThePositionLoopResumesAndPlayOnceRewinds) {
  Mixer m;
  Mixer::Voice* v = m.AddVoice(Ramp(5));
  m.PlayLooped(v);
  // Seven frames of a five-frame sound leave the position at 2, where the next loop picks up.
  EXPECT_EQ(Left(MixFrames(m, 7)), (std::vector<int16_t>{1, 2, 3, 4, 5, 1, 2}));  // wraps around
  m.Stop(v);
  EXPECT_EQ(m.Position(v), 2u);
  EXPECT_EQ(Left(MixFrames(m, 2)), (std::vector<int16_t>{0, 0}));
  m.PlayLooped(v);
  EXPECT_EQ(Left(MixFrames(m, 2)), (std::vector<int16_t>{3, 4}));
  m.PlayOnce(v);  // from the start, and no longer looping
  EXPECT_FALSE(m.IsLooping(v));
  EXPECT_EQ(Left(MixFrames(m, 7)), (std::vector<int16_t>{1, 2, 3, 4, 5, 0, 0}));
}

TEST(Mixer, LongBuffersCrossChunksAndShortLoops) {
  // A 3-frame loop over a 1000-frame pull exercises the wrap inside and across mixing chunks.
  Mixer m;
  Mixer::Voice* v = m.AddVoice(Ramp(3));
  m.PlayLooped(v);
  const auto out = MixFrames(m, 1000);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(out[i * 2], i % 3 + 1) << i;
    ASSERT_EQ(out[i * 2 + 1], i % 3 + 1) << i;
  }
  // 333 whole loops take 999 frames, so the position ends at 1.
  EXPECT_EQ(m.Position(v), 1000u % 3);
}

TEST(Mixer, VoicesAddUpAndSaturate) {
  Mixer m;
  // Two stereo frames per voice. The first sums to 40000 and -40000, which must be clamped to the
  // 16-bit limits, since wrapping would turn 40000 into -25536; the second stays in range and adds
  // exactly.
  Mixer::Voice* a = m.AddVoice({30000, -30000, 100, -100});
  Mixer::Voice* b = m.AddVoice({10000, -10000, 23, 7});
  m.PlayOnce(a);
  m.PlayOnce(b);
  EXPECT_EQ(MixFrames(m, 2), (std::vector<int16_t>{32767, -32768, 123, -93}));
}

TEST(Mixer, VolumeScalesTheSamples) {
  Mixer m;
  Mixer::Voice* v = m.AddVoice({20000, -20000, 1000, -1});
  m.SetVolume(v, VolumeFromLevel(50));
  m.PlayOnce(v);
  const auto out = MixFrames(m, 2);
  // The factor is about 0.178, so 20000 comes out near 3557. The tolerance of 1 leaves the way of
  // rounding open.
  const double g = std::pow(10.0, -1500 / 2000.0);
  EXPECT_NEAR(out[0], 20000 * g, 1.0);
  EXPECT_NEAR(out[1], -20000 * g, 1.0);
  EXPECT_NEAR(out[2], 1000 * g, 1.0);
  EXPECT_NEAR(out[3], 0, 1.0);
}

TEST(Mixer, RemovingAVoiceSilencesItAndIgnoresStrangers) {
  Mixer m;
  Mixer::Voice* a = m.AddVoice(Ramp(4));
  // This voice plays at a constant 100, so any remainder of the removed ramp in the mix would
  // change the sum.
  Mixer::Voice* b = m.AddVoice({100, 100, 100, 100, 100, 100, 100, 100});
  m.PlayLooped(a);
  m.PlayLooped(b);
  m.RemoveVoice(a);
  m.RemoveVoice(a);  // already gone
  m.RemoveVoice(nullptr);
  EXPECT_EQ(m.VoiceCount(), 1);
  EXPECT_EQ(Left(MixFrames(m, 3)), (std::vector<int16_t>{100, 100, 100}));
}

// Counts the device lock so tests can see every change bracketed by it.
class LockCountingDevice : public AudioDevice {
 public:
  bool Open(MixCallback, void*) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  int SampleRate() const override { return 22050; }
  // The depth returns to 0 only if each Lock has its Unlock, while the number of locks keeps
  // growing and can be compared with the number of changes. No callback is kept: the tests pull
  // frames from the mixer themselves.
  void Lock() override { ++locks; ++depth; }
  void Unlock() override { --depth; }
  void Resume() override { ++resumes; }
  void Silent() override { ++silences; }
  int locks = 0;
  int depth = 0;
  int resumes = 0;
  int silences = 0;
};

TEST(Mixer, ChangesHoldTheDeviceLock) {
  LockCountingDevice device;
  Mixer m;
  m.SetDevice(&device);
  Mixer::Voice* v = m.AddVoice(Ramp(2));
  m.PlayOnce(v);
  m.SetVolume(v, -100);
  m.Stop(v);
  m.PlayLooped(v);
  m.RemoveVoice(v);
  // One lock for each of the six calls from AddVoice to RemoveVoice; attaching the device adds
  // none.
  EXPECT_EQ(device.locks, 6);
  EXPECT_EQ(device.depth, 0);
}

TEST(Mixer, StartingAVoiceResumesTheDeviceAndTheLastOneEndingSilencesIt) {
  LockCountingDevice device;
  Mixer m;
  m.SetDevice(&device);
  Mixer::Voice* once = m.AddVoice(Ramp(10));
  Mixer::Voice* loop = m.AddVoice(Ramp(4));
  // Both voices are still stopped, so this block finds nothing to play and silences the device.
  MixFrames(m, 5);
  EXPECT_EQ(device.silences, 1);  // nothing plays
  m.PlayOnce(once);
  m.PlayLooped(loop);
  EXPECT_EQ(device.resumes, 2);
  MixFrames(m, 20);  // the first ends, the loop goes on
  EXPECT_EQ(device.silences, 1);
  // Stopping a voice does not itself count as the silence checked here; the mix that follows finds
  // nothing playing and reports it.
  m.Stop(loop);
  MixFrames(m, 1);
  EXPECT_EQ(device.silences, 2);
  m.PlayOnce(once);
  // The voice has 10 frames and 10 are pulled, so the silence must be reported by the block in
  // which the voice ends, without waiting for an empty one.
  MixFrames(m, 10);  // ends exactly at the end of the block
  EXPECT_EQ(device.silences, 3);
  EXPECT_EQ(device.resumes, 3);
}

}  // namespace
