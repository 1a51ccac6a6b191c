// The demo's commentary: every rule speaks one phrase of its own, a short
// tone clip of its own pitch in the stream file; the team names are one
// shared clip.
#include "democommentary.h"

#include "spchwriter.h"
#include "speechidxwriter.h"

namespace {

// Events the demo's commentator speaks, and their phrases.
struct demorule {
  uint16_t event;
  int32_t phrase;
  int8_t chance;
};
const demorule rules[] = {
    {0, 0, 40},  {1, 1, 60},   {2, 2, 40},   {3, 3, 40},    {4, 4, 60},
    {20, 5, 80}, {21, 6, 100}, {132, 7, 80}, {145, 8, 100}, {0xE001, 9, 100},
};
constexpr int32_t phrasecount = 10;
constexpr int32_t teamcount = 51;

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
    d.priority = r.event == 21 || r.event == 0xE001 ? 5 : 1;
    d.life = 600;
    spchsentencedesc s;
    spchphrasedesc p;
    p.bankid = int16_t(2000 + r.phrase);
    s.phrases = {p};
    d.sentences = {s};
    events.rules.push_back(d);
  }
  const dittiesfiles ditties = dittiesfixture(22050);
  tree.files.push_back({"REQUIRED/ZEP98E.IDX", index.build()});
  tree.files.push_back({"REQUIRED/EVENTE.DAT", events.build()});
  tree.files.push_back({"PBP/AUDPBPE.BIG", clips.bytes});
  tree.files.push_back({"REQUIRED/DITTIES.IDX", ditties.idx});
  tree.files.push_back({"DITTIES/DITTIES.VIV", ditties.viv});
}
