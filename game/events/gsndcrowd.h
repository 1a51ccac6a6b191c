// The sound layer's crowd channel: the arena crowd loaded from one of the
// crowd archives and started in the library's crowd engine, its volume fades,
// its reaction events, its per-service list and its shutdown.
#pragma once

#include <cstdint>

// A function of the crowd service list, run at every sound service run.
using gsndcrowdtickproc = void (*)();

struct gsndcrowdstate {
  void *archive;    // the crowd archive, loaded whole (holds the crowd file)
  void *header;     // the bank header copy ("bhdr"), null when none was made
  int32_t bank;     // the library's crowd bank, -1 none
  int32_t fadestart, fadeend;  // ticks; both -1 while no fade runs
  int32_t fadefrom, fadeto;    // levels 0..100
  int32_t closetime;           // ticks; 0 none
  gsndcrowdtickproc tick;      // the service list's one function, null none
};
extern gsndcrowdstate gsndcrowd;
// No crowd, no fade, an empty service list (tests start from it; the blocks
// are forgotten, not freed).
void gsndcrowdreset();

// Volume 0..100, controller level 0..511, the header copy's memory class and
// the archive 1..4.  0 started or already on; -1 system off; -5 the archive or
// one of its entries missing; -2 the library refused.
int32_t GSNDcrowdinit(int32_t volume, int32_t control, int32_t memclass, int32_t archive);
// Fades to level 0..100 over time ticks.  0; -1 crowd off.
int32_t GSNDcrowdfade(int32_t level, int32_t time);
int32_t GSNDcrowdlevel(int32_t level);
// Raises a crowd event.  0; -1 off; -4 a negative number; -2 library error.
int32_t GSNDcrowdevent(int32_t event);
// Fades out over 200 ticks and closes the crowd then.
int32_t GSNDcrowdfadeclose();
// 0; -1 off; -2 the library's crowd shutdown failed (the crowd stays on).
int32_t GSNDcrowdclose();
void GSNDcrowdaddtick(gsndcrowdtickproc function);
void GSNDcrowdcleartick();
// The fade step, a system task every 3 ticks.
int32_t GSNDcrowdfadetask(int32_t argument, int32_t lateness);
// The service's part: the service list, then the close time.
void gsndcrowdstep();
