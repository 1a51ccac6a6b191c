// The title sequence the program starts with: the licence picture, the
// company logo with its jingle and the title picture with the second jingle,
// each cross-faded in and held; nothing skips it.
#pragma once

#include <cstdint>

// The pictures (shape 0 of each file of the look's archive), the jingles
// (game files) and the fade and the waits (milliseconds, seconds).
constexpr char titlelicencefile[] = "LICENSE.FSH";
constexpr char titlelogofile[] = "ZQDODUDI.FSH";
constexpr char titlepicturefile[] = "TITLE.FSH";
constexpr int32_t titlelogojingle = 32, titlejingle = 31;
constexpr int32_t titlefontfile = 1;
constexpr int32_t titlefade = 700;
constexpr int32_t titlelicencewait = 3, titlelogowait = 5, titlepicturewait = 4;
constexpr int32_t titlewidth = 640, titleheight = 480;

// Called at the end of each of the three waits (tests hash the frame there);
// null for none.
extern void (*titlewaitended)(int32_t picture);


void titlesequence();
