// Platform voices: starting a channel on the software mixer or on a hardware
// 3D buffer of the driver, and carrying volume, pan, direction, pitch and
// stop to whichever plays it.  The pan laws live here.
#include "errors.h"
#include "fixmath.h"
#include "sndlib.h"

namespace {
constexpr const char *module = "win\\sdplay";

// 2^(2^k / 1200) for k = 0..12.
const std::array<double, 13> pitchpowers = [] {
  // Pitch is counted in 1200ths of an octave. One entry per bit lets iSNDpitchfactor build any
  // factor up to 8191 from at most 13 multiplications.
  std::array<double, 13> t{};
  for (int k = 0; k < 13; k++) t[k] = __builtin_exp2(static_cast<double>(1 << k) / 1200.0);
  return t;
}();

void unsupported(const char *function, int32_t line, const char *text) {
  seterrorcontext(module, function, line);
  abortmessage("%s", text);
}

// Takes the magnitude before capping, so -200 comes out as 127 and -5 as 5. Results of 0 to 127
// keep their value when prologic narrows them, signed, to int8_t.
int32_t limit127(int64_t v) {
  if (v < 0) v = -v;
  return v > 127 ? 127 : static_cast<int32_t>(v);
}

// A pan value as an angle: centre ahead, the sides at a quarter turn.
int32_t panangle(int32_t pan) { return ((pan - 64) * 256) & 0xFFFF; }

// The defaults stand for tags the descriptor leaves out: 16-bit mono at 22050 Hz, uncompressed,
// with no length. A loop position of -1 means none.
struct sampleinfo {
  int32_t bits = 16, channels = 1, compression = 0, rate = 22050, frames = 0, loopstart = -1, loopend = -1;
  bool looped = false;
  int32_t quality = 0, method = 0;
  uint32_t offset = 0;
  bool hasoffset = false;
  int32_t hwbuffer = 0;
};

// Reads tags until an end tag or the next sample begins. A repeated tag overrides the earlier one,
// and unknown tags are skipped. Only a loop end sets looped; a loop start alone does not.
sampleinfo readsample(const sndsample &s) {
  sampleinfo d;
  sndtagcursor c{s.descriptor, s.patch->listend, false};
  for (;;) {
    sndtag t = iSNDnexttag(c);
    if (t.id == tag_end || t.id == tag_timbreend || t.id == tag_sample) break;
    switch (t.id) {
      case tag_bits: d.bits = t.value; break;
      case tag_channels: d.channels = t.value; break;
      case tag_compression: d.compression = t.value; break;
      case tag_rate: d.rate = t.value; break;
      case tag_length: d.frames = t.value; break;
      case tag_loopstart: d.loopstart = t.value; break;
      case tag_loopend:
        d.loopend = t.value;
        d.looped = true;
        break;
      case tag_dataaddress:
        // Taken as unsigned, so a negative tag value turns into a very large offset, which the
        // range check in iSNDplatformplay then compares with the patch size.
        d.offset = static_cast<uint32_t>(t.value);
        d.hasoffset = true;
        break;
      case tag_quality: d.quality = t.value; break;
      case tag_method: d.method = t.value; break;
      case tag_hwbuffer: d.hwbuffer = t.value; break;
      default: break;
    }
  }
  return d;
}

// Source frames to advance per output frame, in 65536ths. A 22050 Hz sample at pitch 0 on a 44100
// Hz output gives 32768, half a frame. An output rate of 0, as before the platform starts, counts
// as 22050. Results too large for 32 bits saturate instead of wrapping.
uint32_t stepfor(int32_t samplerate, int32_t pitch) {
  uint16_t out = sndplat.outputrate.load();
  if (out == 0) out = 22050;
  double step = samplerate * iSNDpitchfactor(pitch) / out * 65536.0;
  if (!(step > 0)) return 0;
  return step >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(step);
}

// The driver is given a playback rate in Hz, so the output rate plays no part here, unlike in
// stepfor. A 22050 Hz sample at pitch 1200 gives about 44100.
int32_t hardwarerate(int32_t samplerate, int32_t pitch) {
  double r = samplerate * iSNDpitchfactor(pitch);
  return r >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(r);
}

// Feeds the voice's last signed output pair back into the pan law and stores the new one. The
// signs are the state that matters: each volume or direction change starts from the polarity the
// voice already has. Both values lie within -127 to 127, so int8_t holds them.
void prologic(platformvoice &v, int32_t volume, int32_t azimuth, int32_t *left, int32_t *right) {
  iSNDprologicpan(volume, azimuth, v.surroundleft, v.surroundright, left, right);
  v.surroundleft = static_cast<int8_t>(*left);
  v.surroundright = static_cast<int8_t>(*right);
}

}  // namespace

// One record per channel, indexed directly, so callers must pass a channel from 0 to sndchannels -
// 1. The method set at the start decides whether later changes go to the mixer (0, 1, 2) or to the
// driver (3).
std::array<platformvoice, sndchannels> sndvoices{};

// Multiplies the table entries for the bits set in the magnitude: 300 is 256 + 32 + 8 + 4, which
// gives 2^0.25, about 1.189. The clamp to 8191 keeps the magnitude within the table's 13 bits.
// Negative pitches take the reciprocal, so they mirror the positive ones.
double iSNDpitchfactor(int32_t pitch) {
  if (pitch < -8191) pitch = -8191;
  if (pitch > 8191) pitch = 8191;
  uint32_t m = static_cast<uint32_t>(pitch < 0 ? -pitch : pitch);
  double f = 1.0;
  for (int k = 0; k < 13; k++)
    if (m >> k & 1) f *= pitchpowers[k];
  return pitch < 0 ? 1.0 / f : f;
}

// ---- pan laws ---------------------------------------------------------------------------------

void iSNDstereopan(int32_t volume, int32_t pan, int32_t *left, int32_t *right) {
  *left = *right = volume;
  // The side panned towards keeps full volume and only the other fades. Volume 100 at pan 32 gives
  // left 100 and right 3200 >> 6 = 50; pan 0 silences the right.
  if (pan < 64) *right = (pan * volume) >> 6;
  // Counts down from 127, the last pan value, so that pan 127 silences the left completely. Volume
  // 100 at pan 96 gives 3100 >> 6 = 48.
  if (pan > 64) *left = ((127 - pan) * volume) >> 6;
}

// Scales left by 1 - sine and right by 1 + sine, so straight ahead both get the full volume. At a
// sine of 1, volume 50 gives left 0 and right 100, while volume 80 would give 160 and is held at
// 127. The law uses no cosine, so front and back sound alike; iSNDprologicpan tells them apart by
// sign.
void iSNDazimuthpan(int32_t volume, int32_t azimuth, int32_t *left, int32_t *right) {
  int32_t s = 0, c = 0;
  // A full turn is 65536 units, cut down to 1024 table steps. The mask wraps negative angles:
  // -0x4000 becomes 0xC000, step 768.
  tablesincos((azimuth & 0xFFFF) >> 6, &s, &c);
  *left = limit127((int64_t(65536 - s) * volume) >> 16);
  *right = limit127((int64_t(65536 + s) * volume) >> 16);
}

// Gives the azimuth law's volumes signs: equal signs for directions in front, opposite signs
// behind. pl and pr are the previous signed outputs, whose polarity is kept where it already fits.
// From 0, 0 at volume 80, straight behind gives 80, -80; turning straight ahead then gives 80, 80.
void iSNDprologicpan(int32_t volume, int32_t azimuth, int32_t pl, int32_t pr, int32_t *left, int32_t *right) {
  int32_t l = 0, r = 0;
  iSNDazimuthpan(volume, azimuth, &l, &r);
  int32_t cls;
  // Classes 1 and 2 mean the previous signs agree, 3 and 4 that they differ. Within each pair the
  // class tells which side was louder; a tie goes to 1 or 3. Zero counts as positive.
  if (pl >= 0 && pr >= 0)
    cls = pr <= pl ? 1 : 2;
  else if (pl < 0 && pr < 0)
    cls = pr <= pl ? 2 : 1;
  else
    cls = (pl < 0 ? -pl : pl) <= (pr < 0 ? -pr : pr) ? 3 : 4;
  if (pl < 0) l = -l;
  if (pr < 0) r = -r;
  int32_t a = azimuth & 0xFFFF;
  // The front half includes 0xC000 but not 0x4000, so exact left counts as front and exact right
  // as behind.
  bool front = a < 0x4000 || a >= 0xC000;
  if ((front && (cls == 3 || cls == 4)) || (!front && (cls == 1 || cls == 2))) {
    // Reached only when the old signs do not suit the new half. One side is negated, never both,
    // since negating both would leave their relation unchanged. The comparison sees the values
    // with their old signs applied.
    bool invertleft = front ? (l < r && cls == 3) : (l < r && cls == 2);
    if (invertleft)
      l = -l;
    else
      r = -r;
  }
  *left = l;
  *right = r;
}

// ---- starting -----------------------------------------------------------------------------------

int32_t iSNDplatformplay(const sndsample &sample, int32_t playtype, int32_t channel, int32_t pan, int32_t volume,
                         int32_t pitch, int32_t fxamount, int32_t azimuth, int32_t elevation, int32_t panmode) {
  platformvoice &v = sndvoices[channel];
  // Kept so that a later iSNDvol can work out the same pan or direction again; it receives only
  // the new volume.
  v.panmode = static_cast<uint8_t>(panmode);
  v.azimuth = static_cast<uint16_t>(azimuth);
  sampleinfo d = readsample(sample);
  // For play type 2 the descriptor's length and loop are dropped, and the mixer gets 0 frames and
  // no loop.
  if (playtype == 2) {
    d.frames = 0;
    d.loopstart = d.loopend = -1;
  } else {
    if (d.loopstart < -1) d.loopstart = -1;
    if (d.loopend < -1) d.loopend = -1;
    // A loop stays inside the sample.
    if (d.frames <= 0) {
      d.loopstart = d.loopend = -1;
    } else {
      // Both ends are brought inside the sample before they are compared. With 1000 frames, a loop
      // from 1200 to 1000 becomes 999 to 999. A start beyond the end moves back to the end.
      if (d.loopend >= d.frames) d.loopend = d.frames - 1;
      if (d.loopstart >= d.frames) d.loopstart = d.frames - 1;
      if (d.loopend >= 0 && d.loopstart > d.loopend) d.loopstart = d.loopend;
    }
  }
  if (d.frames < 0) d.frames = 0;
  // Held to what uint16_t can store: 70000 becomes 65535 instead of wrapping to 4464. The lower
  // limit of 1 stops a zero or negative rate from giving a step of 0.
  v.samplerate = static_cast<uint16_t>(d.rate < 1 ? 1 : (d.rate > 65535 ? 65535 : d.rate));
  v.bits = static_cast<uint8_t>(d.bits);
  v.channels = static_cast<uint8_t>(d.channels);
  v.compression = static_cast<uint8_t>(d.compression);
  v.samplecount = d.frames;

  // Stays null when the descriptor has no data address or the address lies beyond the patch. The
  // mixer then gets a null limit as well; otherwise the patch's extent is passed as the limit.
  const uint8_t *data = nullptr;
  if (d.hasoffset && d.offset <= static_cast<uint64_t>(sample.patch->extent - sample.patch->base))
    data = sample.patch->base + d.offset;

  int32_t left = 0, right = 0;
  int32_t method = d.method;
  switch (method) {
    case 1:
      if (d.channels != 1)
        unsupported("iSNDplatformplay", __LINE__, "iSNDplatformplay - DOLBY PRO-LOGIC SOUNDS MUST BE MONO.\n");
      prologic(v, volume, panmode != 0 ? panangle(pan) : azimuth, &left, &right);
      break;
    case 3: {
      int32_t az = panmode != 0 ? panangle(pan) : (azimuth & 0xFFFF);
      int32_t el = panmode != 0 ? 0 : elevation;
      // Starts as a refusal, so a missing driver entry and a driver that turns the voice down both
      // fall back to the mixer.
      int32_t r = -1;
      if (sndplat.entries.play3d != nullptr)
        r = sndplat.entries.play3d(d.hwbuffer, channel, d.looped ? 1 : 0, hardwarerate(v.samplerate, pitch), volume,
                                   az, el);
      if (r >= 0) {
        v.method = 3;
        return 0;
      }
      // No hardware voice: the mixer plays it, in the direction asked for.
      method = 0;
      if (panmode != 0)
        iSNDstereopan(volume, pan, &left, &right);
      else
        iSNDazimuthpan(volume, azimuth, &left, &right);
      break;
    }
    case 0:
    case 2:
      if (panmode != 0)
        iSNDstereopan(volume, pan, &left, &right);
      else
        iSNDazimuthpan(volume, azimuth, &left, &right);
      break;
    default:
      unsupported("iSNDplatformplay", __LINE__, "iSNDplatformplay - UNSUPPORTED 3D PLAYBACK METHOD.\n");
      return snderr_method;
  }

  int32_t format = 0;
  if (d.bits == 16 && d.channels == 1)
    format = 4;
  else if (d.bits == 16 && d.channels == 2)
    format = 8;
  else if (d.bits == 8 && d.channels == 1)
    format = 1;
  else if (d.bits == 8 && d.channels == 2)
    format = 2;
  else {
    unsupported("iSNDplatformplay", __LINE__, "iSNDplatformplay - UNSUPPORTED SAMPLE FORMAT.\n");
    return snderr_method;
  }
  uint32_t step = stepfor(v.samplerate, pitch);
  // The global offset shifts each sample's own quality, and the sum is held to 0 to 100: 80 with
  // an offset of 30 gives 100.
  int32_t quality = d.quality + sndplat.qualityoffset.load();
  quality = quality < 0 ? 0 : (quality > 100 ? 100 : quality);
  // Written only once the format is accepted. A hardware voice that fell back is recorded as 0, so
  // later changes reach the mixer and not the driver.
  v.method = static_cast<uint8_t>(method);
  return iSNDmixstart(channel, format, d.compression, playtype, data, d.frames, d.loopstart, d.loopend, left, right,
                      step, quality, fxamount, data != nullptr ? sample.patch->extent : nullptr);
}

// ---- changes while it plays ---------------------------------------------------------------------

int32_t iSNDvol(int32_t channel, int32_t volume) {
  platformvoice &v = sndvoices[channel];
  int32_t left = 0, right = 0;
  switch (v.method) {
    case 0:
    case 2:
      if (v.panmode != 0)
        iSNDstereopan(volume, sndchans[channel].pan, &left, &right);
      else
        iSNDazimuthpan(volume, v.azimuth, &left, &right);
      iSNDmixsetvol(channel, left, right);
      return 0;
    case 1:
      prologic(v, volume, v.panmode != 0 ? panangle(sndchans[channel].pan) : v.azimuth, &left, &right);
      iSNDmixsetvol(channel, left, right);
      return 0;
    case 3:
      if (sndplat.entries.vol != nullptr) sndplat.entries.vol(channel, volume);
      return 0;
    default:
      unsupported("iSNDvol", __LINE__, "iSNDvol - UNSUPPORTED 3D PLAYBACK METHOD.\n");
      return snderr_method;
  }
}

// Puts the voice into pan mode, ending any direction set before. The pan in sndchans is not
// written here, though iSNDvol reads it, so the caller has to keep it current.
int32_t iSNDpan(int32_t channel, int32_t pan) {
  platformvoice &v = sndvoices[channel];
  v.panmode = 1;
  int32_t left = 0, right = 0;
  int32_t volume = sndchans[channel].effvolume;
  switch (v.method) {
    case 0:
    case 2:
      iSNDstereopan(volume, pan, &left, &right);
      iSNDmixsetvol(channel, left, right);
      return 0;
    case 1:
      prologic(v, volume, panangle(pan), &left, &right);
      iSNDmixsetvol(channel, left, right);
      return 0;
    case 3:
      // The pan becomes an angle at elevation 0: pan 0 gives 0xC000 and pan 127 gives 0x3F00, just
      // short of a quarter turn.
      if (sndplat.entries.pos3d != nullptr) sndplat.entries.pos3d(channel, panangle(pan), 0);
      return 0;
    default:
      unsupported("iSNDpan", __LINE__, "iSNDpan - UNSUPPORTED 3D PLAYBACK METHOD.\n");
      return snderr_method;
  }
}

// The counterpart of iSNDpan: leaves pan mode and stores the direction, so later volume changes
// follow the azimuth. The elevation reaches only hardware voices and is not stored.
int32_t iSNDplatform3dpos(int32_t channel, int32_t azimuth, int32_t elevation) {
  platformvoice &v = sndvoices[channel];
  v.panmode = 0;
  v.azimuth = static_cast<uint16_t>(azimuth);
  int32_t left = 0, right = 0;
  int32_t volume = sndchans[channel].effvolume;
  switch (v.method) {
    case 0:
    case 2:
      iSNDazimuthpan(volume, v.azimuth, &left, &right);
      iSNDmixsetvol(channel, left, right);
      return 0;
    case 1:
      prologic(v, volume, v.azimuth, &left, &right);
      iSNDmixsetvol(channel, left, right);
      return 0;
    case 3:
      if (sndplat.entries.pos3d != nullptr) sndplat.entries.pos3d(channel, v.azimuth, elevation);
      return 0;
    default:
      unsupported("iSNDplatform3dpos", __LINE__, "iSNDplatform3dpos - UNSUPPORTED 3D PLAYBACK METHOD.\n");
      return snderr_method;
  }
}

// Starts from the stored sample rate each time, so repeated calls do not add up; pitch is the
// whole offset, not a change to the last one.
int32_t iSNDplatformdetune(int32_t channel, int32_t pitch) {
  platformvoice &v = sndvoices[channel];
  switch (v.method) {
    case 0:
    case 1:
    case 2: {
      uint32_t step = stepfor(v.samplerate, pitch);
      // Held to 8 source frames per output frame. A 44100 Hz sample at pitch 4800 on a 22050 Hz
      // output would need about 32.
      iSNDmixsetstep(channel, step > 0x80000 ? 0x80000 : step);
      return 0;
    }
    case 3:
      if (sndplat.entries.rate != nullptr) sndplat.entries.rate(channel, hardwarerate(v.samplerate, pitch));
      return 0;
    default:
      unsupported("iSNDplatformdetune", __LINE__, "iSNDpitchbend - UNSUPPORTED 3D PLAYBACK METHOD.\n");
      return snderr_method;
  }
}

int32_t iSNDstop(int32_t channel) {
  switch (sndvoices[channel].method) {
    case 0:
    case 1:
    case 2:
      iSNDmixfinish(channel);
      return 0;
    case 3:
      if (sndplat.entries.stopbuf != nullptr) sndplat.entries.stopbuf(channel);
      return 0;
    default:
      unsupported("iSNDstop", __LINE__, "iSNDstop - UNSUPPORTED 3D PLAYBACK METHOD.\n");
      return snderr_method;
  }
}

// ---- packet voices ------------------------------------------------------------------------------

int32_t iSNDplatformpacketplay(int32_t channel, int32_t pan, int32_t volume, int32_t pitch, int32_t fxamount,
                               int32_t quality, const uint16_t *packetformat) {
  uint16_t rate = packetformat[0], word = packetformat[1];
  // The low two bits hold the channel count and the rest the representation: 17 is representation
  // 16 with 1 channel. Counts of 0 and 3 pass the switch below but are refused when the format is
  // chosen.
  int32_t channels = word & 3, representation = word & ~3;
  int32_t bits = 16, compression = 0;
  switch (representation) {
    case 0: break;
    case 8: bits = 8; break;
    case 12: compression = 7; break;
    case 16: compression = 9; break;
    default:
      unsupported("iSNDplatformpacketplay", __LINE__, "iSNDplatformpacketplay - UNSUPPORTED SAMPLE REPRESENTATION.\n");
      return snderr_unknowndata;
  }
  platformvoice &v = sndvoices[channel];
  // Packet voices start in pan mode on the mixer. Method 0 must replace whatever the channel's
  // last sound left there, or volume and stop calls could go to the driver.
  v.panmode = 1;
  v.azimuth = 0;
  v.samplecount = 0;
  v.method = 0;
  v.samplerate = rate;
  v.bits = static_cast<uint8_t>(bits);
  v.channels = static_cast<uint8_t>(channels);
  v.compression = static_cast<uint8_t>(compression);
  int32_t left = 0, right = 0;
  iSNDstereopan(volume, pan, &left, &right);
  int32_t format = 0;
  if (bits == 16 && channels == 1)
    format = 4;
  else if (bits == 16 && channels == 2)
    format = 8;
  else if (bits == 8 && channels == 1)
    format = 1;
  else if (bits == 8 && channels == 2)
    format = 2;
  else {
    unsupported("iSNDplatformpacketplay", __LINE__, "iSNDplatformpacketplay - UNSUPPORTED SAMPLE FORMAT.\n");
    return snderr_method;
  }
  int32_t q = quality + sndplat.qualityoffset.load();
  q = q < 0 ? 0 : (q > 100 ? 100 : q);
  // No data pointer, length or loop is passed, because a packet voice has no sample descriptor to
  // take them from.
  return iSNDmixstart(channel, format, compression, 0, nullptr, 0, -1, -1, left, right, stepfor(rate, pitch), q,
                      fxamount);
}

// The server's per-tick hook of this platform: nothing to do.
int32_t iSNDplatformtick() { return 0; }
