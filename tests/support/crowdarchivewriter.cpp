// Crowd archive fixtures.
#include "crowdarchivewriter.h"

#include "vivwriter.h"

namespace {

// A length that is already a multiple of 16 stays as it is; 17 bytes become 32.
void padto16(std::vector<uint8_t> &bytes) {
  while (bytes.size() % 16 != 0) bytes.push_back(0);
}

}  // namespace

// The header length is rounded up too, say from 50 to 64, so that the first entry starts aligned.
std::vector<uint8_t> crowdarchivewriter::build() const {
  std::vector<vivfile> files;
  if (withcrowd) files.push_back({"pccrowdd", crowd.build()});
  if (withbank) files.push_back({"pcccore.bnk", bank.build()});
  if (files.empty()) files.push_back({"readme", {0, 0, 0, 0}});
  for (vivfile &f : files) padto16(f.data);
  vivoptions options;
  options.headerlength = (vivheaderlength(files, 2) + 15) / 16 * 16;
  return buildviv(files, options);
}
