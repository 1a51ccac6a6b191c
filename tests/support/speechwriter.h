// Speech fixtures: phrase patches (.PAT files of one tone each), the
// front-end speech archive FESPCH?.VIV holding them, the names the pre-game
// introduction may ask of it, and the period horn's bank PERIODHO.BNK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bankwriter.h"

// A phrase patch: a 16-bit mono tone of frames frames at 22,050 Hz whose
// period is period frames (a plain ramp when period is 0).
patchwriter phrasepatch(int32_t frames, int32_t period = 0);
// The patch as a stand-alone .PAT file.
std::vector<uint8_t> phrasefile(int32_t frames, int32_t period = 0);

// The front-end speech archive: each name a phrase file, the tones' periods
// stepping from 40 frames.
std::vector<uint8_t> fespeecharchive(const std::vector<std::string> &names, int32_t frames = 2000);
// Every phrase name the pre-game introduction of that sentence, team, first
// and second team may ask for (each variant of the team's intro file).
std::vector<std::string> introphrasenames(int32_t sentence, int32_t team, int32_t first, int32_t second);
// Every phrase name any pre-game introduction may ask for: each team's
// intro files, the sentence stems and each team's
// two team names.
std::vector<std::string> allintrophrasenames();

// The period horn: a bank of one low tone of frames frames.
bankwriter periodhornbank(int32_t frames = 4000);
