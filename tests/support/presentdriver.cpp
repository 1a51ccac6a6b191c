// The match scene driven by a test.
#include "presentdriver.h"

#include <algorithm>
#include <array>

#include "aaline.h"
#include "arenainstall.h"
#include "createw.h"
#include "display.h"
#include "engine/animctl.h"
#include "engine/matchdrv.h"
#include "events/swing.h"
#include "golden.h"
#include "graphics.h"
#include "mem.h"
#include "palette.h"
#include "pixtab.h"
#include "present/camera.h"
#include "present/detail.h"
#include "present/render.h"
#include "present/scene.h"
#include "present/sceneobj.h"
#include "row.h"
#include "matchharness.h"

namespace {

int32_t nomode(int32_t, int32_t, int32_t) { return 1; }

// The user pointer is no address but two packed numbers: the depth key above bit 8 and the zone in
// the low byte. Zone 3 at key 100 is 100 * 256 + 3 = 25603, which unpacks to depth 100 and "zone
// 3".
int32_t keyeddepth(void *user) { return int32_t(reinterpret_cast<intptr_t>(user) >> 8); }
void zonedraw(void *user) { scenehooknote("zone " + std::to_string(reinterpret_cast<intptr_t>(user) & 0xFF)); }

}  // namespace

presentdriver::presentdriver() : setup(scenedefaults()), savedopen(grfhooks.opengraphics) {
  drawingmemory(48 << 20);
  if (rowtables.words == nullptr) initrow();
  arenainstall();
  grfhooks.opengraphics = nomode;
  // The hooks write into this object's own log, so the pointer is valid only while the driver
  // lives and is cleared in the destructor.
  scenehooklog = &log;
  benchanimseam = true;
}

presentdriver::~presentdriver() {
  // The scene is freed while the log is still attached and the mode hook still replaced. A driver
  // that never opened a scene skips this.
  if (scenesetup != nullptr) freematchscene();
  scenehooklog = nullptr;
  benchanimseam = false;
  camerarestart();
  grfhooks.opengraphics = savedopen;
  sceneparams = scenedefaults();
  viewmode = freecamview = 0;
  // The rink values are fixed numbers, not ones saved by the constructor, so changes made before
  // the driver was built do not return.
  rinkboardx = 2064;
  rinkbenchx = {-2200, 2200};
  rinkbackx = {-2269, 2269};
  rinkinternational = 0;
  lastscenedraw = -1;
  scenelistrestart();
  detailrestart();
  // The frames left the arena's tables as the remap table and span ramp.
  std::array<uint8_t, 256> identity{};
  for (size_t i = 0; i < identity.size(); i++) identity[i] = uint8_t(i);
  setremaptable(identity.data());
  const colourramp none{};
  setspantable(none.data());
}

std::vector<std::string> presentdriver::only(const std::vector<std::string> &names) const {
  std::vector<std::string> out;
  for (const std::string &c : log) {
    // A call without a space has no end to find, and substr then takes the whole text as its name.
    const std::string name = c.substr(0, c.find(' '));
    if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(c);
  }
  return out;
}

void presentdriver::open() {
  loadmatchscene(setup);
  openmatchview();
}

// Any n other than 1 means context 0. The freeze stays on after the call, and the roll is set to
// zero each time.
void presentdriver::camera(int32_t n, float x, float y, float z, float yaw, float pitch, float fov) {
  // The context shows this view and the cameras hold still.
  cameractx &c = cameractxs[n == 1 ? 1 : 0];
  c.eye = vector3{x, y, z};
  c.viewyaw = yaw;
  c.viewpitch = pitch;
  c.viewroll = 0.0f;
  c.viewfov = fov;
  camfrozen = 1;
}

void presentdriver::zoneobject(int32_t zone, int32_t key) {
  // The zone must fit in 0..255, or its upper bits would run into the key.
  sceneadd("zone", nullptr, keyeddepth, zonedraw, so_other, zone, reinterpret_cast<void *>(intptr_t(key) << 8 | zone));
}

void presentdriver::frame(int32_t now) {
  noframehook();
  // The figures are placed before the scene that shows them, and the meter is drawn after it so
  // that the scene does not cover it.
  placedrawfigures(framelag);
  drawmatchscene(now);
  momentumdraw();
  presentframe();
}

std::vector<std::string> simulationhashes() {
  std::vector<std::string> out;
  for (const auto &[name, hash] : blockhashes()) {
    // Searching backwards from position 0 can match only there, which makes this a test of how the
    // name begins, leading space included.
    if (name.rfind(" PLAYER", 0) == 0 || name.rfind(" ARENA", 0) == 0) continue;
    out.push_back(name + " " + std::to_string(hash));
  }
  for (int32_t f = 0; f < 42; f++)
    out.push_back("figure " + std::to_string(f) + " " + std::to_string(figuremode(f)) + " " +
                  std::to_string(figurehasstick(f)) + " " + std::to_string(figurescale(f)));
  return out;
}

uint64_t displayhash() {
  const window *d = getdisplaywindow();
  return d != nullptr ? windowhash(d) : 0;
}

uint8_t *displayalias(uint32_t colour) {
  // Palette words hold red, green and blue from bit 16 down, while the table is made from byte
  // triples: 0xFF3366CC becomes 33 66 CC. The top byte is dropped.
  std::array<uint8_t, 768> rgb{};
  for (size_t i = 0; i < 256; i++) {
    rgb[3 * i] = uint8_t(palette[i] >> 16);
    rgb[3 * i + 1] = uint8_t(palette[i] >> 8);
    rgb[3 * i + 2] = uint8_t(palette[i]);
  }
  return makeaalias(int32_t((colour >> 16) & 0xFF), int32_t((colour >> 8) & 0xFF), int32_t(colour & 0xFF), rgb.data(),
                    defaultmemtype);
}
