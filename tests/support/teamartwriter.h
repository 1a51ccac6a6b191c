// Writers of the team art that the exhibition, controller set-up and matchup
// screens load, for tests: the team name pictures "00%02d.FSH" (archive
// "TEAMNAME.VIV"), the packed logos "LOGO%02d.QFS" (archive "TEAMLOGO.VIV",
// ids 8 and 26 only), the team bars "TBAR%02d.FSH" (archive "OVERLAYS.VIV")
// and the still pictures "STIL_%02d.FSH", "STIL_ZQ.FSH", "STIL_INT.FSH"
// (archive "VFLUFF.VIV").  Every picture is small and marked: its first
// pixel holds the team id (or venue) and the shape's index, so a test can
// tell which one was drawn where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vivwriter.h"

// The teams that have logos.
std::vector<int> logoteams();

// The first pixel of a marked picture: 0xFF000000 | kind << 16 | id << 8 | index
// for 32-bit shapes (a logo's mark is its pixel (1, 1), inside the clear
// frame), id << 8 | kind for the 16-bit ones; kind 1 name picture, 2 logo,
// 3 team bar, 4 still picture.
uint32_t artmark(int kind, int id, int index);

// A name picture: one 16-bit shape, width x height.
std::vector<uint8_t> buildteamname(int team, uint16_t width = 48, uint16_t height = 12);
// A logo, unpacked: one 32-bit shape, width x height, its one-pixel frame
// transparent (0) and the rest opaque.
std::vector<uint8_t> buildteamlogo(int team, uint16_t width = 40, uint16_t height = 30);
// The same packed, as "LOGO%02d.QFS" holds it.
std::vector<uint8_t> buildpackedlogo(int team, uint16_t width = 40, uint16_t height = 30);
// A team bar: five 32-bit shapes (0 to 4), width x height each, half opaque.
std::vector<uint8_t> buildteambar(int team, uint16_t width = 16, uint16_t height = 8);
// A still picture: one 16-bit shape; id is the venue, 100 for "ZQ", 101 for "INT".
std::vector<uint8_t> buildstill(int id, uint16_t width = 64, uint16_t height = 48);

// The archives' entries.  Name pictures and bars for the teams given (all 51
// when empty); logos for ids 8 and 26; stills for the venues given and the
// two named stills.
std::vector<vivfile> teamnameentries(const std::vector<int> &teams = {});
std::vector<vivfile> teamlogoentries();
std::vector<vivfile> teambarentries(const std::vector<int> &teams = {});
std::vector<vivfile> stillentries(const std::vector<int> &venues = {});
// REQUIRED.VIV's entry of the matchup screen's font (COM12BI.FFN: printable
// ASCII in solid 8 x 10 cells).
std::vector<vivfile> screenfontentries();
