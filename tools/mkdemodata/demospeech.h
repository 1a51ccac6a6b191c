// The demo installation's front-end speech: the English front-end speech
// archive with a phrase of our own (a short tone) for every name the pre-game
// introduction may ask for.
#pragma once

#include "demotree.h"

void adddemospeech(demotree &tree);
