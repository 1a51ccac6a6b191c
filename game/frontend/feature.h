// The feature screen (the last screen on the way out: what the full edition
// adds, shown until a key or a minute has passed) and the first-run dialog
// (the skill level asked once and kept in the match settings).
#pragma once

#include <array>
#include <cstdint>

#include "frontend/menu.h"

constexpr int32_t featurelines = 16;
// The feature lines in English and in German (every language but English).
extern const std::array<const char *, featurelines> featuretextenglish;
extern const std::array<const char *, featurelines> featuretextgerman;

void demofeaturescreen(menuword *args);
void featurewait(menuword *args);
// The feature screen's deadline, fixed on its first wait of the program run
// (featuredeadlineset 0 until then).
extern int32_t featuredeadline;
extern int32_t featuredeadlineset;

// The first-run question and its four answers (front-end texts).
constexpr int32_t firstrunquestion = 1921;
constexpr int32_t firstrunanswers = 1206;
void firstrundialog();
// An answer's handler: stores the skill level and the answered flag in the
// settings and writes them to the common file.
int32_t firstrunanswer(FEcontrol *control, int32_t event);
