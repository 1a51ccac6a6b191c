/*
 * Copies the sound and speech files of a demo tree to the host folders behind C: and D:, and
 * removes them on destruction. The constructor records each path it writes and the destructor
 * deletes just those, so files that were there before survive. The drives must be set first, as
 * one without a host folder is skipped.
 */
#include "demosoundinstall.h"

#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "plat/files.h"

demosoundinstall::demosoundinstall(demovoices voices) {
  // Each tree is made once a process (the spoken one takes espeak-ng some
  // seconds).
  static const demotree tones = builddemotree(1, demovoices::tones);
  static std::unique_ptr<demotree> spoken;
  if (voices == demovoices::spoken && spoken == nullptr) spoken = std::make_unique<demotree>(builddemotree(1, voices));
  const demotree &demo = voices == demovoices::spoken ? *spoken : tones;
  // Points at a static tree, so tree() does not depend on a copy held here.
  from = &demo;
  for (const char *drive : {"C:\\", "D:\\"}) {
    char root[1024];
    if (!plat::hostpath(drive, root, sizeof root)) continue;
    for (const demofile &f : demo.files) {
      const size_t slash = f.path.find('/');
      if (slash == std::string::npos) continue;
      const std::string folder = f.path.substr(0, slash);
      if (folder != "REQUIRED" && folder != "DITTIES" && folder != "PBP" && folder != "RINKSPCH") continue;
      const std::filesystem::path path = std::filesystem::path(root) / folder / f.path.substr(slash + 1);
      // If both drives name one folder, the second pass stops here too, and no path is recorded
      // twice.
      if (std::filesystem::exists(path)) continue;  // the harness's own
      std::filesystem::create_directories(path.parent_path());
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char *>(f.bytes.data()), std::streamsize(f.bytes.size()));
      written.push_back(path);
    }
  }
}

demosoundinstall::~demosoundinstall() {
  std::error_code ignored;
  // The error code form keeps a failed removal from throwing out of the destructor; folders made
  // above are left in place.
  for (const std::filesystem::path &p : written) std::filesystem::remove(p, ignored);
}
