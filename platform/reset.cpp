// The reset between tests that share one process: every part of the platform
// that a test can change is put back as it is at start.
#include "backend.h"
#include "plat/clock.h"
#include "plat/d3d.h"
#include "plat/dd.h"
#include "plat/faults.h"
#include "plat/files.h"
#include "plat/glide.h"
#include "plat/headless.h"
#include "plat/registry.h"
#include "plat/ui.h"
#include "uiinternal.h"

namespace plat {
namespace detail {
void resettimers();
void resetjoysticks();
}  // namespace detail

void resetplatform() {
  headless::stopscripts();
  d3d::reset();  // first: its objects hold the display's
  dd::reset();
  glide::reset();
  detail::resettimers();
  setmanualclock(false);
  setcalendar(nullptr);
  faultswitches &f = faults();
  f.threadcreate.store(false);
  f.allocpages.store(false);
  f.registerclass.store(false);
  f.createwindow.store(false);
  f.nojoysticks.store(false);
  f.fileshortread.store(false);
  f.fileioerror.store(false);
  f.filepending.store(0);
  f.filediskroom.store(-1);
  f.fileslowread.store(0);
  f.fileopenfails.store(false);
  f.filemapfails.store(false);
  f.filecloseerror.store(false);
  detail::resetui();
  detail::resetjoysticks();
  clearboxes();
  setboxanswer(id_ok);
  resetdrives();
  setregistrywritefails(false);
  setregistryreadfails(false);
  setregistryfile(nullptr);
  setbackend(backendkind::headless);
}

}  // namespace plat
