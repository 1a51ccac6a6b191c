// The guard of the match's generator in the presentation.  The match's own
// random generator (gamerand) rides in the match state, so that a match played
// back from its tick commands takes the live match's decisions; the frames,
// the cameras and the panels draw the library's generator instead.  Each
// entry of the presentation that the engine calls holds a presentrandguard:
// when the match generator's state moved while the entry ran, the entry is
// counted and named once in the debug output.
#pragma once

#include <cstdint>

// Entries of the presentation during which the match's generator moved.
extern int32_t gamerandpresent;

struct presentrandguard {
  explicit presentrandguard(const char *entry);
  ~presentrandguard();
  presentrandguard(const presentrandguard &) = delete;
  presentrandguard &operator=(const presentrandguard &) = delete;

 private:
  const char *entry;
  uint32_t state;
};
