// The crowd: up to 8 looping layer sounds of one bank whose volumes and pitch
// bends follow one crowd level through per-layer curves.  The level wanders
// between a low and a high ambient level, game events push it to a peak from
// which it decays, and a controller level set by the game is blended in.  A
// 100 Hz client of the audio server does it all.
//
// The crowd file is used in place and never rewritten but for its "added"
// byte: its curve offsets are resolved into the state at every set-up and
// checked against the file's memory block.
#include <algorithm>
#include <cstring>

#include "bytes.h"
#include "errors.h"
#include "mem.h"
#include "sndlib.h"

// Shared by the game's calls and the 100 Hz service. SNDcrowdinit leads from none to set up,
// SNDcrowdstart to running, SNDcrowdpause to pausing, and the service itself to paused once the
// fade is done; SNDcrowdresume returns to running. SNDcrowdstop goes back to set up with the file
// kept, and SNDcrowdrestore back to none. The level, its target and step, and the volume are
// 16.16, while the controller level and the mixed level are whole numbers in 0..511.
sndcrowd sndcrowdstate;

namespace {
constexpr const char *module = "cmn\\scrowd";
constexpr int32_t one = 65536;
// The curves have 512 entries, so this is also the last valid index into them.
constexpr int32_t toplevel = 511;

void report(const char *function, int32_t line, const char *format, int32_t value)
    __attribute__((format(printf, 3, 0)));
void report(const char *function, int32_t line, const char *format, int32_t value) {
  seterrorcontext(module, function, line);
  abortmessage(format, value);
}

sndcrowd &crowd = sndcrowdstate;

int32_t clamplevel(int64_t level) { return int32_t(std::clamp<int64_t>(level, 0, toplevel)); }
int32_t clamp16(int64_t level) { return int32_t(std::clamp<int64_t>(level, 0, int64_t(toplevel) * one)); }

// A crowd event's fields.
struct eventrecord {
  uint8_t defined;
  // A patch of the crowd's bank to play once with the event; negative for none.
  int8_t oneshot;
  // The most whole levels that one event may add to the current level.
  int16_t largestrise;
  int16_t peak;
  // 16.16 levels added per tick on the way to the peak.
  int32_t rise;
  int32_t decay;
};

// Records are 16 bytes apart and e is not checked here, so callers must keep it in 0..15.
eventrecord readevent(int32_t e) {
  const uint8_t *p = crowd.file + crowdfile_events + 16 * e;
  return eventrecord{p[0], static_cast<int8_t>(p[1]), static_cast<int16_t>(get16le(p + 4)),
                     static_cast<int16_t>(get16le(p + 6)), static_cast<int32_t>(get32le(p + 8)),
                     static_cast<int32_t>(get32le(p + 12))};
}

int16_t field16(int32_t at) { return static_cast<int16_t>(get16le(crowd.file + at)); }
int32_t field32(int32_t at) { return static_cast<int32_t>(get32le(crowd.file + at)); }
// Read as signed: a byte of 255 is -1, a layer without a patch.
int8_t layerpatch(int32_t i) { return static_cast<int8_t>(crowd.file[crowdfile_layers + i]); }

// A new target level (16.16): a level and its random spread, held in 0..511.
int32_t newtarget(int32_t levelat, int32_t spreadat) {
  return clamplevel(int64_t(field16(levelat)) + iSNDrandomspread(field16(spreadat))) * one;
}

// Ticks of a rise or fall: the time and its random spread, at least 1.
int32_t newticks(int32_t timeat, int32_t spreadat) {
  int64_t t = int64_t(field32(timeat)) + iSNDrandomspread(field32(spreadat));
  return int32_t(std::clamp<int64_t>(t, 1, INT32_MAX));
}

int32_t playfromcrowdbank(int32_t patch, int32_t volume) {
  playopts o{};
  SNDplaysetdef(&o);
  o.banknum = crowd.bank;
  o.patchnum = patch;
  o.volume = static_cast<int8_t>(std::clamp(volume, 0, 127));
  return SNDplay(&o);
}

// Plays every layer at volume 0; layers that cannot play keep a negative
// handle (keepabsent: a layer without a patch keeps its old handle).
void startlayers(bool keepabsent) {
  for (int32_t i = 0; i < sndcrowdlayers; i++) {
    int8_t patch = layerpatch(i);
    if (patch >= 0) {
      crowd.handles[i] = playfromcrowdbank(patch, 0);
      // This is the index of the last playing layer plus one, not a count: if only layers 0 and 3
      // play it is 4. Loops over it must therefore skip negative handles.
      if (crowd.handles[i] >= 0) crowd.layercount = static_cast<uint8_t>(i + 1);
    } else if (!keepabsent) {
      crowd.handles[i] = -1;
    }
    // 255 can never equal a volume or bend of 0..127, so the next iSNDcrowdmix sends both values
    // to the new sound.
    crowd.lastvolumes[i] = 255;
    crowd.lastbends[i] = 255;
  }
}

void stoplayers() {
  for (int32_t i = 0; i < sndcrowdlayers; i++)
    if (crowd.handles[i] >= 0) SNDstop(crowd.handles[i]);
}

// Moves the level one tick. An event's peak is followed by a decay to a low target, and from there
// the level rises to a high target and falls to a low one in turn, each leg with a fresh random
// target and time. On a turn the level is set to the old target first, because the next step is
// worked out from it.
void advancelevel() {
  int64_t level = crowd.level;
  switch (crowd.phase) {
    case crowd_peak:
      level += crowd.levelstep;
      if (level >= crowd.leveltarget) {
        crowd.level = crowd.leveltarget;
        crowd.leveltarget = newtarget(crowdfile_low, crowdfile_lowspread);
        int64_t fall = crowd.leveltarget < crowd.level ? int64_t(crowd.level) - crowd.leveltarget : one;
        // The event's decay becomes ticks by 33 / 65536: 655360 gives 330 ticks. A fall of 200
        // levels is then 13107200 / 330 = 39718 per tick. Both the ticks and the step are kept at
        // 1 or more, so there is no division by zero and the level always moves down.
        int64_t ticks = std::max<int64_t>(1, (int64_t(readevent(crowd.event).decay) * 33) >> 16);
        crowd.levelstep = int32_t(std::max<int64_t>(1, fall / ticks));
        crowd.phase = crowd_decaying;
        return;
      }
      break;
    case crowd_decaying:
    case crowd_falling:
      level -= crowd.levelstep;
      if (level <= crowd.leveltarget) {
        crowd.level = crowd.leveltarget;
        crowd.leveltarget = newtarget(crowdfile_high, crowdfile_highspread);
        // Rising from 100 to 300 in 200 ticks gives 65536, one level a tick. If the random target
        // is not above the level, the step is zero or negative and the next tick already counts as
        // arrival, so the phase turns round at once.
        crowd.levelstep = int32_t((int64_t(crowd.leveltarget) - crowd.level) /
                                  newticks(crowdfile_risetime, crowdfile_risespread));
        crowd.phase = crowd_rising;
        return;
      }
      break;
    case crowd_rising:
      level += crowd.levelstep;
      if (level >= crowd.leveltarget) {
        crowd.level = crowd.leveltarget;
        crowd.leveltarget = newtarget(crowdfile_low, crowdfile_lowspread);
        crowd.levelstep = int32_t((int64_t(crowd.level) - crowd.leveltarget) /
                                  newticks(crowdfile_falltime, crowdfile_fallspread));
        crowd.phase = crowd_falling;
        return;
      }
      break;
    default: break;
  }
  // A file's negative rise would carry the level away: it stays in 0..511.
  crowd.level = clamp16(level);
}

// Adapts SNDcrowdrestore to the shutdown table, whose entries take an argument.
int32_t restorehook(int32_t) { return SNDcrowdrestore(); }

}  // namespace

// Only clears the fields. Sounds must be stopped and the service removed beforehand, because the
// handles and curve pointers are lost here.
void iSNDresetcrowd() {
  crowd.state.store(crowd_none);
  crowd.file = nullptr;
  crowd.bank = 0;
  crowd.event = 0;
  crowd.phase = crowd_decaying;
  crowd.volume.store(0);
  crowd.volumestep.store(0);
  crowd.volumetarget = 0;
  crowd.layercount = 0;
  crowd.savedvolume.store(0);
  // The two shares always add up to 512; until a file sets them the event level has all of it.
  crowd.eventshare = 512;
  crowd.controllershare = 0;
  crowd.controllerlevel = 0;
  crowd.level = crowd.leveltarget = crowd.levelstep = 0;
  crowd.controllertarget.store(0);
  crowd.mixedlevel = 0;
  for (int32_t i = 0; i < sndcrowdlayers; i++) {
    crowd.handles[i] = -1;
    crowd.lastvolumes[i] = crowd.lastbends[i] = 255;
    crowd.volumecurves[i] = crowd.bendcurves[i] = nullptr;
  }
}

void iSNDcrowdmix() {
  // The shares are 512ths, hence the shift by 9. Level 200 with share 384 and controller level 400
  // with share 128 give 128000 >> 9 = 250.
  int64_t mixed = ((int64_t(crowd.level) >> 16) * crowd.eventshare + int64_t(crowd.controllershare) * crowd.controllerlevel) >> 9;
  crowd.mixedlevel = static_cast<int16_t>(clamplevel(mixed));
  int64_t volume = crowd.volume.load();
  for (int32_t i = 0; i < crowd.layercount && i < sndcrowdlayers; i++) {
    if (crowd.handles[i] < 0) continue;
    // The shift takes off the 16 fraction bits of the volume and divides by 128 for the curve. A
    // curve value of 127 at volume 127 gives 126. Negative curve values end up as silence.
    int64_t v = (int64_t(crowd.volumecurves[i][crowd.mixedlevel]) * volume) >> 23;
    uint8_t vol = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 127));
    uint8_t bend = static_cast<uint8_t>(std::clamp<int32_t>(crowd.bendcurves[i][crowd.mixedlevel], 0, 127));
    if (bend != crowd.lastbends[i]) {
      SNDpitchbend(crowd.handles[i], bend);
      crowd.lastbends[i] = bend;
    }
    if (vol != crowd.lastvolumes[i]) {
      SNDvol(crowd.handles[i], vol);
      crowd.lastvolumes[i] = vol;
    }
  }
}

void iSNDcrowdservice() {
  uint8_t state = crowd.state.load();
  // In the other states the level and the volume stand still, though the service stays registered.
  if (state != crowd_running && state != crowd_pausing) return;
  // 1. The volume fade.  A fade out that has nothing left to take (a pause
  // at volume 0) ends at once.
  int32_t step = crowd.volumestep.load();
  if (step != 0 || state == crowd_pausing) {
    int64_t volume = int64_t(crowd.volume.load()) + step;
    if (step > 0 && volume >= crowd.volumetarget) {
      crowd.volume.store(crowd.volumetarget);
      crowd.volumestep.store(0);
    } else if (step <= 0 && volume <= crowd.volumetarget) {
      crowd.volume.store(crowd.volumetarget);
      crowd.volumestep.store(0);
      if (state == crowd_pausing) {
        // The layers are stopped only when the fade has reached its end. The early return keeps
        // iSNDcrowdmix from using the handles just stopped.
        stoplayers();
        crowd.state.store(crowd_paused);
        return;
      }
    } else {
      crowd.volume.store(int32_t(volume));
    }
  }
  // 2. The controller level, 4 a tick towards its target.
  int32_t target = crowd.controllertarget.load();
  // The min and max stop the last step at the target, so the level does not swing around it. The
  // full way from 0 to 511 takes 128 ticks.
  if (crowd.controllerlevel < target)
    crowd.controllerlevel = static_cast<int16_t>(std::min(target, crowd.controllerlevel + 4));
  else if (crowd.controllerlevel > target)
    crowd.controllerlevel = static_cast<int16_t>(std::max(target, crowd.controllerlevel - 4));
  // 3. and 4.
  advancelevel();
  iSNDcrowdmix();
}

int32_t SNDcrowdinit(int32_t bank, void *file) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  // The shutdown entry doubles as the mark that a crowd is set up; SNDcrowdrestore clears it.
  if (sndlib.shutdown[5] != nullptr) {
    report("SNDcrowdinit", __LINE__, "SNDcrowdinit - CROWD ALREADY SET UP.\n", 0);
    return snderr_state;  // a second service would run the same crowd twice
  }
  auto *f = static_cast<uint8_t *>(file);
  // The end of the memory block that holds the file bounds all later checks. A null file or one
  // outside any block leaves end null and is refused before a byte is read.
  const auto *block = f != nullptr ? static_cast<const uint8_t *>(findmemblock(f)) : nullptr;
  const uint8_t *end = block != nullptr ? block + getmemsize(block) : nullptr;
  if (end == nullptr || end - f < crowdfile_size || std::memcmp(f, "CRDl", 4) != 0) {
    report("SNDcrowdinit", __LINE__, "SNDcrowdinit - CROWD FILE ID INCORRECT.\n", 0);
    return snderr_invalid;
  }
  if (f[4] != 2) {
    report("SNDcrowdinit", __LINE__, "SNDcrowdinit - CROWD FILE VERSION INCORRECT.\n", 0);
    return snderr_invalid;
  }
  // Every curve of a layer that plays lies inside the block; the offsets
  // count from their own fields.
  const int8_t *volumes[sndcrowdlayers] = {}, *bends[sndcrowdlayers] = {};
  for (int32_t i = 0; i < sndcrowdlayers; i++) {
    // A layer without a patch keeps null curves. That is sound because startlayers gives it no
    // handle and iSNDcrowdmix skips it before touching a curve.
    if (static_cast<int8_t>(f[crowdfile_layers + i]) < 0) continue;
    for (int32_t kind = 0; kind < 2; kind++) {
      int32_t at = (kind == 0 ? crowdfile_volumecurves : crowdfile_bendcurves) + 4 * i;
      int64_t curve = int64_t(at) + static_cast<int32_t>(get32le(f + at));
      // A curve may lie before the file's start but not before its block, and all 512 of its bytes
      // must fit ahead of the block's end.
      if (curve < block - f || curve > (end - f) - 512) {
        report("SNDcrowdinit", __LINE__, "SNDcrowdinit - CROWD FILE CORRUPT.\n", 0);
        return snderr_invalid;
      }
      (kind == 0 ? volumes : bends)[i] = reinterpret_cast<const int8_t *>(f + curve);
    }
  }
  iSNDenteraudio();
  // Nothing in the state has changed until the file has passed every check. The reset comes before
  // the new values because it would wipe them.
  iSNDresetcrowd();
  crowd.file = f;
  crowd.bank = static_cast<uint8_t>(bank);
  int32_t share = f[crowdfile_share];
  // The file gives the share in percent: 25 becomes 128, which leaves 384 for the event level.
  crowd.controllershare = static_cast<int16_t>(share * 512 / 100);
  crowd.eventshare = static_cast<int16_t>(512 - crowd.controllershare);
  if (f[5] == 0) f[5] = 1;
  for (int32_t i = 0; i < sndcrowdlayers; i++) {
    crowd.volumecurves[i] = volumes[i];
    crowd.bendcurves[i] = bends[i];
  }
  crowd.state.store(crowd_setup);
  iSNDserveradd100hzclient(iSNDcrowdservice);
  sndlib.shutdown[5] = restorehook;
  iSNDleaveaudio();
  return 0;
}

int32_t SNDcrowdstart(int32_t volume) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (crowd.state.load() != crowd_setup) {
    report("SNDcrowdstart", __LINE__, "SNDcrowdstart - CALLED OUT OF ORDER.\n", 0);
    return snderr_state;
  }
  // SNDcrowdevent enters the audio lock again below, so the lock must allow nested entry by its
  // holder.
  iSNDenteraudio();
  crowd.phase = crowd_decaying;
  crowd.level = crowd.leveltarget = crowd.levelstep = 0;
  crowd.volumestep.store(0);
  crowd.controllerlevel = 0;
  SNDcrowdvol(volume);
  crowd.layercount = 0;
  startlayers(false);
  // Has to precede the first event, because SNDcrowdevent refuses to work in any other state. If
  // that event is refused, the level starts at its target of 0 and the first tick turns it into a
  // rise.
  crowd.state.store(crowd_running);
  SNDcrowdevent(crowd.file[crowdfile_firstevent]);
  iSNDleaveaudio();
  return 0;
}

int32_t SNDcrowdevent(int32_t e) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (crowd.state.load() != crowd_running) return snderr_state;
  if (e < 0 || e > 15) {
    report("SNDcrowdevent", __LINE__, "SNDcrowdevent - CROWD EVENT %i OUT OF RANGE.\n", e);
    return snderr_invalid;
  }
  iSNDenteraudio();
  eventrecord ev = readevent(e);
  if (ev.defined == 0) {
    iSNDleaveaudio();
    return snderr_invalid;
  }
  int64_t peak = int64_t(ev.peak) * one;
  // An event whose peak is not above the current level leaves the level's course alone but still
  // plays its one-shot.
  if (peak > crowd.level) {
    // From level 100, a peak of 400 with a largest rise of 150 gives a target of 250, so repeated
    // events climb to the peak in stages.
    int64_t target = std::min(int64_t(crowd.level) + int64_t(ev.largestrise) * one, peak);
    crowd.leveltarget = clamp16(target);
    crowd.levelstep = ev.rise;
    crowd.event = static_cast<uint8_t>(e);
    crowd.phase = crowd_peak;
  }
  if (ev.oneshot >= 0) playfromcrowdbank(ev.oneshot, crowd.volume.load() >> 16);
  iSNDleaveaudio();
  return 0;
}

int32_t SNDcrowdcontrol(int32_t level) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (level < 0 || level > toplevel) {
    report("SNDcrowdcontrol", __LINE__, "SNDcrowdcontrol - controllerlevel OF %i OUT OF RANGE.\n", level);
    level = clamplevel(level);
  }
  // Only the target is stored; the service walks the level to it. SNDcrowdstart clears the level
  // but not the target, so a value set after SNDcrowdinit still counts.
  crowd.controllertarget.store(static_cast<int16_t>(level));
  return 0;
}

int32_t SNDcrowdvol(int32_t volume) {
  if (volume < 0 || volume > 127) {
    report("SNDcrowdvol", __LINE__, "SNDcrowdvol - VOL OF %i OUT OF RANGE.\n", volume);
    volume = std::clamp(volume, 0, 127);
  }
  if (crowd.state.load() == crowd_paused) {
    // While paused the volume is only remembered, as the goal of the fade in SNDcrowdresume.
    crowd.savedvolume.store(static_cast<uint8_t>(volume));
    return 0;
  }
  crowd.volumestep.store(0);
  crowd.volume.store(volume * one);
  crowd.savedvolume.store(static_cast<uint8_t>(volume));
  return 0;
}

int32_t SNDcrowdpause(int32_t ticks) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  if (crowd.state.load() != crowd_running) {
    report("SNDcrowdpause", __LINE__, "SNDcrowdpause - CALLED OUT OF ORDER.\n", 0);
    return snderr_state;
  }
  if (ticks <= 0) ticks = 1;
  iSNDenteraudio();
  int32_t volume = crowd.volume.load();
  // During a fade its target is saved and not the volume of the moment. A pause that interrupts a
  // resume to 100 at volume 40 saves 100, so the next resume returns to the intended volume.
  crowd.savedvolume.store(static_cast<uint8_t>(
      std::clamp((crowd.volumestep.load() != 0 ? crowd.volumetarget : volume) >> 16, 0, 127)));
  crowd.volumetarget = 0;
  crowd.volumestep.store(-volume / ticks);
  crowd.state.store(crowd_pausing);
  iSNDleaveaudio();
  return 0;
}

int32_t SNDcrowdresume(int32_t ticks) {
  if (!sndlib.initialised.load()) return snderr_notinit;
  uint8_t state = crowd.state.load();
  if (state != crowd_paused && state != crowd_pausing) {
    report("SNDcrowdresume", __LINE__, "SNDcrowdresume - CALLED OUT OF ORDER.\n", 0);
    return snderr_state;
  }
  if (ticks <= 0) ticks = 1;
  iSNDenteraudio();
  crowd.volumetarget = crowd.savedvolume.load() * one;
  crowd.volumestep.store(crowd.volumetarget / ticks);
  // A pause that was still fading out has its layers playing, so only a completed one needs new
  // sounds; starting them again would double the layers.
  if (state == crowd_paused) startlayers(true);
  crowd.state.store(crowd_running);
  iSNDleaveaudio();
  return 0;
}

int32_t SNDcrowdstop() {
  if (!sndlib.initialised.load()) return snderr_notinit;
  iSNDenteraudio();
  uint8_t state = crowd.state.load();
  if (state == crowd_none || state == crowd_setup) {
    iSNDleaveaudio();
    return snderr_state;
  }
  stoplayers();
  for (int32_t i = 0; i < sndcrowdlayers; i++) crowd.handles[i] = -1;
  crowd.layercount = 0;
  // The service and the file stay in place, so SNDcrowdstart may follow without another
  // SNDcrowdinit.
  crowd.state.store(crowd_setup);
  iSNDleaveaudio();
  return 0;
}

int32_t SNDcrowdrestore() {
  if (!sndlib.initialised.load()) return snderr_notinit;
  iSNDenteraudio();
  if (crowd.state.load() != crowd_none) {
    stoplayers();
    // The service must be gone before the reset takes away the file and the curves it reads.
    iSNDserverremove100hzclient(iSNDcrowdservice);
  }
  iSNDresetcrowd();
  sndlib.shutdown[5] = nullptr;
  iSNDleaveaudio();
  return 0;
}
