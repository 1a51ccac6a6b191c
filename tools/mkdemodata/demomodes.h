// The demo installation's mode screen: the eight mode buttons in each
// language, the corner logo's ten frames and the modes' preview movies.
#pragma once

#include <cstdint>
#include <vector>

#include "demotree.h"
#include "vivwriter.h"

// "MODEBENG.FSH", "MODEBSWE.FSH", "MODEBGER.FSH", "MODEBFIN.FSH",
// "MODEBFRE.FSH" (eight buttons each) and "MODE_ZQ.FSH" (ten frames), for
// the archive of the front end's smaller pictures.
std::vector<vivfile> demomodepictures();
// "VIDEO/MODE_EX.MAD" ... "VIDEO/MODE_RM.MAD".
void adddemomodepreviews(demotree &tree);
// A preview movie by mode (0-7).
std::vector<uint8_t> demomodepreview(int32_t mode);
