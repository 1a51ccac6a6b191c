// The frame every renderer module shares: the library entry, the 34 driver
// entries exported under their plain names and forwarded to the module's
// own prefixed functions, the version record, and the handshake by which a
// module runs display work on the main window thread (a handler registered
// through the host, a posted message, the module's own auto-reset event).
#pragma once

#include <atomic>
#include <cstdint>

#include "morvel.h"

namespace plat {
struct event;
}

#define MODFRAME_API extern "C" __attribute__((visibility("default")))

// The version record of a module (exported as "moduleinfo").
struct moduleversion {
  uint16_t language;   // 0x0409
  uint16_t codepage;   // 1200
  const char *internalname;
  const char *fileversion;
  const char *filename;
  const char *description;
  const char *productname;     // empty
  const char *productversion;  // empty
  const char *const *exports;  // the export names in ordinal order
  int32_t exportcount;         // 34
};

// The export names of the driver entries, in ordinal order (ordinal i + 1).
extern const char *const moduleexportnames[MORVEL_ENTRYCOUNT];

// The library entry: called at process and thread attach and detach; 1.
MODFRAME_API int32_t LibMain(void *module, uint32_t reason, void *reserved);

namespace modframe {

// The bounded wait of a request (a window thread that never answers fails it).
constexpr uint32_t requestwaitms = 10000;

struct handshake {
  plat::event *signal = nullptr;    // auto-reset, not signalled at first
  std::atomic<bool> enabled{false};  // a request is running: the handler may act
};

// Makes the event once; false when it cannot be made.
bool openhandshake(handshake &h);
// Frees the event.
void closehandshake(handshake &h);
// Registers a handler of a window message through the host (word 2); the
// host's result, 0 without the service.
int32_t registerhandler(const hostservices &host, uint32_t message, morvelmessagehandler handler);
// Brings the window to the front, posts the message and waits for the
// handler's answer: true when it answered in time.
bool request(handshake &h, void *window, uint32_t message, uintptr_t first, intptr_t second);
// The handler's side: true while a request is running (the handler acts
// only then); answer signals the waiting request.
bool requested(const handshake &h);
void answer(handshake &h);

}  // namespace modframe

// Exports MORVEL_NAME for every driver entry, each calling PREFIX_NAME (the
// module's own functions, declared before this is used).
#define MODFRAME_EXPORTS(P)                                                                                          \
  MODFRAME_API driverabout *MORVEL_about() { return P##_about(); }                                                  \
  MODFRAME_API int32_t MORVEL_clearwindow() { return P##_clearwindow(); }                                           \
  MODFRAME_API int32_t MORVEL_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return P##_clip(x0, y0, x1, y1); } \
  MODFRAME_API int32_t MORVEL_drawline(const screenvertex *a, const screenvertex *b) { return P##_drawline(a, b); }  \
  MODFRAME_API int32_t MORVEL_drawlinemesh(int32_t n, const screenvertex *v, const uint32_t *i) {                    \
    return P##_drawlinemesh(n, v, i);                                                                                \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_drawlinestrip(int32_t n, const screenvertex *v) { return P##_drawlinestrip(n, v); }   \
  MODFRAME_API int32_t MORVEL_drawpoint(const screenvertex *a) { return P##_drawpoint(a); }                         \
  MODFRAME_API int32_t MORVEL_drawpointstrip(int32_t n, const screenvertex *v) { return P##_drawpointstrip(n, v); } \
  MODFRAME_API int32_t MORVEL_drawpointmesh(int32_t n, const screenvertex *v, const uint32_t *i) {                   \
    return P##_drawpointmesh(n, v, i);                                                                               \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_drawquad(const screenvertex *a, const screenvertex *b, const screenvertex *c,          \
                                       const screenvertex *d) {                                                      \
    return P##_drawquad(a, b, c, d);                                                                                 \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_drawquadmesh(int32_t n, const screenvertex *v, const uint32_t *i) {                    \
    return P##_drawquadmesh(n, v, i);                                                                                \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_drawtri(const screenvertex *a, const screenvertex *b, const screenvertex *c) {         \
    return P##_drawtri(a, b, c);                                                                                     \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_drawtrifan(int32_t n, const screenvertex *v) { return P##_drawtrifan(n, v); }         \
  MODFRAME_API int32_t MORVEL_drawtrimesh(int32_t n, const screenvertex *v, const uint32_t *i) {                     \
    return P##_drawtrimesh(n, v, i);                                                                                 \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_drawtristrip(int32_t n, const screenvertex *v) { return P##_drawtristrip(n, v); }     \
  MODFRAME_API int32_t MORVEL_flushwindow() { return P##_flushwindow(); }                                           \
  MODFRAME_API int32_t MORVEL_idle() { return P##_idle(); }                                                         \
  MODFRAME_API int32_t MORVEL_init() { return P##_init(); }                                                         \
  MODFRAME_API int32_t MORVEL_is() { return P##_is(); }                                                             \
  MODFRAME_API lockrecord *MORVEL_lockwindow() { return P##_lockwindow(); }                                         \
  MODFRAME_API int32_t MORVEL_pageflip() { return P##_pageflip(); }                                                 \
  MODFRAME_API int32_t MORVEL_readrect(int32_t x, int32_t y, int32_t w, int32_t h, void *b) {                        \
    return P##_readrect(x, y, w, h, b);                                                                              \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_restore() { return P##_restore(); }                                                   \
  MODFRAME_API int32_t MORVEL_selectdisplay(int32_t card) { return P##_selectdisplay(card); }                       \
  MODFRAME_API int32_t MORVEL_setstate(int32_t id, intptr_t value) { return P##_setstate(id, value); }              \
  MODFRAME_API int32_t MORVEL_settexture(intptr_t t) { return P##_settexture(t); }                                  \
  MODFRAME_API int32_t MORVEL_setvideomode(int32_t mode, int32_t buffers, int32_t depth) {                          \
    return P##_setvideomode(mode, buffers, depth);                                                                   \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_sync(int32_t what) { return P##_sync(what); }                                         \
  MODFRAME_API intptr_t MORVEL_talloc(int32_t w, int32_t h, int32_t format, int32_t palette, int32_t mips) {        \
    return P##_talloc(w, h, format, palette, mips);                                                                  \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_treset() { return P##_treset(); }                                                     \
  MODFRAME_API intptr_t MORVEL_tupdate(intptr_t t, const void *texels, const uint32_t *palette) {                   \
    return P##_tupdate(t, texels, palette);                                                                          \
  }                                                                                                                  \
  MODFRAME_API int32_t MORVEL_unlockwindow(lockrecord *r) { return P##_unlockwindow(r); }                          \
  MODFRAME_API int32_t MORVEL_window(int32_t buffer) { return P##_window(buffer); }                                 \
  MODFRAME_API int32_t MORVEL_writerect(int32_t x, int32_t y, int32_t w, int32_t h, const void *b) {                 \
    return P##_writerect(x, y, w, h, b);                                                                             \
  }
