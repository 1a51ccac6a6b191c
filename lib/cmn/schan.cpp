// Channels: the 16 channel records, handles, allocation and freeing, the
// effective volume, pan and pitch, the server's per-channel update, and the
// calls that control a playing sound.
#include <climits>

#include "bytes.h"
#include "errors.h"
#include "sndlib.h"

namespace {
constexpr const char *module = "cmn\\schan";

// The default envelope: hold at 127 for ever.
constexpr sndenvseg defaultsegment = {2147483647, 127};

int32_t clamp127(int64_t v) { return v < 0 ? 0 : (v > 127 ? 127 : static_cast<int32_t>(v)); }

// Stamps the free time into starttick, which is what lets iSNDallocchannels reuse the channel that
// has been free longest. Only the leader's record lists the members, so this must be called on the
// leader for the whole allocation to be released.
void freeone(int32_t channel) {
  sndchannel &c = sndchans[channel];
  c.state = chan_free;
  c.starttick = sndlib.serverticks.load();
  // The allocation's other channels go with it.
  for (uint8_t i = 0; i < c.membercount && i < c.members.size(); i++) {
    sndchannel &m = sndchans[c.members[i]];
    // The member list may be older than the records it names. A record is released only while it
    // is still a member (handle -1) of this very leader, so a channel that now belongs to another
    // sound is left alone.
    if (m.handle == -1 && m.leader == channel && m.state != chan_free) {
      m.state = chan_free;
      m.starttick = c.starttick;
    }
  }
  c.membercount = 0;
}

// Runs op on the handle's channel, or on every playing channel of its group.
template <typename F>
void forsound(int32_t channel, F op) {
  // Group 0 means the sound stands alone. The group number is read once, before op runs, so the
  // loop does not depend on what op does to the addressed record.
  uint8_t group = sndchans[channel].group;
  if (group == 0) {
    op(channel);
    return;
  }
  for (int32_t i = 0; i < sndchannels; i++) {
    const sndchannel &c = sndchans[i];
    if (c.state == chan_playing && c.handle >= 0 && c.group == group) op(i);
  }
}

void rangefatal(const char *function, int32_t line, const char *format, int32_t value)
    __attribute__((format(printf, 3, 0)));
void rangefatal(const char *function, int32_t line, const char *format, int32_t value) {
  seterrorcontext(module, function, line);
  abortmessage(format, value);
}

}  // namespace

// In an allocation of several channels the first is the leader: it holds the handle, the group and
// the list of members. The members hold handle -1 and the leader's index, so loops that test
// handle >= 0 visit a sound once and not once for each of its channels.
std::array<sndchannel, sndchannels> sndchans{};
// Grows in steps of 32, which keeps the low five bits clear for the channel number in a handle.
std::atomic<int32_t> sndserial{0};

void iSNDresetchannels() {
  for (sndchannel &c : sndchans) c = sndchannel{};
  for (sndchannel &c : sndchans) c.handle = -1;
  sndserial.store(0);
}

// Turns a handle into a channel index. The low five bits name the channel and the rest is the
// serial: 71 is serial 64 and channel 7. The whole handle is compared, so an earlier 39 (serial
// 32, also channel 7) is refused once the record holds 71. A held channel is still found, which
// iSNDfreechan relies on.
int32_t iSNDhandlechan(int32_t handle) {
  if (handle < 0) return snderr_invalid;
  int32_t channel = handle & 31;
  // Five bits can name 32 channels, more than there are records, so the index is bounded before it
  // is used.
  if (channel >= sndchannels) return snderr_invalid;
  const sndchannel &c = sndchans[channel];
  if (c.state == chan_free || c.handle != handle) return snderr_invalid;
  return channel;
}

// Enters the audio lock and finds the handle's channel; on a stale or bad
// handle leaves the lock again and answers -1.
static int32_t enterchannel(int32_t handle) {
  // The lock is taken before the lookup, so the channel cannot change hands between finding it and
  // using it. After an answer of 0 or more the caller owns the lock and must leave it on every
  // path.
  iSNDenteraudio();
  int32_t channel = iSNDhandlechan(handle);
  if (channel < 0) iSNDleaveaudio();
  return channel;
}

// ---- allocation and freeing ----------------------------------------------------------------

int32_t iSNDallocchannels(int32_t count, uint32_t mask, int32_t priority) {
  // The serial goes back to 0 where it would become negative.
  int64_t next = int64_t(sndserial.load()) + 32;
  // The last serial that fits is 2147483616; 32 more passes INT32_MAX, and counting starts again
  // at 0.
  int32_t serial = next > INT32_MAX ? 0 : static_cast<int32_t>(next);
  sndserial.store(serial);
  int32_t limit = sndlib.channellimit > 0 && sndlib.channellimit < sndchannels ? sndlib.channellimit : sndchannels;
  // There is room for five channels, a leader and four members, so count may not exceed 5.
  std::array<int32_t, 5> chosen{};
  int32_t n = 0;
  auto taken = [&](int32_t i) {
    for (int32_t k = 0; k < n; k++)
      if (chosen[k] == i) return true;
    return false;
  };
  auto allowed = [&](int32_t i) { return i < limit && (mask >> i & 1) != 0 && !taken(i); };
  // Free channels are taken first, longest free first. The ticks are compared as unsigned numbers,
  // so the order survives the counter's step from 2147483647 to negative values.
  for (int32_t pass = 0; pass < count && n < count; pass++) {
    int32_t best = -1;
    for (int32_t i = 0; i < sndchannels; i++) {
      if (!allowed(i) || sndchans[i].state != chan_free) continue;
      if (best < 0 || static_cast<uint32_t>(sndchans[i].starttick) < static_cast<uint32_t>(sndchans[best].starttick))
        best = i;
    }
    if (best < 0) break;
    chosen[n++] = best;
  }
  // No allowed free channel is left here, so busy ones are picked: lowest priority first and,
  // among equals, the one started earliest. Priorities above 102 are never taken. Nothing has been
  // stopped yet, so giving up inside this loop leaves every sound playing.
  while (n < count) {
    int32_t best = -1;
    for (int32_t i = 0; i < sndchannels; i++) {
      if (!allowed(i) || sndchans[i].priority > 102) continue;
      if (best < 0 || sndchans[i].priority < sndchans[best].priority ||
          (sndchans[i].priority == sndchans[best].priority &&
           static_cast<uint32_t>(sndchans[i].starttick) < static_cast<uint32_t>(sndchans[best].starttick)))
        best = i;
    }
    if (best < 0) return snderr_nochannel;
    chosen[n++] = best;
  }

  int32_t handle = serial | chosen[0];
  for (int32_t k = 0; k < n; k++) {
    sndchannel &c = sndchans[chosen[k]];
    if (c.state != chan_free) {
      // A member's own handle is -1, so the sound is stopped through its leader's handle.
      int32_t owner = c.handle >= 0 ? c.handle : sndchans[c.leader].handle;
      SNDstop(owner);
      // Stopping need not free the channel, since iSNDfreechan can leave a group's main member
      // held. In that case the channels already claimed by this loop go back to free before the
      // call fails.
      if (SNDfinished(owner) != 1 || c.state != chan_free) {
        for (int32_t j = 0; j < k; j++) sndchans[chosen[j]].state = chan_free;
        return snderr_nochannel;
      }
    }
    c.state = chan_playing;
    c.starttick = sndlib.serverticks.load();
    c.priority = static_cast<uint8_t>(priority);
  }
  sndchannel &first = sndchans[chosen[0]];
  first.handle = handle;
  first.membercount = static_cast<uint8_t>(n - 1);
  for (int32_t k = 1; k < n; k++) {
    first.members[k - 1] = static_cast<uint8_t>(chosen[k]);
    sndchannel &m = sndchans[chosen[k]];
    m.handle = -1;
    m.leader = static_cast<uint8_t>(chosen[0]);
    m.membercount = 0;
    m.group = 0;
  }
  // The answer is the channel index; the caller finds the handle in that channel's record.
  return chosen[0];
}

// Frees a channel under the rules of its group. The main member stays held while others of the
// group play, which keeps its handle valid for the whole group. With main A and second B: if A
// ends first it is held, and when B ends both are freed; if B ends first it is freed at once, and
// A follows as the last one.
void iSNDfreechan(int32_t channel) {
  if (channel < 0 || channel >= sndchannels) return;
  sndchannel &c = sndchans[channel];
  if (c.group == 0) {
    if (c.state == chan_free) {
      rangefatal("iSNDfreechan", __LINE__, "iSNDfreechan - CHANNEL %i ALREADY FREE.\n", channel);
      return;
    }
    freeone(channel);
    return;
  }
  int32_t counted = 0, mainmember = -1;
  for (int32_t i = 0; i < sndchannels; i++) {
    const sndchannel &o = sndchans[i];
    // The count includes the channel being freed, so 1 means that it is the last of its group.
    if (o.state == chan_free || o.handle < 0 || o.group != c.group) continue;
    counted++;
    if (o.mainmember) mainmember = i;
  }
  if (counted <= 1) {
    freeone(channel);
  } else if (counted == 2 && mainmember >= 0 && mainmember != channel && sndchans[mainmember].state == chan_held) {
    freeone(channel);
    freeone(mainmember);
  } else if (mainmember == channel && c.state == chan_playing) {
    c.state = chan_held;
  } else {
    freeone(channel);
  }
}

// ---- effective values --------------------------------------------------------------------------

sndenvseg iSNDsegment(const sndchannel &c, int32_t i) {
  if (c.envelope == nullptr) return defaultsegment;
  // A segment is 8 bytes, little-endian: the ticks, then the level.
  const uint8_t *p = c.envelope + 8 * i;
  sndenvseg s{static_cast<int32_t>(get32le(p)), static_cast<int32_t>(get32le(p + 4))};
  if (s.ticks == 0) s.ticks = 1;  // a segment lasts at least one tick
  if (s.level < 0) s.level = 0;
  if (s.level > 127) s.level = 127;
  return s;
}

void iSNDupdatevolume(int32_t channel) {
  sndchannel &c = sndchans[channel];
  // Four factors of 0..127 are multiplied and divided by 127 cubed, 2048383, which brings the
  // product back to 0..127. With an envelope level of 64 and the other three at 127 the result is
  // 64. The volume and the envelope level are 16.16, so their fractions are dropped first.
  int64_t v = int64_t(c.volume / 65536) * c.timbrevolume * (c.envlevel / 65536) * sndlib.mastervolume.load() / 2048383;
  v = clamp127(v);
  // A tremolo entry scales by 127ths: 64 on a volume of 100 gives 6400 / 127 = 50.
  if (c.tremolo != nullptr) v = clamp127(c.tremolo[c.tremolophase] * v / 127);
  if (c.volumecurve != nullptr) v = clamp127(c.volumecurve[v]);
  c.effvolume = static_cast<uint8_t>(v);
}

int32_t iSNDeffectivepan(const sndchannel &c) {
  // Both pans are centred on 64, and panwidth stretches the user's distance from the centre. A
  // user pan of 96 with width 2 becomes 128; with a timbre pan of 64 the sum is 128 and is held at
  // 127.
  int32_t user = c.panwidth == 1 ? c.userpan : c.panwidth * (c.userpan - 64) + 64;
  int32_t p = clamp127(int64_t(c.timbrepan) + user - 64);
  if (c.pancurve != nullptr) p = clamp127(c.pancurve[p]);
  return p;
}

int32_t iSNDeffectivepitch(const sndchannel &c) {
  int32_t p = c.basepitch;
  if (c.bendrange != 0) {
    int32_t b = c.bendcurve != nullptr ? c.bendcurve[c.bend & 127] : c.bend;
    // A bend of 64 is neutral. With a range of 200, bend 0 gives -200 and bend 127 gives 12600 >>
    // 6 = 196, so the upper end stops just short of the range.
    p += ((b - 64) * c.bendrange) >> 6;
  }
  if (c.vibrato != nullptr) p += ((c.vibrato[c.vibratophase] - 64) * c.vibratodepth) >> 6;
  return p < -8191 ? -8191 : (p > 8191 ? 8191 : p);
}

// ---- the server's update -------------------------------------------------------------------------

void iSNDchanupdate() {
  for (int32_t i = 0; i < sndchannels; i++) {
    sndchannel &c = sndchans[i];
    // Held channels and members are skipped; the leader's record drives the sound.
    if (c.state != chan_playing || c.handle < 0) continue;
    bool changed = false;
    if (c.vibrato != nullptr) {
      if (++c.vibratophase >= c.vibratolength) c.vibratophase = 0;
      c.pitch = static_cast<int16_t>(iSNDeffectivepitch(c));
      iSNDplatformdetune(i, c.pitch);
    }
    if (c.tremolo != nullptr) {
      if (++c.tremolophase >= c.tremololength) c.tremolophase = 0;
      changed = true;
    }
    if (c.fadestep != 0) {
      c.volume += c.fadestep;
      changed = true;
      // The step seldom divides the distance evenly, so the fade ends on reaching or passing the
      // target, and the volume is then set to it exactly.
      if ((c.fadestep > 0 && c.volume >= c.fadetarget) || (c.fadestep < 0 && c.volume <= c.fadetarget)) {
        c.fadestep = 0;
        c.volume = c.fadetarget;
      }
      // Only a fade target of -1 leads below zero: SNDautovol uses it for "fade out and stop". The
      // record may be free after the stop, so the rest of the update is skipped.
      if (c.volume < 0) {
        SNDstop(c.handle);
        continue;
      }
    }
    if (c.envstep != 0) {
      c.envlevel += c.envstep;
      changed = true;
    }
    if (c.envcountdown != 0) {
      c.envcountdown--;
    } else {
      c.segindex++;
      if (c.segindex >= c.segcount) {
        SNDstop(c.handle);
        continue;
      }
      sndenvseg s = iSNDsegment(c, c.segindex);
      c.envcountdown = s.ticks < 0 ? 2147483647 : s.ticks;
      // The step starts from the level actually reached, so rounding in one segment does not carry
      // into the next. From 0 to 127 in 4 ticks it is 8323072 / 4 = 2080768, added on the four
      // following updates, the last of which also loads the next segment.
      c.envstep = static_cast<int32_t>((int64_t(s.level) * 65536 - c.envlevel) / c.envcountdown);
      c.envcountdown--;
    }
    if (changed) {
      iSNDupdatevolume(i);
      iSNDvol(i, c.effvolume);
    }
  }
}

// ---- controlling a sound ---------------------------------------------------------------------------

int32_t SNDstop(int32_t handle) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  int32_t channel = enterchannel(handle);
  if (channel < 0) return snderr_invalid;
  forsound(channel, [](int32_t i) { iSNDstop(i); });
  iSNDleaveaudio();
  return 0;
}

// Any handle that no longer resolves counts as finished, a negative one included.
int32_t SNDfinished(int32_t handle) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  iSNDenteraudio();
  int32_t channel = iSNDhandlechan(handle);
  iSNDleaveaudio();
  return channel < 0 ? 1 : 0;
}

int32_t SNDvol(int32_t handle, int32_t volume) {
  if (volume < 0 || volume > 127) rangefatal("SNDvol", __LINE__, "SNDvol - vol OF %i IS OUT OR RANGE.\n", volume);
  if (!sndlib.initialised.load()) return snderr_notinit;
  int32_t channel = enterchannel(handle);
  if (channel < 0) return snderr_invalid;
  int32_t wanted = volume * 65536;
  if (sndchans[channel].volume != wanted) {
    forsound(channel, [wanted](int32_t i) {
      sndchans[i].volume = wanted;
      // An explicit volume ends a running fade; otherwise iSNDchanupdate would move the volume
      // away again.
      sndchans[i].fadestep = 0;
      iSNDupdatevolume(i);
      iSNDvol(i, sndchans[i].effvolume);
    });
  }
  iSNDleaveaudio();
  return 0;
}

int32_t SNDautovol(int32_t handle, int32_t ticks, int32_t target) {
  if (target < -1 || target > 127)
    rangefatal("SNDautovol", __LINE__, "SNDautovol - targetvol OF %i OUT OF RANGE.\n", target);
  if (!sndlib.initialised.load()) return snderr_notinit;
  int32_t channel = enterchannel(handle);
  if (channel < 0) return snderr_invalid;
  if (ticks <= 0) ticks = 1;
  forsound(channel, [ticks, target](int32_t i) {
    sndchannel &c = sndchans[i];
    c.fadetarget = target * 65536;
    // The division rounds towards zero. From 127 to 0 in 100 ticks the step is -83230, which
    // leaves 72 after 100 ticks, so the fade lands on its target at tick 101.
    c.fadestep = static_cast<int32_t>((int64_t(c.fadetarget) - c.volume) / ticks);
  });
  iSNDleaveaudio();
  return 0;
}

int32_t SNDpitchbend(int32_t handle, int32_t bend) {
  if (bend < 0 || bend > 127)
    rangefatal("SNDpitchbend", __LINE__, "SNDpitchbend - BEND OF %i OUT OR RANGE. VALID RANGE IS 0..127.\n", bend);
  if (!sndlib.initialised.load()) return snderr_notinit;
  int32_t channel = enterchannel(handle);
  if (channel < 0) return snderr_invalid;
  forsound(channel, [bend](int32_t i) {
    sndchannel &c = sndchans[i];
    if (c.bend == static_cast<uint8_t>(bend) || c.bendrange == 0) return;
    c.bend = static_cast<uint8_t>(bend);
    c.pitch = static_cast<int16_t>(iSNDeffectivepitch(c));
    iSNDplatformdetune(i, c.pitch);
  });
  iSNDleaveaudio();
  return 0;
}

int32_t SNDpan(int32_t handle, int32_t pan) {
  if (pan < 0 || pan > 127) rangefatal("SNDpan", __LINE__, "SNDpan - pan OF %i OUT OF RANGE.\n", pan);
  if (!sndlib.initialised.load()) return snderr_notinit;
  int32_t channel = enterchannel(handle);
  if (channel < 0) return snderr_invalid;
  if (sndchans[channel].userpan != static_cast<uint8_t>(pan)) {
    sndchans[channel].userpan = static_cast<uint8_t>(pan);
    uint8_t userpan = static_cast<uint8_t>(pan);
    forsound(channel, [userpan](int32_t i) {
      sndchannel &c = sndchans[i];
      c.userpan = userpan;
      c.pan = static_cast<uint8_t>(iSNDeffectivepan(c));
      iSNDpan(i, c.pan);
    });
  }
  iSNDleaveaudio();
  return 0;
}

int32_t SNDmastervol(int32_t volume) {
  if (volume < 0 || volume > 127)
    rangefatal("SNDmastervol", __LINE__, "SNDmastervol - VOLUME OF %i OUT OR RANGE.\n", volume);
  if (!sndlib.initialised.load()) return snderr_notinit;
  iSNDenteraudio();
  // Stored before the loop because iSNDupdatevolume reads the master volume from here.
  sndlib.mastervolume.store(static_cast<int8_t>(volume));
  for (int32_t i = 0; i < sndchannels; i++) {
    if (sndchans[i].state != chan_playing || sndchans[i].handle < 0) continue;
    iSNDupdatevolume(i);
    iSNDvol(i, sndchans[i].effvolume);
  }
  iSNDleaveaudio();
  return 0;
}
