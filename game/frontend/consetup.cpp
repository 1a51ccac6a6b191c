// The controller set-up screen.
#include "frontend/consetup.h"

#include "pending.h"

void consetenter(menuword *) { PENDING("the controller set-up screen"); }
void consetscreen(menuword *) { PENDING("the controller set-up screen"); }
void consetfromconfig(menuword *) { PENDING("the controller set-up from the configuration"); }
int32_t consetfromconfigevent(FEcontrol *, int32_t) {
  PENDING("the controller set-up from the configuration");
  return 0;
}
