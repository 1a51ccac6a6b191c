// Linked into every test program: after each test the library's exit routines
// run (as at the program's end: the main window closes, the timer stops), the
// platform is put back as it is at start and the environment as the program
// found it, so that tests pass in any order and all in one process.  What
// else a test changes in the library or the game its own fixture restores.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "plat/headless.h"
#include "startup.h"

extern char **environ;

namespace {

std::map<std::string, std::string> environment() {
  std::map<std::string, std::string> vars;
  for (char **e = environ; e != nullptr && *e != nullptr; e++) {
    const char *equals = strchr(*e, '=');
    if (equals != nullptr) vars[std::string(*e, static_cast<size_t>(equals - *e))] = equals + 1;
  }
  return vars;
}

class suitereset : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest &) override { start = environment(); }

  void OnTestEnd(const testing::TestInfo &) override {
    runexitroutines();
    plat::resetplatform();
    std::map<std::string, std::string> now = environment();
    if (now == start) return;
    for (const auto &[name, value] : now)
      if (start.find(name) == start.end()) unsetenv(name.c_str());
    for (const auto &[name, value] : start) {
      auto it = now.find(name);
      if (it == now.end() || it->second != value) setenv(name.c_str(), value.c_str(), 1);
    }
  }

 private:
  std::map<std::string, std::string> start;
};

// Installed before main runs the tests.
const bool installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new suitereset);
  return true;
}();

}  // namespace
