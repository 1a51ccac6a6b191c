// Placeholders for the renderer driver.
#include "data/stubs.h"

#include "pending.h"

namespace {

void note(const std::string &call) { morvelcalls().push_back(call); }

}  // namespace

// The list is a function-local static, built on the first call and alive to program end, so any
// caller gets the same list by reference. Calls are appended in order, and nothing here empties
// it.
std::vector<std::string> &morvelcalls() {
  static std::vector<std::string> calls;
  return calls;
}

int32_t MORVEL_flushwindow() {
  PENDING("the renderer driver interface");
  note("flushwindow");
  return 0;
}

int32_t MORVEL_treset() {
  PENDING("the renderer driver interface");
  note("treset");
  return 0;
}

// Arguments follow the name in decimal, separated by single spaces: id 3 with value 1 is noted as
// "setstate 3 1".
int32_t MORVEL_setstate(int32_t id, int32_t value) {
  PENDING("the renderer driver interface");
  note("setstate " + std::to_string(id) + " " + std::to_string(value));
  return 0;
}

int32_t MORVEL_setvideomode(int32_t mode, int32_t buffers, int32_t depth) {
  PENDING("the renderer driver interface");
  note("setvideomode " + std::to_string(mode) + " " + std::to_string(buffers) + " " + std::to_string(depth));
  return 0;
}
