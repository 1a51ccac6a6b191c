// The renderer driver loader: binds a driver module by name into the live
// entry table, checks its interface version and unloads it again; beside the
// live table lies the bank of eight driver slots.
#include "morveldll.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "hal.h"
#include "plat/dl.h"
#include "plat/env.h"
#include "voodoo.h"

driverentrytable driverentries{};

namespace {

// The built-in driver's slot: no module, no idle entry.
constexpr driverslot voodooslot{nullptr,
                                VOODOO_about,
                                VOODOO_is,
                                VOODOO_init,
                                VOODOO_restore,
                                VOODOO_selectdisplay,
                                VOODOO_setvideomode,
                                VOODOO_talloc,
                                VOODOO_tupdate,
                                VOODOO_treset,
                                VOODOO_window,
                                VOODOO_clearwindow,
                                VOODOO_flushwindow,
                                VOODOO_pageflip,
                                nullptr,
                                VOODOO_sync,
                                VOODOO_clip,
                                VOODOO_setstate,
                                VOODOO_settexture,
                                VOODOO_lockwindow,
                                VOODOO_unlockwindow,
                                VOODOO_readrect,
                                VOODOO_writerect,
                                VOODOO_drawquad,
                                VOODOO_drawquadmesh,
                                VOODOO_drawtri,
                                VOODOO_drawtrimesh,
                                VOODOO_drawtristrip,
                                VOODOO_drawtrifan,
                                VOODOO_drawline,
                                VOODOO_drawlinemesh,
                                VOODOO_drawlinestrip,
                                VOODOO_drawpoint,
                                VOODOO_drawpointmesh,
                                VOODOO_drawpointstrip};

// Positions of the entries in slot order, from 0.
enum entryposition : int32_t {
#define MORVEL_POSITION(name, bytes) position_##name,
  MORVEL_ENTRIES(MORVEL_POSITION)
#undef MORVEL_POSITION
};

#define MORVEL_EXPORTNAME(name, bytes) "_MORVEL_" #name "@" #bytes,
constexpr const char *exportnames[MORVEL_ENTRYCOUNT] = {MORVEL_ENTRIES(MORVEL_EXPORTNAME)};
#undef MORVEL_EXPORTNAME

// An entry the module lacks (other than the two its callers test for null)
// is bound to a stub that answers 0 and says once which entry it stands for.
std::atomic<uint64_t> missingreported{0};

void reportmissing(int32_t position) {
  uint64_t bit = uint64_t{1} << position;
  if ((missingreported.fetch_or(bit) & bit) != 0) return;
  printf("MORVEL_opendll - DRIVER MODULE HAS NO ENTRY %s.\n", exportnames[position]);
  fflush(stdout);
}

template <int32_t position, typename F>
struct missingentry;

template <int32_t position, typename R, typename... P>
struct missingentry<position, R(P...)> {
  static R call(P...) {
    reportmissing(position);
    return R{};
  }
};

int32_t clampslot(int32_t slot) { return slot < 0 || slot >= driverslotcount ? 0 : slot; }

void copyentries(const driverslot &from, driverentrytable &to) {
#define MORVEL_COPY(name, bytes) to.MORVEL_##name = from.MORVEL_##name;
  MORVEL_ENTRIES(MORVEL_COPY)
#undef MORVEL_COPY
}

void copyentries(const driverentrytable &from, driverslot &to) {
#define MORVEL_COPY(name, bytes) to.MORVEL_##name = from.MORVEL_##name;
  MORVEL_ENTRIES(MORVEL_COPY)
#undef MORVEL_COPY
}

// Binds every entry by its decorated name.  A missing entry becomes null for
// the idle and about entries (their callers test them) and the stub for the
// others.
void bindall(plat::module *m) {
#define MORVEL_BIND(name, bytes)                                                                     \
  {                                                                                                  \
    void *found = plat::findentry(m, exportnames[position_##name]);                                  \
    if (found != nullptr)                                                                            \
      driverentries.MORVEL_##name = reinterpret_cast<MORVEL_##name##_t *>(found);                    \
    else if (position_##name == position_idle || position_##name == position_about)                  \
      driverentries.MORVEL_##name = nullptr;                                                         \
    else                                                                                             \
      driverentries.MORVEL_##name = &missingentry<position_##name, MORVEL_##name##_t>::call;         \
  }
  MORVEL_ENTRIES(MORVEL_BIND)
#undef MORVEL_BIND
}

}  // namespace

driverslot driverslots[driverslotcount] = {driverslot{}, voodooslot};

const char *morvelexportname(int32_t slot) {
  if (slot < 1 || slot > MORVEL_ENTRYCOUNT) return nullptr;
  return exportnames[slot - 1];
}

const char *textureformatname(int32_t format) {
  if (format < 0 || format >= TEXTURE_FORMATCOUNT) return textureformatnames[0];
  return textureformatnames[format];
}

int32_t MORVEL_setdriver(const char *name) {
  char chosen[512] = {};
  if (name != nullptr && name[0] == '!') {
    name++;
  } else if (plat::getenvironment("MORVEL_DRIVERNAME", chosen, sizeof chosen)) {
    name = chosen;
  }
  if (driverentries.slot == 0) driverentries.slot = 1;
  if (driverentries.module != nullptr) MORVEL_closedll();
  return MORVEL_opendll(name);
}

int32_t MORVEL_opendll(const char *name) {
  // Names come from the settings or the environment: only a plain module name
  // is looked for, and only in the program's folder.
  plat::module *m = checkmodulename(name) ? plat::openmodule(name) : nullptr;
  if (m == nullptr && name != nullptr) {
    char second[512];
    snprintf(second, sizeof second, "%sa", name);
    if (checkmodulename(second, modulenamelength + 1)) m = plat::openmodule(second);
  }
  if (m == nullptr) return 0;
  // A module bound before (opened directly, not through the driver choice)
  // is let go rather than lost.
  if (driverentries.module != nullptr) plat::closemodule(static_cast<plat::module *>(driverentries.module));
  driverentries.module = m;
  missingreported.store(0);
  bindall(m);
  if (driverentries.MORVEL_setstate != nullptr) driverentries.MORVEL_setstate(state_interfaceversion, MORVEL_VERSION);
  if (driverentries.MORVEL_about != nullptr) {
    const driverabout *about = driverentries.MORVEL_about();
    if (about == nullptr) return 1;
    if (about->version != MORVEL_VERSION) {
      printf(
          "MORVEL_opendll - DRIVER VERSION MISMATCH.\nLIBRARY WANTS 104. YOUR MODULE IS %d.\nUSING 103 WILL WORK "
          "EXCEPT FOR ABOUTDISPLAYMODES\n",
          static_cast<int>(about->version));
      fflush(stdout);
      // Code of another version is not kept bound.
      MORVEL_closedll();
      return 0;
    }
  }
  return 1;
}

void MORVEL_closedll() {
  if (driverentries.module != nullptr) plat::closemodule(static_cast<plat::module *>(driverentries.module));
  driverentries.module = nullptr;
  int32_t slot = driverentries.slot;
  selectdriverslot(0);
  storedriverslot(slot);
}

void selectdriverslot(int32_t slot) {
  slot = clampslot(slot);
  driverentries.slot = slot;
  driverentries.module = driverslots[slot].module;
  copyentries(driverslots[slot], driverentries);
}

void storedriverslot(int32_t slot) {
  slot = clampslot(slot);
  driverslots[slot].module = driverentries.module;
  copyentries(driverentries, driverslots[slot]);
}

int32_t getdriverslot() { return driverentries.slot; }

int32_t numdriverslots() { return driverslotcount; }

void resetdriverslots() {
  if (driverentries.module != nullptr) plat::closemodule(static_cast<plat::module *>(driverentries.module));
  for (driverslot &s : driverslots)
    if (s.module != nullptr && s.module != driverentries.module) plat::closemodule(static_cast<plat::module *>(s.module));
  driverentries = driverentrytable{};
  for (driverslot &s : driverslots) s = driverslot{};
  driverslots[1] = voodooslot;
  missingreported.store(0);
}
