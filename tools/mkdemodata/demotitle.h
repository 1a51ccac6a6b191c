// The demo installation's title sequence: the licence, company logo and
// title pictures of the look's archive (one 640 x 480 picture each) and the
// two jingles of the front-end audio folder.
#pragma once

#include <cstdint>
#include <vector>

#include "demotree.h"
#include "vivwriter.h"

// "LICENSE.FSH", "ZQDODUDI.FSH" and "TITLE.FSH", for the look's archive.
std::vector<vivfile> demotitlepictures();
// "FEAUDIO/ZQLOGO.ASF" and "FEAUDIO/ZQDODUDI.ASF".
void adddemojingles(demotree &tree);
// A jingle's stream file (0 the logo's, 1 the title's).
std::vector<uint8_t> demojingle(int32_t jingle);
