// The effects bus's control side: the bus's effect type and parameters, its
// master level, and how much of each sound goes to the bus.
#include "errors.h"
#include "sndlib.h"

namespace {
// Keeps the settings of the one effects bus in sndfxbus and turns them into a send level for each
// channel. SNDfxinitbus stores the type and parameters and ends in SNDfxmasterlevel, which runs
// SNDfxlevel over the channels so that their sends follow the new master level. Bad arguments go
// through report, which names the calling function before it aborts with the message.
constexpr const char *module = "cmn\\seffect";

void report(const char *function, int32_t line, const char *format, int32_t value) __attribute__((format(printf, 3, 0)));
void report(const char *function, int32_t line, const char *format, int32_t value) {
  seterrorcontext(module, function, line);
  abortmessage(format, value);
}

int32_t hold127(int32_t v) { return v < 0 ? 0 : (v > 127 ? 127 : v); }

}  // namespace

fxbus sndfxbus{0, 0, 0, 0};

void iSNDresetfx() {
  sndfxbus = fxbus{0, 0, 0, 0};
  iSNDmixsethooks(nullptr, nullptr, nullptr);
  iSNDreverbsetup(22050);
  iSNDreverbreset();
}

int32_t SNDfxinitbus(int32_t bus, int32_t masterlevel, int32_t type, int32_t param1, int32_t param2) {
  if (bus != 0) report("SNDfxinitbus", __LINE__, "SNDfxinitbus - %i IS AN INVALID FX BUS.\n", bus);
  // For either parameter, -1 asks for the full value of 127.
  if (param1 == -1)
    param1 = 127;
  else if (param1 < 0 || param1 > 127)
    report("SNDfxinitbus", __LINE__, "SNDfxinitbus - INVALID PARAM1 %i.\n", param1);
  if (param2 == -1)
    param2 = 127;
  else if (param2 < 0 || param2 > 127)
    report("SNDfxinitbus", __LINE__, "SNDfxinitbus - INVALID PARAM2 %i.\n", param2);
  sndfxbus.type = type;
  sndfxbus.param1 = param1;
  sndfxbus.param2 = param2;
  iSNDplatformfxinit(bus, type);
  // Type 0 forces the master level to 0 whatever the caller passed, so the sends computed from it
  // are 0 too.
  return SNDfxmasterlevel(bus, type == 0 ? 0 : masterlevel);
}

int32_t SNDfxmasterlevel(int32_t bus, int32_t level) {
  if (bus != 0) report("SNDfxmasterlevel", __LINE__, "SNDfxmaster - %i IS AN INVALID FX BUS.\n", bus);
  if (level < 0 || level > 127) report("SNDfxmasterlevel", __LINE__, "SNDfxmaster - %i IS AN INVALID LEVEL.\n", level);
  // A level out of range is held in 0..127 when the report returns: the send
  // levels derived from it must stay in a byte.
  sndfxbus.masterlevel = hold127(level);
  int32_t r = iSNDplatformfxmaster(bus);
  if (r < 0) return r;
  // Each channel keeps its own fxlevel; passing it in again recomputes the send with the new
  // master level. Results are ignored, so a channel whose handle is refused does not stop the
  // loop.
  for (int32_t i = 0; i < sndchannels; i++) SNDfxlevel(sndchans[i].handle, bus, sndchans[i].fxlevel);
  return 0;
}

int32_t SNDfxlevel(int32_t handle, int32_t bus, int32_t level) {
  if (bus != 0) report("SNDfxlevel", __LINE__, "SNDfxlevel - BUS OF %i OUT OF RANGE.\n", bus);
  if (level < 0 || level > 127) report("SNDfxlevel", __LINE__, "SNDfxlevel - LEVEL OF %i OUT OF RANGE.\n", level);
  level = hold127(level);
  if (!sndlib.initialised.load()) return snderr_notinit;
  // From here every way out must pass iSNDleaveaudio, the early return for a bad handle included.
  iSNDenteraudio();
  int32_t channel = iSNDhandlechan(handle);
  if (channel < 0) {
    iSNDleaveaudio();
    return snderr_invalid;
  }
  int32_t result = 0;
  auto apply = [&](int32_t i) {
    sndchannel &c = sndchans[i];
    c.fxlevel = static_cast<uint8_t>(level);
    // 16129 is 127 * 127, which brings the product back to the scale of fxsend. With fxsend 100,
    // level 127 and master level 64, 812800 / 16129 gives 50. Dividing last keeps small levels
    // from being cut to 0 early.
    int32_t send = c.fxsend * level * sndfxbus.masterlevel / 16129;
    result = iSNDplatformfxlevel(i, send);
  };
  uint8_t group = sndchans[size_t(channel)].group;
  if (group == 0) {
    apply(channel);
  } else {
    // A grouped sound passes its level to each playing channel of its group; the value returned is
    // that of the last channel set.
    for (int32_t i = 0; i < sndchannels; i++) {
      const sndchannel &c = sndchans[size_t(i)];
      if (c.state == chan_playing && c.handle >= 0 && c.group == group) apply(i);
    }
  }
  iSNDleaveaudio();
  return result;
}
