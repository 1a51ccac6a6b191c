// The mode screen's quit confirmation and attract start.  The mode screen
// itself is not built yet: its place goes on to the exhibition screen, so
// that every road through the front end stays usable.
#include "frontend/modescreen.h"

#include "data/config.h"
#include "data/dbfile.h"
#include "data/dbleague.h"
#include "events/fesound.h"
#include "frontend/buttons.h"
#include "frontend/exbase.h"
#include "frontend/feature.h"
#include "frontend/matchsetup.h"
#include "frontend/panels.h"
#include "frontend/pointer.h"
#include "frontend/texts.h"
#include "mem.h"
#include "pending.h"

void modescreen(menuword *args) {
  removescreenhandler(modescreen, args[0]);
  PENDING("the mode screen");
  const int32_t shootout = config.currentmode == kind_shootout ? 1 : 0;
  config.currentmode = shootout != 0 ? kind_shootout : kind_exhibition;
  config.currentleague = 0;
  DBselectuser(nullptr, 0);
  DBloadleague();
  gotoscreen(exbasescreen, shootout, 0, 0, 0);
}

void quitconfirm() {
  FEcontrol *controls = allocwidgets(1, defaultmemtype);
  if (controls == nullptr) return;
  FEcontrol *children = makeboxgroup(controls, quitboxx, quitboxy, quitboxwidth, quitboxheight, nullptr, 2);
  if (children != nullptr) {
    setanimpage(129);
    makebulletbutton(&children[0], gettext(0, quittext), 1, 30, 10, quitconfirmchosen);
    makecancelbutton(&children[1], 20, 90, quitconfirmcancel);
    setanimpage(128);
  }
  openboxlayer(controls, quitboxx, quitboxy, quitboxwidth, quitboxheight, 0, nullptr, 2);
}

int32_t quitconfirmchosen(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  poppointerclip();
  gotoscreen(demofeaturescreen, 0, 0, 0, 0);
  menuleave();
  return 1;
}

int32_t quitconfirmcancel(FEcontrol *, int32_t event) {
  if (event != fechosen) return 0;
  addscreenhandler(menucloselayer, 0, 0, 0, 0);
  poppointerclip();
  return 1;
}

// The set-up loads the league tables itself, so the records are not read
// here first.
void startattract() {
  config.currentmode = kind_attract;
  menuleave();
  gotoscreen(attractsetup, 0, 0, 0, 0);
}

void attractsetup(menuword *args) {
  removescreenhandler(attractsetup, args[0]);
  setupgametype();
}
