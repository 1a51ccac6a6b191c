// The demo's commentary: every rule speaks one phrase of its own, a short
// tone clip of its own pitch in the stream file; the team names are one
// shared clip.  The rink announcer's speech bank file holds a tone patch for
// each of its sample entries.
#include "democommentary.h"

#include <cstdio>
#include <string>

#include "demoditties.h"
#include "speechwriter.h"
#include "spchwriter.h"
#include "speechidxwriter.h"
#include "vivwriter.h"

namespace {

// Events the demo's commentator speaks, and their phrases.
struct demorule {
  uint16_t event;
  int32_t phrase;
  int8_t chance;
};
const demorule rules[] = {
    // Play: passes, shots, rushes, possession, faceoffs, the score, the announcer.
    {0, 0, 40}, {1, 1, 60}, {2, 2, 40}, {3, 3, 40}, {20, 5, 80}, {21, 6, 100}, {145, 8, 100}, {0xE001, 9, 100},
    // The goal and its signal.
    {4, 4, 60}, {132, 7, 80}, {131, 10, 100},
    // The whistles: a penalty, a stoppage, an offside or icing call, a
    // line-rule whistle, a period's end; and the game's end.
    {7, 11, 100}, {27, 12, 100}, {28, 13, 100}, {136, 14, 100}, {36, 15, 100}, {26, 16, 100},
};
constexpr int32_t phrasecount = 17;
constexpr int32_t teamcount = 51;

// The announcer's sample entries past the commentary's defined ones: the two
// team values, the players' numbers and the numbers he calls.
constexpr int32_t announcerfirst = 493, announcerentries = 40;
constexpr int32_t announcerframes = 2205;  // a tenth of a second each

void padto16(std::vector<uint8_t> &bytes) {
  while (bytes.size() % 16 != 0) bytes.push_back(0);
}

// The speech bank file: a "BIGF" archive of one patch an entry, each a tone
// of its own period, each on a 16-byte boundary as a loaded patch needs.
std::vector<uint8_t> announcerbankfile() {
  std::vector<vivfile> files;
  for (int32_t e = 0; e < announcerentries; e++) {
    char name[16];
    snprintf(name, sizeof name, "R%03d.PAT", announcerfirst + e);
    files.push_back({name, phrasefile(announcerframes, 30 + 2 * e)});
    padto16(files.back().data);
  }
  vivoptions options;
  options.headerlength = (vivheaderlength(files, 2) + 15) / 16 * 16;
  return buildviv(files, options);
}

}  // namespace

void adddemocommentary(demotree &tree) {
  const pbpclipfile clips = pbpclips(phrasecount + 1, 6615);
  speechidxwriter index;
  for (int32_t p = 0; p < phrasecount; p++) index.add(2, p, clips.positions[size_t(p)], int16_t(2000 + p));
  for (int32_t t = 0; t < teamcount; t++) index.add(4, t, clips.positions[phrasecount], int16_t(4000 + t));
  spchrulewriter events;
  for (const demorule &r : rules) {
    spchruledesc d;
    d.code = r.event;
    d.chance = r.chance;
    d.priority = r.event == 21 || r.event == 0xE001 || r.event == 131 ? 5 : 1;
    d.life = 600;
    spchsentencedesc s;
    spchphrasedesc p;
    p.bankid = int16_t(2000 + r.phrase);
    s.phrases = {p};
    d.sentences = {s};
    events.rules.push_back(d);
  }
  const dittiesfiles ditties = demoditties();
  tree.files.push_back({"REQUIRED/ZEP98E.IDX", index.build()});
  tree.files.push_back({"REQUIRED/EVENTE.DAT", events.build()});
  tree.files.push_back({"PBP/AUDPBPE.BIG", clips.bytes});
  tree.files.push_back({"REQUIRED/DITTIES.IDX", ditties.idx});
  tree.files.push_back({"DITTIES/DITTIES.VIV", ditties.viv});
  tree.files.push_back({"RINKSPCH/AUDRSPKE.BIG", announcerbankfile()});
}
