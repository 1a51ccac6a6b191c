// The demo installation's commentary and organ: the speech key index
// (ZEP98E.IDX), the commentary stream file of clips (AUDPBPE.BIG), the
// sequencer's rules (EVENTE.DAT), and the organ's tune index and archive
// (DITTIES.IDX, DITTIES.VIV) and the rink announcer's speech bank file
// (AUDRSPKE.BIG), all sounds of our own.
#pragma once

#include "demotree.h"

void adddemocommentary(demotree &tree);
