// The shared frame of the renderer modules: the library entry, the export
// names in ordinal order and the window-thread handshake.
#include "modframe.h"

#include "plat/kernel.h"
#include "plat/ui.h"

// Alphabetical, except that drawpointstrip comes before drawpointmesh.
const char *const moduleexportnames[MORVEL_ENTRYCOUNT] = {
    "_MORVEL_about@0",          "_MORVEL_clearwindow@0",   "_MORVEL_clip@16",        "_MORVEL_drawline@8",
    "_MORVEL_drawlinemesh@12",  "_MORVEL_drawlinestrip@8", "_MORVEL_drawpoint@4",    "_MORVEL_drawpointstrip@8",
    "_MORVEL_drawpointmesh@12", "_MORVEL_drawquad@16",     "_MORVEL_drawquadmesh@12", "_MORVEL_drawtri@12",
    "_MORVEL_drawtrifan@8",     "_MORVEL_drawtrimesh@12",  "_MORVEL_drawtristrip@8", "_MORVEL_flushwindow@0",
    "_MORVEL_idle@0",           "_MORVEL_init@0",          "_MORVEL_is@0",           "_MORVEL_lockwindow@0",
    "_MORVEL_pageflip@0",       "_MORVEL_readrect@20",     "_MORVEL_restore@0",      "_MORVEL_selectdisplay@4",
    "_MORVEL_setstate@8",       "_MORVEL_settexture@4",    "_MORVEL_setvideomode@12", "_MORVEL_sync@4",
    "_MORVEL_talloc@20",        "_MORVEL_treset@0",        "_MORVEL_tupdate@12",     "_MORVEL_unlockwindow@4",
    "_MORVEL_window@4",         "_MORVEL_writerect@20",
};

// Nothing is started at load: each module starts its hardware in its entries.
MODFRAME_API int32_t LibMain(void *, uint32_t, void *) { return 1; }

namespace modframe {

// May be called repeatedly, as an existing event is kept. The two false arguments make it
// auto-reset and not signalled.
bool openhandshake(handshake &h) {
  if (h.signal == nullptr) h.signal = plat::newevent(false, false);
  return h.signal != nullptr;
}

// Clearing the pointer makes a second close harmless and lets openhandshake make a new event.
void closehandshake(handshake &h) {
  if (h.signal != nullptr) plat::freeevent(h.signal);
  h.signal = nullptr;
  h.enabled.store(false);
}

int32_t registerhandler(const hostservices &host, uint32_t message, morvelmessagehandler handler) {
  if (host.setwinmessagehandler == nullptr) return 0;
  return host.setwinmessagehandler(message, handler);
}

// Runs on the requesting thread and blocks until the handler calls answer or the wait runs out. It
// fails at once without an event or a window.
bool request(handshake &h, void *window, uint32_t message, uintptr_t first, intptr_t second) {
  if (h.signal == nullptr || window == nullptr) return false;
  auto *w = static_cast<plat::window *>(window);
  plat::setforeground(w);
  // Drops a signal left by a late answer to an earlier request, which would otherwise end this
  // wait at once.
  plat::unsignalevent(h.signal);
  // Set before the message is posted, because the handler may run on the window thread straight
  // away.
  h.enabled.store(true);
  bool answered = false;
  if (plat::postmessage(w, message, first, second)) {
    plat::event *e = h.signal;
    answered = plat::waitany(1, &e, requestwaitms) == 0;
  }
  // Cleared after a timeout too, so a handler that runs late finds no request and does not act.
  h.enabled.store(false);
  return answered;
}

bool requested(const handshake &h) { return h.enabled.load(); }

// The handler calls this after its work is done, since the requester goes on as soon as the event
// is signalled.
void answer(handshake &h) {
  if (h.signal != nullptr) plat::signalevent(h.signal);
}

}  // namespace modframe
