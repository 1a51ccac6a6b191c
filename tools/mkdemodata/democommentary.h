// The demo installation's commentary and organ: the speech key index
// (ZEP98E.IDX), the commentary stream file of clips (AUDPBPE.BIG), the
// sequencer's rules (EVENTE.DAT), and the organ's tune index and archive
// (DITTIES.IDX, DITTIES.VIV) and the rink announcer's speech bank file
// (AUDRSPKE.BIG).  The commentator's phrases, the clubs' names and the
// players' surnames are lines of our own, spoken (see demovoice.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demotree.h"
#include "demovoice.h"

// The sequencer's bank ids: a phrase's is 2000 + its number; every name
// sample shares one id, and every club sample another, so that a rule's
// phrase can say the sample its event names.
constexpr int16_t demophrasebank = 2000, demonamebank = 1000, demoteambank = 1001;
// The commentator's phrases (kind 2 values 0 ..).
constexpr int32_t demophrases = 38;
// The key index's kinds of a name sample besides the name's own (1, or 3
// above 800), and of a club sample.
constexpr int32_t demonamekinds[] = {8, 11};
constexpr int32_t demoteamkinds[] = {4, 9, 10};
// The announcer's sample entries: from 493, 40 of them.
constexpr int32_t demoannouncerfirst = 493, demoannouncerentries = 40;

// The clips of the commentary's lines, added to a book to be spoken.
struct democommentaryclips {
  std::vector<int32_t> phrases;                    // by phrase
  std::vector<std::vector<int32_t>> teams;         // by club, by demoteamkinds
  std::vector<std::pair<uint32_t, int32_t>> names;  // name code, clip
  std::vector<std::pair<std::string, int32_t>> announcer;  // bank entry's file name, clip
};
democommentaryclips democommentarylines(demovoicebook &book, uint32_t seed);

// The words of a number from 0 to 100 ("twenty-one").
std::string numberwords(int32_t n);

// Writes the files once the book is spoken; a spoken book's clips are
// decoded back from the files and checked for voice.
void adddemocommentary(demotree &tree, const demovoicebook &book, const democommentaryclips &clips);
