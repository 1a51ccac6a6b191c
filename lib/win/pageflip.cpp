// The page flip: the finished back page is shown by flipping, by a blit of
// the back surface, or by drawing the library-memory back window.
#include "blit.h"
#include "createw.h"
#include "display.h"
#include "errors.h"
#include "threads.h"

void pageflip() {
  clearcurrentwindow();
  if (grfhooks.pageflip != nullptr) {
    grfhooks.pageflip();
    return;
  }
  windisplay *d = &displayrecord;
  critsect *lock = getdisplaylock();
  entercritsect(lock);
  if (d->primary != nullptr && issurfacelost(d->primary) == 0 && d->backwin != nullptr) {
    if (d->flippages > 1) {
      flipsurface(d, 1);
    } else if (d->back != nullptr) {
      int32_t w = d->width.load(), h = d->height.load();
      bltsurface(d->back, 0, 0, w, h, d->primary, 0, 0, w, h, 0);
    } else if (d->modexdisplay != 0) {
      seterrorcontext("win\\pageflip", "pageflip", __LINE__);
      abortmessage("pageflip - SHOULD NOT HAVE GOTTEN HERE, PLEASE TELL TOMBEK.\n");
    } else {
      // A memory window is a shape: its image is drawn onto the display page.
      displaywindow();
      drawshape(d->backwin->base, 0, 0);
      clearcurrentwindow();
    }
  }
  leavecritsect(lock);
}
