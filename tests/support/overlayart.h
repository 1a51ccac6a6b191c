// Writers of the match overlays' art for tests and the demo data: the panel
// fonts (small, big and the two score-digit fonts), the overlay shapes with
// their named pictures, a team's logo file ("LGBG", "LGSM", the stripe rows
// "STP1" and "STP2", "!pal") and its picture frame, and the in-game text
// file with neutral strings that carry the conversions the panels expect.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fshwriter.h"

// The fonts: 0 small, 1 big, 2 digits 0-4, 3 digits 5-9 (the digit fonts
// also hold the other digits, so any text prints); 1-bit glyphs, or 4-bit
// ones (the hardware fonts of the 3D path take only those).
std::vector<uint8_t> buildoverlayfont(int32_t which, int32_t bits = 1);
// The overlay shapes: "ZQSM", "ZQB1", "ZQB2", "ADZQ", "AD99", "RPLA", "PLUS",
// "MNUS", "SLD1"-"SLD3", "BAL1", "BAL2", "STP1", "!pal".
std::vector<uint8_t> buildoverlayshapes();
// A team's logo file: 8-bit pictures over the palette "!pal", whose stripe
// rows hold runs of the team's two colours.
std::vector<uint8_t> buildoverlaylogo(int32_t team);
// A picture frame ("Pfram_%02d.fsh") and a goalie photo ("%04d.fsh").
std::vector<uint8_t> buildoverlayframe(int32_t team);
// Game file 129: the match pointer "crsr" and the target "targ".
std::vector<uint8_t> buildoverlaypointer();
// Game file 134 (3D path): the maker logos "ZQLG", "ZQL2".
std::vector<uint8_t> buildoverlaymakers();
std::vector<uint8_t> buildoverlayphoto(int32_t number);
// The in-game text strings by number (0..899): neutral words, with "%s" in
// texts 127 (two), 133, 142 and 563 (one).
std::vector<std::string> overlaytexts();
// The team colours of the logos' second stripe row, as ARGB.
uint32_t overlayteamcolour(int32_t team);

// An 8-bit shape of one index with a one-pixel frame of another.
fshshape overlayframedshape(const std::string &tag, uint16_t w, uint16_t h, uint8_t fill, uint8_t edge);

// A stripe row of runs (index, width) one pixel high.
fshshape overlaystripeshape(const std::string &tag, const std::vector<std::pair<uint8_t, int32_t>> &runs);
