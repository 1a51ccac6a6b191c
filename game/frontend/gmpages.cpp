// The pages behind the pause menu, until they are built: each goes straight
// back to the pause menu.
#include "frontend/gmpages.h"

#include "frontend/ingame.h"
#include "frontend/pausemenu.h"
#include "pending.h"

void gmstatsmenu(gmhookargs *) {
  PENDING("the statistics menu");
  gmaddhook(pausemenu, 2, 0, 0, 0);
}

void gmrulesview(gmhookargs *) {
  PENDING("the rules view");
  gmaddhook(pausemenu, 2, 0, 0, 0);
}

void gmaudiopage(gmhookargs *) {
  PENDING("the audio page");
  gmaddhook(pausemenu, 2, 0, 0, 0);
}

void gmpresentationpage(gmhookargs *) {
  PENDING("the presentation page");
  gmaddhook(pausemenu, 2, 0, 0, 0);
}
