#include "demosoundinstall.h"

#include <fstream>
#include <string>
#include <system_error>

#include "demotree.h"
#include "plat/files.h"

demosoundinstall::demosoundinstall() {
  static const demotree demo = builddemotree(1, demovoices::tones);
  for (const char *drive : {"C:\\", "D:\\"}) {
    char root[1024];
    if (!plat::hostpath(drive, root, sizeof root)) continue;
    for (const demofile &f : demo.files) {
      const size_t slash = f.path.find('/');
      if (slash == std::string::npos) continue;
      const std::string folder = f.path.substr(0, slash);
      if (folder != "REQUIRED" && folder != "DITTIES" && folder != "PBP" && folder != "RINKSPCH") continue;
      const std::filesystem::path path = std::filesystem::path(root) / folder / f.path.substr(slash + 1);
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
  for (const std::filesystem::path &p : written) std::filesystem::remove(p, ignored);
}
