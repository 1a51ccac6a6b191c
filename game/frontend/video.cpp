// Video playback nodes.
//
// MAD data is a run of chunks, each a four-letter tag and a 32-bit
// little-endian size (header included); the first one is also the video's
// header (frame time at byte 12, width at 16, height at 18) and its first
// frame.  Frame chunks carry their quantiser at byte 21 and their coded words
// from byte 24.
#include "frontend/video.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "bytes.h"
#include "createw.h"
#include "debug.h"
#include "engine/gamemem.h"
#include "mad.h"
#include "mem.h"
#include "systask.h"

namespace {

constexpr int32_t chunkminimum = 8;
// The front end's screen when no display is set.
constexpr int32_t defaultscreenwidth = 640, defaultscreenheight = 480;

videonode *listhead = nullptr;
videohookproc framehook = nullptr;

void screensize(int32_t *width, int32_t *height) {
  *width = displaywidth.load();
  *height = displayheight.load();
  if (*width <= 0 || *height <= 0) {
    *width = defaultscreenwidth;
    *height = defaultscreenheight;
  }
}

bool frametag(uint32_t tag) { return tag == madtagkey || tag == madtagpredicted || tag == madtagdroppable; }

// The size of a chunk that lies wholly inside the data, else 0.
uint32_t chunksize(const videonode *n, const uint8_t *c) {
  if (c == nullptr || c < n->data || c >= n->end) return 0;
  const size_t room = static_cast<size_t>(n->end - c);
  if (room < static_cast<size_t>(chunkminimum)) return 0;
  const uint32_t size = get32le(c + 4);
  return size >= static_cast<uint32_t>(chunkminimum) && size <= room ? size : 0;
}

bool playablechunk(const videonode *n, const uint8_t *c) { return chunksize(n, c) != 0 && frametag(get32le(c)); }

// The chunk after c; at the end of the data (or at a chunk that cannot be
// played) the first chunk when looping, else none.  wrapped counts the
// returns to the first chunk.
const uint8_t *nextchunk(const videonode *n, const uint8_t *c, int32_t *wrapped) {
  const uint32_t size = chunksize(n, c);
  const uint8_t *next = size != 0 ? c + size : nullptr;
  if (next != nullptr && next < n->end && playablechunk(n, next)) return next;
  if ((n->flags & videoloop) == 0 || !playablechunk(n, n->data)) return nullptr;
  if (wrapped != nullptr) (*wrapped)++;
  return n->data;
}

void advanceframetime(videonode *n) {
  n->accumulator += n->frametime;
  n->nextframe += n->accumulator >> 16;
  n->accumulator &= 0xFFFF;
}

void decodechunk(videonode *n, const uint8_t *c) {
  const uint32_t size = chunksize(n, c);
  const uint32_t tag = get32le(c);
  const int32_t bytes = size > static_cast<uint32_t>(madheadersize) ? static_cast<int32_t>(size) - madheadersize : 0;
  const int32_t q = size > 21 ? c[21] : 0;
  maddecodeframe(c + std::min<uint32_t>(size, madheadersize), bytes, tag != madtagkey, q, n->reference, n->current,
                 n->width, n->height);
  n->chunk = c;
  if (framehook != nullptr) {
    const int32_t s = n->doubled != 0 ? 2 : 1;
    framehook(n->x, n->y, n->width * s, n->height * s);
  }
}

void advancenode(videonode *n, uint32_t now) {
  if ((n->flags & videoplaying) == 0) return;
  const int32_t late = static_cast<int32_t>(now - n->nextframe);
  if (late < 0) return;
  int32_t wrapped = 0;
  const uint8_t *c = nextchunk(n, n->chunk, &wrapped);
  if (c != nullptr && get32le(c) == madtagdroppable && ((n->flags & videodropall) != 0 || late > videodroplate)) {
    advanceframetime(n);
    c = nextchunk(n, c, &wrapped);
  }
  if (late > videoskiplate) {
    // Dropping up to the next key frame passes the end of a looping video's
    // data at most once.
    const int32_t start = wrapped;
    while (c != nullptr && get32le(c) != madtagkey && wrapped - start < 2) {
      advanceframetime(n);
      c = nextchunk(n, c, &wrapped);
    }
  }
  if (c == nullptr) {
    n->flags &= ~videoplaying;
    if (n->endroutine != nullptr) n->endroutine(n->user, n, now);
    return;
  }
  // The last frame becomes the reference unless this one is not kept.
  if (get32le(c) != madtagdroppable) std::swap(n->current, n->reference);
  decodechunk(n, c);
  advanceframetime(n);
}

}  // namespace

videonode *videoopen(void *data, const char *, int32_t x, int32_t y, int32_t doubled, int32_t options,
                     int32_t startnow, videoendproc endroutine, int32_t user) {
  if (data == nullptr) return nullptr;
  auto *bytes = static_cast<uint8_t *>(data);
  const int32_t size = getmemsize(bytes);
  int32_t screenwidth = 0, screenheight = 0;
  screensize(&screenwidth, &screenheight);
  const int32_t width = size >= madheadersize ? get16le(bytes + 16) : 0;
  const int32_t height = size >= madheadersize ? get16le(bytes + 18) : 0;
  const uint32_t first = size >= madheadersize ? get32le(bytes + 4) : 0;
  if (size < madheadersize || first < static_cast<uint32_t>(madheadersize) || first > static_cast<uint32_t>(size) ||
      madsizeok(width, height) == 0 || width > screenwidth || height > screenheight) {
    debugprint("videoopen - BAD VIDEO HEADER (%d x %d, %d BYTES).\n", width, height, size);
    purgememadr(data);
    return nullptr;
  }
  auto *n = static_cast<videonode *>(reservegamemem("videohead", sizeof(videonode), defaultmemtype));
  memset(n, 0, sizeof *n);
  n->data = bytes;
  n->end = bytes + size;
  n->width = width;
  n->height = height;
  n->frametime = get32le(bytes + 12);
  if (n->frametime == 0) n->frametime = 1 << 16;
  n->doubled = doubled;
  n->endroutine = endroutine;
  n->user = user;
  if (options & 1) n->flags |= videoloop;
  const int32_t frame = width * 2 * height;
  n->current = static_cast<uint32_t *>(reservegamemem("MAD MEM1", frame, defaultmemtype));
  n->reference = static_cast<uint32_t *>(reservegamemem("MAD MEM2", frame, defaultmemtype));
  for (int32_t i = 0; i < frame / 4; i++) n->current[i] = n->reference[i] = 0x00004040;
  n->x = std::clamp(x, 0, screenwidth - width) & ~1;
  n->y = std::clamp(y, 0, screenheight - height);
  decodechunk(n, bytes);
  videonode **link = &listhead;
  while (*link != nullptr) link = &(*link)->next;
  *link = n;
  if (listhead == n) addsystemtask(videotask, 1, 0);
  if (startnow != 0) videoplay(n);
  return n;
}

void videoclose(videonode *node) {
  if (node == nullptr || (node->flags & videoclosed) != 0) return;
  for (videonode **link = &listhead; *link != nullptr; link = &(*link)->next) {
    if (*link == node) {
      *link = node->next;
      break;
    }
  }
  if (listhead == nullptr) removesystemtask(videotask);
  node->flags |= videoclosed;
  purgememadr(node->data);
  purgememadr(node->current);
  purgememadr(node->reference);
  purgememadr(node);
}

void videoplay(videonode *node) {
  if (node == nullptr) return;
  node->flags |= videoplaying;
  node->accumulator = node->frametime;
  node->nextframe = getmsticks() + (node->accumulator >> 16);
  node->accumulator &= 0xFFFF;
}

void videopause(videonode *node) {
  if (node != nullptr) node->flags &= ~videoplaying;
}

void videorestart(videonode *node) {
  if (node == nullptr) return;
  decodechunk(node, node->data);
  videoplay(node);
}

void videoblit(videonode *node) {
  if (node == nullptr) return;
  if (node->doubled == 0) {
    blitmovieframe(node->x, node->y, node->current, node->width, node->height, 0);
    return;
  }
  // A clip edge inside the doubled frame is widened a little for the blit,
  // so that the frame's last doubled pixels are not cut short.
  const int32_t minx = currentwindow.minx, miny = currentwindow.miny;
  const int32_t maxx = currentwindow.maxx, maxy = currentwindow.maxy;
  int32_t screenwidth = 0, screenheight = 0;
  screensize(&screenwidth, &screenheight);
  int32_t right = maxx, bottom = maxy;
  if (right > node->x && right < node->x + 2 * node->width)
    right = std::min({right + 4, screenwidth, currentwindow.width});
  if (bottom > node->y && bottom < node->y + 2 * node->height) bottom = std::min(bottom + 1, currentwindow.height);
  if (right != maxx || bottom != maxy) setclip(minx, miny, right, bottom);
  blitmovieframe(node->x, node->y, node->current, node->width, node->height, 2);
  if (right != maxx || bottom != maxy) setclip(minx, miny, maxx, maxy);
}

void videoframehook(videohookproc hook) { framehook = hook; }

int32_t videotask(int32_t, int32_t) {
  const uint32_t now = getmsticks();
  for (videonode *n = listhead; n != nullptr;) {
    videonode *next = n->next;  // an end routine may close its node
    advancenode(n, now);
    n = next;
  }
  return 0;
}

videonode *videolist() { return listhead; }
