// Fuzz target: the demo installation tool's marker.  The input is the whole
// marker file.  Whatever it holds, a marker that is accepted names only plain
// paths inside the tree, and writing it out again gives a text that reads
// back to the same marker.
#include <string>

#include "demowrite.h"
#include "fuzzmain.h"

std::vector<fuzzbytes> fuzzseeds() {
  const demomarker marker{demotoolversion, 7, {"DB/ZEP99000.DBF", "DB/ZEP99001.DBF", "GUI/BG.VIV"}};
  const std::string text = markertext(marker);
  return {fuzzbytes(text.begin(), text.end())};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 16)) return 0;
  const std::string text(reinterpret_cast<const char *>(data), size);
  demomarker marker;
  if (!parsemarker(text, marker)) return 0;
  for (const std::string &f : marker.files) {
    fuzzcheck(!f.empty() && f[0] != '/' && f.back() != '/');
    fuzzcheck(f.find("//") == std::string::npos && f.find('\n') == std::string::npos);
    fuzzcheck(f != ".." && f.compare(0, 3, "../") != 0 && f.find("/../") == std::string::npos &&
              (f.size() < 3 || f.compare(f.size() - 3, 3, "/..") != 0));
  }
  demomarker again;
  fuzzcheck(parsemarker(markertext(marker), again));
  fuzzcheck(again.version == marker.version && again.seed == marker.seed && again.files == marker.files);
  return 0;
}
