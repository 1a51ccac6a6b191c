// The commentary's speech banks and its start and end.
#include "events/speechbank.h"

#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "data/config.h"
#include "data/crand.h"
#include "engine/actors.h"
#include "engine/gamedata.h"
#include "engine/gamemem.h"
#include "events/gsndlib.h"
#include "events/pbp.h"
#include "events/pbprules.h"
#include "events/pbpzones.h"
#include "events/rinkspeech.h"
#include "frontend/grdraw.h"
#include "frontend/grpanel.h"
#include "mem.h"
#include "present/detail.h"
#include "present/overlay.h"
#include "timer.h"

namespace {
// Builds the bank table for one match and answers which bank speaks a given name or team.
// rinkspeechinit prepares the rules and calls rinkspeechbanks, which loads the files of the
// language's layout, starts the sequencer and has speechbankbuild fill the table from the key
// index and register the samples. The lookups turn game ids into entry numbers, and bankof turns
// those into bank handles, with -1 for none. They share speechbanks, and many of them answer only
// once rinkspeech.started is set. rinkspeechclose undoes the set-up, stopping the sequencer before
// its memory is freed.
speechbankstate startbanks() {
  speechbankstate s{};
  s.team.fill(-1);
  s.team9.fill(-1);
  s.team10.fill(-1);
  s.announcerteam.fill(-1);
  s.featuredid.fill(-1);
  s.featuredvalue.fill(-1);
  s.featuredteamid.fill(-1);
  return s;
}
}  // namespace

speechbankstate speechbanks = startbanks();

// The entry groups follow one another without gaps. The 339 English phrases come after the two
// teams in entries 2 to 340, the roster names take 341 to 380, and the last group, kind 11, ends
// at 492, one below the 493 defined. German has -1 for the groups it lacks.
const speechlayout speechenglish = {36, 21, 149, 147, 339, 493, 341, 381, 403, 409, 449, 451, 453};
const speechlayout speechgerman = {37, 23, 150, 148, 226, 310, 228, -1, -1, 268, 308, -1, -1};

const speechlayout &speechlayoutfor(int32_t language) {
  return language == lang_german ? speechgerman : speechenglish;
}

void speechbankreset() {
  speechbanks = startbanks();
  speechdebugpanel = -1;
}

// ---- the key index -------------------------------------------------------------------------

int32_t speechkeycount(std::span<const uint8_t> index) {
  if (index.size() < 4) return -1;
  const uint32_t n = get32le(index.data());
  // Dividing the space instead of multiplying the count keeps a huge count from overflowing the
  // comparison.
  if (n > (index.size() - 4) / speechkeyrecord) return -1;
  return int32_t(n);
}

namespace {

int32_t keyat(std::span<const uint8_t> index, int32_t record) {
  return int32_t(get32le(index.data() + 4 + size_t(record) * speechkeyrecord));
}

}  // namespace

speechkeyhit speechkeyfind(std::span<const uint8_t> index, int32_t kind, int32_t value) {
  speechkeyhit hit;
  const int32_t n = speechkeycount(index);
  if (n <= 0) return hit;
  // A negative value, such as that of a free featured slot, is looked up as 255.
  if (value < 0) value = 255;
  // The records must be in ascending key order, by kind and then value, or the search below misses
  // them.
  const int32_t want = kind * speechkeykind + value;
  // A binary search for the first record whose key is not below the wanted
  // one.
  int32_t lo = 0, hi = n;
  // With keys 10, 20, 30, 40 and 30 wanted, mid 2 sets hi to 2, then mid 1 sets lo to 2, which is
  // the hit. Among equal keys the first is found, and lo ends at n when all keys are lower.
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (keyat(index, mid) < want)
      lo = mid + 1;
    else
      hi = mid;
  }
  const int32_t found = lo < n && keyat(index, lo) == want ? lo : -1;
  if (found < 0) return hit;
  // A record begins with four little-endian words: key, sample size, sample offset in this index,
  // and position in the stream file.
  const uint8_t *rec = index.data() + 4 + size_t(found) * speechkeyrecord;
  const uint32_t size = get32le(rec + 4);
  const uint32_t offset = get32le(rec + 8);
  // A record without a sample, or one whose sample lies outside the file,
  // counts as absent.
  if (size == 0 || offset > index.size() || size > index.size() - offset) return hit;
  // Points into the caller's index block and is valid only while that stays loaded.
  hit.data = index.data() + offset;
  hit.size = int32_t(size);
  hit.position = int32_t(get32le(rec + 12));
  return hit;
}

int32_t speechbankfits(const uint8_t *sample, int32_t size) {
  if (sample == nullptr || size < spchbankheadersize) return 0;
  const int64_t attributes = sample[2] & 15;
  if (attributes > spchmaxattributes) return 0;
  const int64_t entries = sample[3];
  const bool oneshot = (sample[2] >> 4) != 0;
  const int64_t subbanks = get16le(sample + 6);
  int64_t bits = 0;
  if (oneshot)
    bits = 1 + (entries + 7) / 8;
  else if (subbanks != 0xFFFF)
    bits = (subbanks * entries + 7) / 8;
  // Ten one-shot entries with 2 attributes need 40 bytes for the entries and 1 + 2 for the bits,
  // so 43 beyond the header.
  return spchbankheadersize + entries * (2 + attributes) + bits <= size ? 1 : 0;
}

// ---- rosters and featured lists -------------------------------------------------------------

int32_t speechrosternameid(int32_t side, int32_t slot) {
  const uint32_t word = gdget32(teamblock(side) + team_rosters + rosterentrysize * slot);
  // The name id sits in bits 12 to 23: a word of 0x00321456 gives 0x321, which is 801.
  return int32_t((word >> 12) & 0xFFF);
}

namespace {

int32_t teamidof(int32_t side) { return gdget8(side == 0 ? gd_homeid : gd_awayid); }

bool onroster(int32_t nameid) {
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++)
      if (speechrosternameid(side, slot) == nameid) return true;
  return false;
}

}  // namespace

// The lists have to be filled before speechbankbuild. filltable reads the values once, while
// speechplayersample reads the ids at each call, so a later change would pair a new id with an
// older bank. A name on either roster is refused because it has a roster entry already, and an id
// already listed keeps its first value.
void speechfeatureplayer(int32_t id, int32_t value) {
  speechbankstate &s = speechbanks;
  if (id < 0 || onroster(value)) return;
  for (int32_t i = 0; i < featuredplayers; i++)
    if (s.featuredid[size_t(i)] == id) return;
  int32_t slot = -1;
  for (int32_t i = 0; i < featuredplayers && slot < 0; i++)
    if (s.featuredid[size_t(i)] < 0) slot = i;
  // With no slot free, a random one is overwritten. The unsigned cast keeps the remainder from
  // going negative.
  if (slot < 0) slot = int32_t(uint32_t(crand()) % featuredplayers);
  s.featuredid[size_t(slot)] = id;
  s.featuredvalue[size_t(slot)] = value;
}

void speechfeatureteam(int32_t team) {
  speechbankstate &s = speechbanks;
  if (team < 0 || team == teamidof(0) || team == teamidof(1)) return;
  for (int32_t i = 0; i < featuredteams; i++)
    if (s.featuredteamid[size_t(i)] == team) return;
  int32_t slot = -1;
  for (int32_t i = 0; i < featuredteams && slot < 0; i++)
    if (s.featuredteamid[size_t(i)] < 0) slot = i;
  if (slot < 0) slot = int32_t(uint32_t(crand()) % featuredteams);
  s.featuredteamid[size_t(slot)] = team;
}

// ---- the table ------------------------------------------------------------------------------

namespace {

void *bankmemory(int32_t size, const char *name) { return reservegamemem(name, size, 0); }
void bankrelease(void *block) { purgememadr(block); }

int32_t namekind(int32_t nameid) { return nameid > 800 ? 3 : 1; }

// Fills entry i by key lookup.
void fillentry(std::span<const uint8_t> index, int32_t i, int32_t kind, int32_t value) {
  speechbankentry &e = speechbanks.table[i];
  // Cleared first, so a failed lookup leaves null data and speechbankbuild passes the entry over.
  e = speechbankentry{nullptr, -1, -1, 0};
  const speechkeyhit hit = speechkeyfind(index, kind, value);
  if (hit.size < 0) return;
  // A sample that is no speech bank within its own size gets no bank.
  if (speechbankfits(hit.data, hit.size) == 0) return;
  e.data = const_cast<uint8_t *>(hit.data);
  e.size = hit.size;
  e.position = hit.position;
}

void filltable(std::span<const uint8_t> index) {
  const speechlayout &l = *speechbanks.layout;
  fillentry(index, 0, 4, teamidof(0));
  fillentry(index, 1, 4, teamidof(1));
  for (int32_t p = 0; p < l.phrases; p++) fillentry(index, 2 + p, 2, p);
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++) {
      const int32_t id = speechrosternameid(side, slot);
      // Slot 3 is English entry 344 at home and 364 away; speechrosterentry has to arrive at the
      // same numbers.
      fillentry(index, l.rostername + 20 * side + slot, namekind(id), id);
    }
  // A layout number of -1 means the language has no such group, and filling from there would start
  // before the table.
  if (l.featured >= 0)
    for (int32_t k = 0; k < featuredplayers; k++) {
      const int32_t v = speechbanks.featuredvalue[size_t(k)];
      fillentry(index, l.featured + k, namekind(v), v);
    }
  if (l.featuredteam >= 0)
    for (int32_t k = 0; k < featuredteams; k++) fillentry(index, l.featuredteam + k, 4, speechbanks.featuredteamid[size_t(k)]);
  // The same side and slot order as the roster names, which lets a roster position serve as the
  // offset here and in kind 11.
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++) fillentry(index, l.kind8 + 20 * side + slot, 8, speechrosternameid(side, slot));
  fillentry(index, l.kind9, 9, teamidof(0));
  fillentry(index, l.kind9 + 1, 9, teamidof(1));
  if (l.kind10 >= 0) {
    fillentry(index, l.kind10, 10, teamidof(0));
    fillentry(index, l.kind10 + 1, 10, teamidof(1));
  }
  if (l.kind11 >= 0)
    for (int32_t side = 0; side < 2; side++)
      for (int32_t slot = 0; slot < 20; slot++) fillentry(index, l.kind11 + 20 * side + slot, 11, speechrosternameid(side, slot));
}


int32_t bankof(int32_t entry) {
  // A table that is not built and an entry past the end both give -1, so callers may pass on a
  // computed number unchecked.
  if (speechbanks.table == nullptr || entry < 0 || entry >= speechbanks.defined) return -1;
  return speechbanks.table[entry].bank;
}

}  // namespace

void speechbankfree() {
  speechbankstate &s = speechbanks;
  if (s.samples != nullptr) purgememadr(s.samples);
  if (s.rules != nullptr) purgememadr(s.rules);
  if (s.table != nullptr) purgememadr(s.table);
  s.samples = nullptr;
  s.rules = nullptr;
  s.table = nullptr;
  s.defined = 0;
  s.loaded = 0;
}

int32_t speechbankbuild(std::span<const uint8_t> index, const speechlayout &l) {
  speechbankstate &s = speechbanks;
  s.layout = &l;
  s.table = static_cast<speechbankentry *>(reservegamemem("Speech Bank", l.defined * int32_t(sizeof(speechbankentry)), 0));
  if (s.table == nullptr) return -1;
  s.defined = l.defined;
  s.loaded = 0;
  filltable(index);

  int64_t total = 0;
  for (int32_t i = 0; i < s.defined; i++)
    if (s.table[i].data != nullptr) total += s.table[i].size;
  // Rounds up to a multiple of 128: 1000 becomes 1024.
  total = (total + 127) & ~int64_t(127);
  if (total > 0 && total < INT32_MAX) s.samples = static_cast<uint8_t *>(reservegamemem("gmspeech", int32_t(total), 0));
  int64_t at = 0;
  for (int32_t i = 0; i < s.defined; i++) {
    speechbankentry &e = s.table[i];
    if (e.data == nullptr) continue;
    if (s.samples == nullptr) {
      // Without the sample block the data would point into an index the caller is about to purge,
      // so the entry is emptied. The build still returns 0, with no banks loaded.
      e.data = nullptr;
      continue;
    }
    // Copied because rinkspeechbanks purges the index block right after the build.
    std::memcpy(s.samples + at, e.data, size_t(e.size));
    e.data = s.samples + at;
    at += e.size;
    e.bank = gsndlib.SPCH_addbank(e.data);
    if (e.bank >= 0) s.loaded++;
  }
  char text[64];
  snprintf(text, sizeof text, "banks loaded=%d, banks defined=%d", s.loaded, s.defined);
  pbpdebugtext(text);
  return 0;
}

int32_t rinkspeechbanks() {
  speechbankstate &s = speechbanks;
  // The featured lists: the game-data block of this build carries no
  // league-leader or record tables, so they stay as they were filled.
  if (config.pbpseed == 0)
    config.pbpseed = getticks();
  else
    config.pbpseed++;
  // Saved so that the next start counts on from this seed.
  writeconfig(&config);

  s.layout = &speechlayoutfor(config.language);
  const speechlayout &l = *s.layout;
  makefilepath(s.streampath.data(), s.streampath.size(), l.streamrow);
  s.rules = loadgamefileq(l.rulerow, 0);
  void *indexblock = loadgamefileq(l.indexrow, 0);
  if (s.rules == nullptr || indexblock == nullptr) {
    pbpdebugtext("rinkspeechbanks - NO SPEECH FILES\n");
    if (indexblock != nullptr) purgememadr(indexblock);
    speechbankfree();
    return -1;
  }
  const int32_t indexsize = getmemsize(indexblock);
  // The block size bounds the reads in speechkeyfind; a negative one gives an empty span, in which
  // no key is found.
  const std::span<const uint8_t> index(static_cast<const uint8_t *>(indexblock), size_t(indexsize < 0 ? 0 : indexsize));

  // The sequencer is set up before speechbankbuild, which adds banks to it.
  gsndlib.SPCH_Init(rinkspeechplaycallback, config.pbpseed, gsndlib.SPCH_DataRate(22050, 16, 1));
  gsndlib.SPCH_InitBankMem(bankmemory, bankrelease, l.defined);
  gsndlib.SPCH_InitRuleCallbacks(speechcondition, speechsaid);
  gsndlib.SPCH_AddRules(s.rules);

  const int32_t built = speechbankbuild(index, l);
  purgememadr(indexblock);
  if (built != 0) {
    gsndlib.SPCH_Deinit();
    speechbankfree();
    return -1;
  }
  return 0;
}


// ---- the debug panel ------------------------------------------------------------------------

int32_t speechdebugpanel = -1;

void drawspeechdebug(int32_t, int32_t) {
  GRfillrect(0, 0, speechdebugwidth, speechdebugheight, speechdebugcolour);
  // Without the debug font loaded the panel shows its fill alone.
  GRFONT *font = debugfont();
  if (font == nullptr) return;
  GRsetfont(font);
  GRsetcolour(0xFFFFFFFFu);
  overlayprintf(1, speechdebugwidth / 2, 5, "%d", int(getticks()));
}

void speechdebugrefresh() {
  if (speechdeveloper != 0) GRsetpanelvalue(speechdebugpanel, 0);
}

// ---- commentary start and end ---------------------------------------------------------------

void rinkspeechinit() {
  rinkspeechclear();
  if (speechdeveloper != 0)
    speechdebugpanel = GRopenpanel(speechdebugx, speechdebugy, speechdebugwidth, speechdebugheight, drawspeechdebug,
                                   nullptr, nullptr, nullptr, 0);
  pbptimecallseconds = 1;
  pbptokeninit(pbpringwords);
  pbpsummarytimes();
  pbploadrules();
  // A failed load leaves started alone, so the lookups that test it keep answering -1 and
  // rinkspeechclose skips the sequencer.
  if (rinkspeechbanks() != 0) return;
  speechbankstate &s = speechbanks;
  s.team = {bankof(0), bankof(1)};
  s.team9 = {bankof(s.layout->kind9), bankof(s.layout->kind9 + 1)};
  s.team10 = {-1, -1};
  if (s.layout->kind10 >= 0) s.team10 = {bankof(s.layout->kind10), bankof(s.layout->kind10 + 1)};
  // The announcer's team values lie past the defined entries: none.
  s.announcerteam = {-1, -1};
  rinkspeech.started++;
  rinkspeech.on = 1;
  pbpzonelimits();
}

void rinkspeechclose() {
  // Tokens, panel and rules go before the started test, as rinkspeechinit sets them up even when
  // the banks then fail to load.
  pbptokenfree();
  // Released whenever one is open, also when the switch went off meanwhile.
  if (speechdebugpanel >= 0) {
    GRreleasepanel(speechdebugpanel);
    speechdebugpanel = -1;
  }
  pbpfreerules();
  if (rinkspeech.started == 0) return;
  // The sequencer was given pointers to the rules and samples, so it stops before speechbankfree
  // releases them.
  gsndlib.SPCH_Deinit();
  speechbankfree();
  speechbanks.team = {-1, -1};
  speechbanks.team9 = {-1, -1};
  speechbanks.team10 = {-1, -1};
  rinkspeech.started = 0;
  rinkspeech.on = 0;
  rinkspeechfreepending();
}

// ---- lookups --------------------------------------------------------------------------------

int32_t speechnamebyid(int32_t nameid) {
  if (rinkspeech.started == 0 || speechbanks.table == nullptr) return -1;
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++)
      if (speechrosternameid(side, slot) == nameid) return bankof(speechrosterentry(side, slot));
  return -1;
}

int32_t speechplayername(const actor *player) {
  if (player == nullptr || player->rosterslot >= 20) return -1;
  return speechnamebyid(speechrosternameid(sideof(player), player->rosterslot));
}

int32_t speechteamword(int32_t side) {
  if (rinkspeech.started == 0) return -1;
  return speechbanks.team[size_t(side & 1)];
}

int32_t speechplayersample(int32_t playerid, int32_t nameid) {
  const int32_t roster = speechnamebyid(nameid);
  if (roster >= 0 || rinkspeech.started == 0 || speechbanks.layout == nullptr || speechbanks.layout->featured < 0) return roster;
  // Free slots hold -1, so a negative playerid would match one without the sign test.
  for (int32_t k = 0; k < featuredplayers; k++)
    if (speechbanks.featuredid[size_t(k)] == playerid && playerid >= 0) return bankof(speechbanks.layout->featured + k);
  return -1;
}

int32_t speechteamsample(int32_t team) {
  // German has no featured teams, and its layout gives -1 here even for the two playing teams.
  if (rinkspeech.started == 0 || speechbanks.layout == nullptr || speechbanks.layout == &speechgerman) return -1;
  if (team == teamidof(0)) return speechbanks.team[0];
  if (team == teamidof(1)) return speechbanks.team[1];
  for (int32_t k = 0; k < featuredteams; k++)
    if (speechbanks.featuredteamid[size_t(k)] == team && team >= 0) return bankof(speechbanks.layout->featuredteam + k);
  return -1;
}

int32_t speechrosterentry(int32_t team, int32_t slot) {
  // Before a layout is chosen the English phrase count stands in. Team 1, slot 4 is then 339 + 2 +
  // 20 + 4 = 365.
  const int32_t phrases = speechbanks.layout != nullptr ? speechbanks.layout->phrases : speechenglish.phrases;
  return phrases + 2 + 20 * team + slot;
}

int32_t speechslotname(int32_t team, int32_t slot) {
  // speechrosterentry does not check its arguments: team 0, slot 25 would name slot 5 of team 1.
  if (rinkspeech.started == 0 || speechbanks.table == nullptr || (team != 0 && team != 1) || slot < 0 || slot >= 20)
    return -1;
  return bankof(speechrosterentry(team, slot));
}

int32_t speechrosterposition(int32_t bank) {
  if (speechbanks.table == nullptr || bank < 0) return -1;
  for (int32_t k = 0; k < 40; k++)
    if (bankof(speechrosterentry(k / 20, k % 20)) == bank) return k;
  return -1;
}

int32_t speechkind8(int32_t nameid) {
  if (rinkspeech.started == 0 || speechbanks.table == nullptr) return -1;
  for (int32_t side = 0; side < 2; side++)
    for (int32_t slot = 0; slot < 20; slot++)
      if (speechrosternameid(side, slot) == nameid) return speechkind8slot(side, slot);
  return -1;
}

int32_t speechkind8slot(int32_t team, int32_t slot) {
  if (rinkspeech.started == 0 || speechbanks.layout == nullptr || slot < 0 || slot >= 20) return -1;
  return bankof(speechbanks.layout->kind8 + 20 * (team & 1) + slot);
}

int32_t speechkind11(int32_t bank) {
  if (rinkspeech.started == 0 || speechbanks.layout == nullptr || speechbanks.layout->kind11 < 0) return -1;
  const int32_t k = speechrosterposition(bank);
  // The kind 11 group follows roster order, so position 27 is English entry 453 + 27 = 480.
  return k < 0 ? -1 : bankof(speechbanks.layout->kind11 + k);
}

int32_t pbpplayernumber(int32_t) { return -1; }
int32_t pbpnumber(int32_t) { return -1; }

// The reverse of bankof: rinkspeechplaycallback uses it to find the stream position of the bank it
// is told to play. Negative handles are refused, since entries whose bank was not added could
// match.
int32_t speechentryofbank(int32_t bank) {
  if (speechbanks.table == nullptr || bank < 0) return -1;
  for (int32_t i = 0; i < speechbanks.defined; i++)
    if (speechbanks.table[i].bank == bank) return i;
  return -1;
}
