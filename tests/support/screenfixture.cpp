// The exhibition and controller set-up screens run headless for tests.
#include "screenfixture.h"

#include <string>

#include "ctrlartwriter.h"
#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "demolayouts.h"
#include "frontend/frontend.h"

namespace {

fetreedesc describe(const settingsplan &settings, int32_t teams) {
  fetreedesc d;
  d.stock.teams = teams;
  d.settings = buildsettings(settings);
  d.art = true;
  return d;
}

}  // namespace

// The shell must be built before script, which refers into it; the member order ensures this.
screenfixture::screenfixture(const settingsplan &settings, int32_t teams, int32_t kind)
    : shell(describe(settings, teams)), script(shell.script) {
  config.currentmode = kind;
  // The mode and the controller art are in place before the database opens and the front end
  // starts.
  shell.tree.db.tree.archive("GUI", "MISC.VIV", {{"CTRL.FSH", buildctrlshapes()}});
  frontendopendb();
  frontendstart();
  DBselectuser(nullptr, 0);
  DBloadleague();
}

screenfixture::~screenfixture() {
  // The open screen is left while the front end is still running, before it shuts down.
  leave();
  frontendexit();
}

void screenfixture::enter(screenhandler screen, menuword a0, menuword a1) {
  gotoscreen(screen, a0, a1, 0, 0);
  // The screen change is followed by three passes, so callers find the screen built.
  passes(3);
}

void screenfixture::passes(int32_t n) { script.passes(n, true); }

void screenfixture::leave() {
  menuleave();
  passes(1);
}

// An unknown name gives -1, -1; the first item of that name wins.
void exbaseitempos(const char *item, int32_t *x, int32_t *y) {
  for (const demoitem &d : exbaseitems()) {
    if (d.name != item) continue;
    *x = d.x;
    *y = d.y;
    return;
  }
  *x = *y = -1;
}
