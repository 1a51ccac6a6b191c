// The demo's sound and speech files (a tones tree, or the spoken one when
// asked: REQUIRED, DITTIES, PBP, RINKSPCH) written into the installations the drives C: and D: name (the
// match harness's own, once it has set its drives), beside the files already
// there, and taken away again when it goes, so that later matches go on
// without them.
#pragma once

#include <filesystem>
#include <vector>

#include "demotree.h"

class demosoundinstall {
 public:
  explicit demosoundinstall(demovoices voices = demovoices::tones);
  ~demosoundinstall();
  demosoundinstall(const demosoundinstall &) = delete;
  demosoundinstall &operator=(const demosoundinstall &) = delete;
  bool any() const { return !written.empty(); }
  // The tree the files came from.
  const demotree &tree() const { return *from; }

 private:
  const demotree *from = nullptr;
  std::vector<std::filesystem::path> written;
};
