// The demo's sound and speech files (a tones tree: REQUIRED, DITTIES, PBP,
// RINKSPCH) written into the installations the drives C: and D: name (the
// match harness's own, once it has set its drives), beside the files already
// there, and taken away again when it goes, so that later matches go on
// without them.
#pragma once

#include <filesystem>
#include <vector>

class demosoundinstall {
 public:
  demosoundinstall();
  ~demosoundinstall();
  demosoundinstall(const demosoundinstall &) = delete;
  demosoundinstall &operator=(const demosoundinstall &) = delete;
  bool any() const { return !written.empty(); }

 private:
  std::vector<std::filesystem::path> written;
};
