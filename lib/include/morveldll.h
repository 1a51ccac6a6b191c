// The renderer driver loader: the live entry table through which every caller
// reaches the bound driver, the bank of eight driver slots, and the calls of
// the entries by name.
#pragma once

#include <cstdint>

#include "morvel.h"

// The live driver: the bound module (null for none or a built-in table), the
// current slot and the 34 entries.
struct driverentrytable {
  void *module;
  int32_t slot;
  MORVEL_ENTRIES(MORVEL_ENTRYFIELD)
};
extern driverentrytable driverentries;

constexpr int32_t driverslotcount = 8;
// Slot 0 is the empty driver, slot 1 the built-in Voodoo Graphics driver.
extern driverslot driverslots[driverslotcount];

// Chooses the driver name ("!NAME" takes NAME as it is; otherwise
// "MORVEL_DRIVERNAME" from the environment replaces the name) and binds it.
int32_t MORVEL_setdriver(const char *name);
// Loads NAME.so (else NAMEa.so) from the program's folder, binds its entries
// and checks its interface version; 1 on success.
int32_t MORVEL_opendll(const char *name);
// Unloads the bound module; the live table and its slot become empty.
void MORVEL_closedll();
void selectdriverslot(int32_t slot);
void storedriverslot(int32_t slot);
int32_t getdriverslot();
int32_t numdriverslots();

// The decorated export name of the entry in slot position 1..34
// ("_MORVEL_about@0"); null outside.
const char *morvelexportname(int32_t slot);
// The name of a texture format id, "TEXTURE_NA" for one outside the table.
const char *textureformatname(int32_t format);

// The live table empty and the slot bank as the program starts (tests).
void resetdriverslots();

// ---- the entries called through the live table ----------------------------------
// An entry that is not bound answers 0 (null).

template <typename R, typename... P, typename... A>
inline R morvelcall(R (*entry)(P...), A... arguments) {
  if (entry == nullptr) return R{};
  return entry(arguments...);
}

inline driverabout *MORVEL_about() { return morvelcall(driverentries.MORVEL_about); }
inline int32_t MORVEL_is() { return morvelcall(driverentries.MORVEL_is); }
inline int32_t MORVEL_init() { return morvelcall(driverentries.MORVEL_init); }
inline int32_t MORVEL_restore() { return morvelcall(driverentries.MORVEL_restore); }
inline int32_t MORVEL_selectdisplay(int32_t card) { return morvelcall(driverentries.MORVEL_selectdisplay, card); }
inline int32_t MORVEL_setvideomode(int32_t mode, int32_t buffers, int32_t depth) {
  return morvelcall(driverentries.MORVEL_setvideomode, mode, buffers, depth);
}
inline intptr_t MORVEL_talloc(int32_t width, int32_t height, int32_t format, int32_t hint, int32_t mips) {
  return morvelcall(driverentries.MORVEL_talloc, width, height, format, hint, mips);
}
inline intptr_t MORVEL_tupdate(intptr_t texture, const void *texels, const uint32_t *palette) {
  return morvelcall(driverentries.MORVEL_tupdate, texture, texels, palette);
}
inline int32_t MORVEL_treset() { return morvelcall(driverentries.MORVEL_treset); }
inline int32_t MORVEL_window(int32_t buffer) { return morvelcall(driverentries.MORVEL_window, buffer); }
inline int32_t MORVEL_clearwindow() { return morvelcall(driverentries.MORVEL_clearwindow); }
inline int32_t MORVEL_flushwindow() { return morvelcall(driverentries.MORVEL_flushwindow); }
inline int32_t MORVEL_pageflip() { return morvelcall(driverentries.MORVEL_pageflip); }
inline int32_t MORVEL_idle() { return morvelcall(driverentries.MORVEL_idle); }
inline int32_t MORVEL_sync(int32_t request) { return morvelcall(driverentries.MORVEL_sync, request); }
inline int32_t MORVEL_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return morvelcall(driverentries.MORVEL_clip, x0, y0, x1, y1);
}
inline int32_t MORVEL_setstate(int32_t id, intptr_t value) {
  return morvelcall(driverentries.MORVEL_setstate, id, value);
}
inline int32_t MORVEL_settexture(intptr_t texture) { return morvelcall(driverentries.MORVEL_settexture, texture); }
inline lockrecord *MORVEL_lockwindow() { return morvelcall(driverentries.MORVEL_lockwindow); }
inline int32_t MORVEL_unlockwindow(lockrecord *record) {
  return morvelcall(driverentries.MORVEL_unlockwindow, record);
}
inline int32_t MORVEL_readrect(int32_t x, int32_t y, int32_t width, int32_t height, void *pixels) {
  return morvelcall(driverentries.MORVEL_readrect, x, y, width, height, pixels);
}
inline int32_t MORVEL_writerect(int32_t x, int32_t y, int32_t width, int32_t height, const void *pixels) {
  return morvelcall(driverentries.MORVEL_writerect, x, y, width, height, pixels);
}
inline int32_t MORVEL_drawquad(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2,
                               const screenvertex *p3) {
  return morvelcall(driverentries.MORVEL_drawquad, p0, p1, p2, p3);
}
inline int32_t MORVEL_drawquadmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  return morvelcall(driverentries.MORVEL_drawquadmesh, count, vertices, indices);
}
inline int32_t MORVEL_drawtri(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2) {
  return morvelcall(driverentries.MORVEL_drawtri, p0, p1, p2);
}
inline int32_t MORVEL_drawtrimesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  return morvelcall(driverentries.MORVEL_drawtrimesh, count, vertices, indices);
}
inline int32_t MORVEL_drawtristrip(int32_t count, const screenvertex *vertices) {
  return morvelcall(driverentries.MORVEL_drawtristrip, count, vertices);
}
inline int32_t MORVEL_drawtrifan(int32_t count, const screenvertex *vertices) {
  return morvelcall(driverentries.MORVEL_drawtrifan, count, vertices);
}
inline int32_t MORVEL_drawline(const screenvertex *p0, const screenvertex *p1) {
  return morvelcall(driverentries.MORVEL_drawline, p0, p1);
}
inline int32_t MORVEL_drawlinemesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  return morvelcall(driverentries.MORVEL_drawlinemesh, count, vertices, indices);
}
inline int32_t MORVEL_drawlinestrip(int32_t count, const screenvertex *vertices) {
  return morvelcall(driverentries.MORVEL_drawlinestrip, count, vertices);
}
inline int32_t MORVEL_drawpoint(const screenvertex *p) { return morvelcall(driverentries.MORVEL_drawpoint, p); }
inline int32_t MORVEL_drawpointmesh(int32_t count, const screenvertex *vertices, const uint32_t *indices) {
  return morvelcall(driverentries.MORVEL_drawpointmesh, count, vertices, indices);
}
inline int32_t MORVEL_drawpointstrip(int32_t count, const screenvertex *vertices) {
  return morvelcall(driverentries.MORVEL_drawpointstrip, count, vertices);
}
