// The built-in Voodoo Graphics driver's entries, waiting for the driver itself.
#include "voodoo.h"

#include "pending.h"

driverabout *VOODOO_about() {
  PENDING("the built-in Voodoo Graphics driver");
  return nullptr;
}

int32_t VOODOO_is() {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_init() {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_restore() {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_selectdisplay(int32_t) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_setvideomode(int32_t, int32_t, int32_t) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

intptr_t VOODOO_talloc(int32_t, int32_t, int32_t, int32_t, int32_t) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

intptr_t VOODOO_tupdate(intptr_t, const void *, const uint32_t *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_treset() {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_window(int32_t) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_clearwindow() {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_flushwindow() {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_pageflip() {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_sync(int32_t) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_clip(int32_t, int32_t, int32_t, int32_t) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_setstate(int32_t, intptr_t) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_settexture(intptr_t) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

lockrecord *VOODOO_lockwindow() {
  PENDING("the built-in Voodoo Graphics driver");
  return nullptr;
}

int32_t VOODOO_unlockwindow(lockrecord *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_readrect(int32_t, int32_t, int32_t, int32_t, void *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_writerect(int32_t, int32_t, int32_t, int32_t, const void *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawquad(const screenvertex *, const screenvertex *, const screenvertex *, const screenvertex *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawquadmesh(int32_t, const screenvertex *, const uint32_t *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawtri(const screenvertex *, const screenvertex *, const screenvertex *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawtrimesh(int32_t, const screenvertex *, const uint32_t *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawtristrip(int32_t, const screenvertex *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawtrifan(int32_t, const screenvertex *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawline(const screenvertex *, const screenvertex *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawlinemesh(int32_t, const screenvertex *, const uint32_t *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawlinestrip(int32_t, const screenvertex *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawpoint(const screenvertex *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawpointmesh(int32_t, const screenvertex *, const uint32_t *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}

int32_t VOODOO_drawpointstrip(int32_t, const screenvertex *) {
  PENDING("the built-in Voodoo Graphics driver");
  return 0;
}
