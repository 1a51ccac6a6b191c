// The demo installation's front-end speech: the English front-end speech
// archive with a spoken phrase of our own for every name the pre-game
// introduction may ask for (the venue's welcome, the kind of game, the two
// clubs).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "demotree.h"
#include "demovoice.h"

// The line of a phrase name ("TIT08" + variant, "TICUP3", "TAT26" ...).
std::string demointroline(const std::string &name);

// Each phrase name with the clip of its line, added to a book to be spoken.
struct demospeechclips {
  std::vector<std::pair<std::string, int32_t>> phrases;
};
demospeechclips demospeechlines(demovoicebook &book);

// Writes the archive once the book is spoken; a spoken book's phrases are
// decoded back from it and checked for voice.
void adddemospeech(demotree &tree, const demovoicebook &book, const demospeechclips &clips);
