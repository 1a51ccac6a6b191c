// The test movie player.
#include "madplayer.h"

#include <utility>

#include "mad.h"
#include "mem.h"

namespace {

// Milliseconds, both compared with a strict "greater than": a droppable frame 67 ms late is still
// decoded, one 68 ms late is not.
constexpr uint32_t droplate = 67;
constexpr uint32_t skiplate = 133;

bool decode(madplayer *p, const madrecord &r, size_t offset) {
  const bool droppable = r.tag == madtagdroppable;
  // The swap turns the frame shown last into previous and frees the older buffer to become last,
  // the one show draws. A droppable frame leaves previous alone and overwrites last.
  if (!droppable) std::swap(p->last, p->previous);
  int32_t result = maddecodeframe(p->file + offset + madheadersize, static_cast<int32_t>(r.length) - madheadersize,
                                  r.tag != madtagkey, r.q, p->previous, p->last, p->width, p->height);
  // A decoding error is only counted; the frame still counts as decoded and is shown.
  if (result != 0) p->corrupt++;
  p->decoded++;
  if (p->show) p->show(*p);
  return true;
}

// The record after the one at offset, wrapping with the loop flag; false at
// the end of the movie.
bool advance(madplayer *p, size_t offset, const madrecord &r) {
  size_t next = offset + r.length;
  if (next >= p->size) {
    if (!p->loop) return false;
    next = 0;
  }
  p->next = next;
  return true;
}

bool playable(uint32_t tag) { return tag == madtagkey || tag == madtagpredicted || tag == madtagdroppable; }

}  // namespace

bool madopen(madplayer *p, const uint8_t *file, size_t size, bool loop) {
  madrecord r;
  // Refused before any field is set, so the player stays as it was.
  if (!readmadrecord(file, size, 0, &r) || r.tag != madtagkey || !madsizeok(r.width, r.height)) return false;
  p->file = file;
  p->size = size;
  p->width = r.width;
  p->height = r.height;
  p->duration = r.duration;
  p->loop = loop;
  const int32_t bytes = r.width * 2 * r.height;
  p->previous = static_cast<uint32_t *>(reservememadr("MAD MEM1", bytes, defaultmemtype));
  p->last = static_cast<uint32_t *>(reservememadr("MAD MEM2", bytes, defaultmemtype));
  if (p->previous == nullptr || p->last == nullptr) {
    // Releases whichever of the two buffers was obtained.
    madclose(p);
    return false;
  }
  for (int32_t i = 0; i < bytes / 4; i++) p->previous[i] = p->last[i] = 0x00004040;
  p->start = getmsticks();
  // The first frame has used up time 0, so the second is due one duration after start.
  p->frames = 1;
  decode(p, r, 0);
  p->ended = !advance(p, 0, r);
  return true;
}

int32_t madupdate(madplayer *p) {
  int32_t decoded = 0;
  const uint32_t now = getmsticks();
  // At most one frame is decoded an update; late records are dropped or
  // skipped on the way (a movie with no frame time walks one record).
  for (int32_t records = 0; !p->ended && records < (p->duration == 0 ? 1 : 4096); records++) {
    // Multiplying before the shift keeps fractions from adding up as drift: with a duration of
    // 4369067 (about 66.67 ms), frame 3 is due at 200 ms, not 198.
    const uint32_t due = p->start + static_cast<uint32_t>((p->frames * p->duration) >> 16);
    // The signed difference stays right when the tick counter wraps round.
    const int32_t late = static_cast<int32_t>(now - due);
    if (late < 0) break;
    madrecord r;
    const size_t offset = p->next;
    if (!readmadrecord(p->file, p->size, offset, &r) || !playable(r.tag)) {
      p->ended = true;
      break;
    }
    // Counted for dropped and skipped records too, which is how a late movie catches up with the
    // clock.
    p->frames++;
    if (static_cast<uint32_t>(late) > skiplate) p->seeking = true;
    // Once seeking is on, every record but a key frame is skipped, however late it is; the key
    // frame is decoded and ends the seek.
    if (p->seeking && r.tag != madtagkey) {
      p->skipped++;
    } else if (r.tag == madtagdroppable && (p->drop || static_cast<uint32_t>(late) > droplate)) {
      p->dropped++;
    } else {
      p->seeking = false;
      decode(p, r, offset);
      decoded++;
    }
    if (!advance(p, offset, r)) p->ended = true;
    if (decoded > 0) break;  // one frame shown an update
  }
  return decoded;
}

void madclose(madplayer *p) {
  if (p->previous != nullptr) purgememadr(p->previous);
  if (p->last != nullptr) purgememadr(p->last);
  // Cleared pointers make a second close harmless, and ended stops later updates from decoding.
  p->previous = p->last = nullptr;
  p->ended = true;
}
