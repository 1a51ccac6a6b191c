// mkdemodata DIR [--seed N]: writes a complete demo installation of our own
// into DIR, so the program runs without the game's data files.
//   mkdemodata --version   prints the version its marker records
// The speech is spoken by espeak-ng, run as a program of its own; without
// it the tool names the package and exits 1.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "demotree.h"
#include "demowrite.h"

namespace {

int usage() {
  fprintf(stderr, "usage: mkdemodata DIR [--seed N]\n       mkdemodata --version\n");
  return 2;
}

bool parseseed(const char *text, uint32_t &seed) {
  if (text == nullptr || text[0] < '0' || text[0] > '9') return false;
  char *end = nullptr;
  errno = 0;
  unsigned long long v = strtoull(text, &end, 10);
  if (errno != 0 || *end != 0 || v > 0xFFFFFFFFull) return false;
  seed = uint32_t(v);
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  std::string dir;
  uint32_t seed = 1;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--version") == 0 && argc == 2) {
      try {
        printf("%s\n", demoversion().c_str());
      } catch (const std::exception &e) {
        fprintf(stderr, "mkdemodata: %s\n", e.what());
        return 1;
      }
      return 0;
    }
    if (strcmp(argv[i], "--seed") == 0) {
      if (i + 1 >= argc || !parseseed(argv[i + 1], seed)) return usage();
      i++;
    } else if (argv[i][0] == '-' || !dir.empty()) {
      return usage();
    } else {
      dir = argv[i];
    }
  }
  if (dir.empty()) return usage();
  try {
    std::string message;
    if (!writedemotree(dir, builddemotree(seed), seed, message)) {
      fprintf(stderr, "mkdemodata: %s\n", message.c_str());
      return 1;
    }
  } catch (const std::exception &e) {
    fprintf(stderr, "mkdemodata: %s\n", e.what());
    return 1;
  }
  return 0;
}
