// The reverb bus on both mixer paths: delay lengths for each output rate, the
// network's stages, waking and going idle, the send mix and the return into
// the mix buffer.
#include "cpu.h"
#include "sndfixture.h"

namespace {

// Each test runs on both mixer paths at 22050, with the reverb's reset, send and bus functions
// hooked into the mixer.
struct reverbfixture : ::testing::TestWithParam<bool> {
  int32_t savedmmx = 0;
  void SetUp() override {
    savedmmx = ismmx;
    ismmx = GetParam() ? 1 : 0;
    aborthook = [](const char *) { return int32_t(0); };
    iSNDresetfx();
    iSNDmixsethooks(iSNDreverbreset, iSNDreverbsend, iSNDreverbbus);
    iSNDreverbsetup(22050);
    iSNDmixinit(0x8, nullptr);
  }
  void TearDown() override {
    // The voices loop over sample vectors local to the tests, which are gone by now, so they are
    // stopped before anything can mix again.
    for (int i = 0; i < sndchannels; i++) mixvoices[i].active = 0;
    iSNDresetfx();
    ismmx = savedmmx;
    aborthook = nullptr;
  }
  bool mmx() const { return GetParam(); }
  std::vector<int16_t> pass(int32_t frames = 256) {
    std::vector<int16_t> out(size_t(frames) * 2);
    iSNDmix(out.data(), frames);
    return out;
  }
};

// A looping 16-bit mono sample of constant value.
std::vector<int16_t> level(int16_t v) { return std::vector<int16_t>(512, v); }

}  // namespace

INSTANTIATE_TEST_SUITE_P(Paths, reverbfixture, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? std::string("mmx") : std::string("float"); });

TEST(Reverb, DelayLengthsAreThePrimesAtTheOutputRate) {
  struct row {
    int32_t rate;
    std::array<int32_t, 4> lengths;
  };
  const row rows[] = {
      {11025, {1103, 773, 541, 379}},   {16000, {1601, 1123, 787, 557}},   {22050, {2207, 1543, 1087, 757}},
      {32000, {3203, 2243, 1571, 1097}}, {44100, {4421, 3089, 2161, 1523}},
  };
  for (const row &r : rows) {
    iSNDreverbsetup(r.rate);
    int32_t at = 0;
    // The four rings lie end to end: at 22050 they start at 0, 2207, 3750 and 4837.
    for (int k = 0; k < 4; k++) {
      const sndreverbstage &s = sndreverbstate.stages[size_t(k)];
      EXPECT_EQ(s.length, r.lengths[size_t(k)]) << r.rate << " stage " << k;
      EXPECT_EQ(s.start, at) << "rings follow one another";
      EXPECT_EQ(s.feedback, 0.0f);
      at += s.length;
    }
  }
  iSNDresetfx();
}

TEST(Reverb, AnImpulseThroughEachStage) {
  iSNDreverbsetup(22050);
  sndreverb &r = sndreverbstate;
  EXPECT_FLOAT_EQ(r.stages[0].g, 0.5f);
  EXPECT_FLOAT_EQ(r.stages[3].g, 0.6f);
  // On empty rings a stage answers -g x input, and a low-pass filter a quarter of its input: -0.5,
  // 0.25, 0.0625, -0.0375, 0.0225, 0.005625.
  float x = iSNDreverbdelay(r.stages[0], 1.0f);
  EXPECT_FLOAT_EQ(x, -0.5f);
  x = iSNDreverbdelay(r.stages[1], x);
  EXPECT_FLOAT_EQ(x, 0.25f);
  x = iSNDreverbfilter(r.lowpassa, x);
  EXPECT_FLOAT_EQ(x, 0.0625f);
  x = iSNDreverbdelay(r.stages[2], x);
  EXPECT_FLOAT_EQ(x, -0.0375f);
  x = iSNDreverbdelay(r.stages[3], x);
  EXPECT_FLOAT_EQ(x, 0.0225f);
  x = iSNDreverbfilter(r.lowpassb, x);
  EXPECT_FLOAT_EQ(x, 0.005625f);

  // Setting up again clears what the impulse left in the rings and filters; otherwise the whole
  // network could not be expected to give the same value.
  iSNDreverbsetup(22050);
  float one = 1.0f;
  iSNDreverbnetwork(&one, 1);
  EXPECT_FLOAT_EQ(one, 0.005625f);
  iSNDresetfx();
}

TEST(Reverb, AStageEchoesItsInputLengthLessTwoSamplesLater) {
  iSNDreverbsetup(11025);
  sndreverbstage &s = sndreverbstate.stages[3];  // 379 floats, 378 used
  std::vector<float> out;
  out.push_back(iSNDreverbdelay(s, 1.0f));
  for (int i = 1; i < 378; i++) out.push_back(iSNDreverbdelay(s, 0.0f));
  EXPECT_FLOAT_EQ(out[0], -0.5f * 1.2f);
  for (int i = 1; i < 377; i++) ASSERT_EQ(out[size_t(i)], 0.0f) << i;
  // d = 1 arrives 377 samples later: d - g x (0 + feedback of the earlier 0).
  EXPECT_FLOAT_EQ(out[377], 1.0f);
  iSNDresetfx();
}

TEST_P(reverbfixture, IdleAfterSetUpAndForTheRestOf499PassesAfterASend) {
  EXPECT_EQ(sndreverbstate.idle, 500u);
  // The read position of the first ring moves when the network runs, so it serves as the witness
  // that it did.
  int32_t read = sndreverbstate.stages[0].read;
  pass();
  EXPECT_EQ(sndreverbstate.stages[0].read, read) << "an idle bus leaves the network alone";

  std::vector<int16_t> data = level(8000);
  iSNDmixstart(0, 4, 0, 1, data.data(), 512, 0, 511, 100, 100, 0x10000, 50, 127);
  pass();
  // Stopping the voice after one pass leaves a single send, from which the idle count starts.
  mixvoices[0].active = 0;
  EXPECT_EQ(sndreverbstate.idle, 1u);
  int32_t ran = 1;
  // 600 passes are more than the 499 the bus stays awake, so the loop also shows that the count
  // stops at 500 and the network stays still.
  for (int i = 0; i < 600; i++) {
    int32_t before = sndreverbstate.stages[0].read;
    pass();
    if (sndreverbstate.stages[0].read != before) ran++;
  }
  EXPECT_EQ(ran, 499) << "the pass of the send and 498 more";
  EXPECT_EQ(sndreverbstate.idle, 500u);
}

TEST_P(reverbfixture, ASendLevelOfZeroNeverWakesTheBus) {
  std::vector<int16_t> data = level(8000);
  iSNDmixstart(0, 4, 0, 1, data.data(), 512, 0, 511, 127, 127, 0x10000, 50, 0);
  for (int i = 0; i < 3; i++) pass();
  EXPECT_EQ(sndreverbstate.idle, 500u);
  // Both the floating-point and the 16-bit send buffer are checked on either path.
  for (int i = 0; i < 512; i++) {
    ASSERT_EQ(iSNDreverbsendbuffer()[i], 0.0f);
    ASSERT_EQ(iSNDreverbsendbuffer16()[i], 0);
  }
}

TEST_P(reverbfixture, TheReturnIsAddedToBothSidesAndTheSendBufferCleared) {
  std::vector<int16_t> data = level(8000);
  std::vector<int16_t> dry;
  {
    // The same voice without a send: the reference.
    iSNDmixstart(0, 4, 0, 1, data.data(), 512, 0, 511, 127, 0, 0x10000, 50, 0);
    // The reference runs as many passes as the wet mix, so the two compared blocks come from the
    // same place in the voice.
    for (int i = 0; i < 12; i++) dry = pass();
    mixvoices[0].active = 0;
  }
  iSNDreverbsetup(22050);
  iSNDreverbreset();
  iSNDmixstart(0, 4, 0, 1, data.data(), 512, 0, 511, 127, 0, 0x10000, 50, 127);
  std::vector<int16_t> wet;
  // 12 x 256 = 3072 frames exceed the first delay of 2207, so the voice has had time to come back
  // out of the first ring.
  for (int i = 0; i < 12; i++) wet = pass();  // past the first stage's delay
  EXPECT_NE(wet, dry);
  // The voice plays on the left only; the return reaches the right too.
  bool right = false;
  for (size_t i = 1; i < wet.size(); i += 2) right = right || wet[i] != 0;
  EXPECT_TRUE(right);
  for (int i = 0; i < 512; i++) {
    ASSERT_EQ(iSNDreverbsendbuffer()[i], 0.0f);
    ASSERT_EQ(iSNDreverbsendbuffer16()[i], 0);
  }
}

TEST_P(reverbfixture, TheMMXReturnRoundsAndClamps) {
  // An idle count of 0 makes the bus run its network without a send.
  sndreverbstate.idle = 0;
  // The last filter's state alone makes the output: 0.75 x 4000 / 3 = 1000.
  sndreverbstate.lowpassb.state = 4000.0f / 3.0f;
  if (mmx()) {
    std::array<int16_t, 512> mix{};
    mix[0] = 32000;
    mix[1] = -32000;
    // 32000 + 1000 is clamped to 32767, while -32000 + 1000 = -31000 fits.
    iSNDreverbbus(1, mix.data());
    EXPECT_EQ(mix[0], 32767);
    EXPECT_EQ(mix[1], -31000);
  } else {
    std::array<float, 512> mix{};
    mix[0] = 32000.0f;
    mix[1] = -32000.0f;
    iSNDreverbbus(1, mix.data());
    EXPECT_FLOAT_EQ(mix[0], 33000.0f) << "the floating-point mix is held by the output converter";
    EXPECT_FLOAT_EQ(mix[1], -31000.0f);
  }
}

TEST(Reverb, TheNetworkOverABlockIsTheNetworkSampleBySample) {
  // Stage by stage over blocks must give the same floats as every stage in
  // turn for each sample, from the same fresh set-up.
  for (int32_t rate : {11025, 44100}) {
    // 60 blocks of 256 are 15360 samples, more than three times the longest ring of 4421, so the
    // rings wrap several times.
    std::vector<float> input(256 * 60);
    // Spreads the values over -10000 to 10000 without a random source: sample 1 is 7919 - 10000 =
    // -2081.
    for (size_t i = 0; i < input.size(); i++) input[i] = float(int((i * 7919) % 20001) - 10000);
    iSNDreverbsetup(rate);
    sndreverb &r = sndreverbstate;
    std::vector<float> bysample(input.size());
    for (size_t i = 0; i < input.size(); i++) {
      float x = iSNDreverbdelay(r.stages[0], input[i]);
      x = iSNDreverbdelay(r.stages[1], x);
      x = iSNDreverbfilter(r.lowpassa, x);
      x = iSNDreverbdelay(r.stages[2], x);
      x = iSNDreverbdelay(r.stages[3], x);
      bysample[i] = iSNDreverbfilter(r.lowpassb, x);
    }
    iSNDreverbsetup(rate);
    std::vector<float> blocks = input;
    for (size_t at = 0; at < blocks.size(); at += 256) iSNDreverbnetwork(blocks.data() + at, 256);
    // The floats must be exactly equal, so a change to the block version that alters the rounding
    // of a stage fails here.
    for (size_t i = 0; i < input.size(); i++) ASSERT_EQ(blocks[i], bysample[i]) << rate << " sample " << i;
  }
  iSNDresetfx();
}
