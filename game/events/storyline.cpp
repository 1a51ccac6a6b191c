// The storylines of the commentary: the condition state buffer, its
// evaluation and the random choice of a true condition.
#include "events/storyline.h"

#include <cstring>

#include "data/crand.h"
#include "events/pbp.h"
#include "events/rinkspeech.h"
#include "events/statline.h"
#include "events/storycond.h"
#include "engine/presflow.h"
#include "mem.h"
#include "pending.h"

const storyareainfo storyareas[storyareacount] = {
    {0, 52, 19, 4, 5},      // goalie match: both teams' two goalies
    {20, 71, 26, 36, 7},    // skater match: 18 skaters a team
    {272, 97, 17, 1, 5},    // the match
    {277, 114, 30, 4, 8},   // goalie record
    {309, 179, 57, 36, 15}, // skater record
    {849, 144, 35, 2, 9},   // team
    {867, 236, 7, 3, 2},    // game summary: the last meeting, each side's latest game
    {873, 243, 5, 6, 2},    // form: six team form records
    {885, 248, 8, 2, 2},    // team roster
};

namespace {

// The events of the goalie match conditions 52..70 and the skater match
// conditions 71..96, in condition order.
constexpr int32_t matchevents[45] = {
    0x359, -1,    0x353, 0x347, 0x33f, 0x340, 0x341, 0x342, 0x343, 0x348, 0x345, 0x335, 0x34e, 0x33e, 0x337,
    0x339, 0x34c, 0x336, 0x350, 0x355, 0x33b, 0x33a, 0x358, 0x357, 0x352, 0x35a, 0x33d, 0x33c, 0x334,
    0x333, 0x35b, 0x34b, 0x34f, 0x356, 0x332, 0x351, 0x33e, 0x337, 0x349, 0x354, 0x34d, 0x34a, 0x34e,
    0x344, 0x338};

uint8_t *statis = nullptr;
int32_t featuredmode = fm_player;
int32_t featuredsubject = -1;
int32_t subjectlist[10] = {41, 41, 41, 41, 41, 41, 41, 41, 41, 41};
// The condition last shown on a stat line, for storylineused.
int32_t shownarea = -1, shownsubject = -1, showncondition = -1;
// The match-wide facts told (summary lines, team comparisons, player
// statistic lines, matchup history) and each side's two fact flags (its
// last game's matchup history, its result fact).
enum : int32_t { mf_summary, mf_comparisons, mf_playerlines, mf_matchup, mf_count };
bool factdone[mf_count] = {};
bool sidefact[2][2] = {};

// The byte and shift of a condition's two bits; false outside the areas.
bool locate(int32_t area, int32_t subject, int32_t condition, int32_t *byte, int32_t *shift) {
  if (area < 0 || area >= storyareacount) return false;
  const storyareainfo &a = storyareas[area];
  int32_t k = condition - a.first;
  if (subject < 0 || subject >= a.subjects || k < 0 || k >= a.count) return false;
  *byte = a.offset + subject * a.bytes + k / 4;
  *shift = 6 - 2 * (k % 4);
  return true;
}

// True while the buffer is still the block it was made as: memory closed and
// set up again since then leaves a stale address, which is forgotten.
bool held() {
  if (statis == nullptr || mempool() == nullptr || findmemblock(statis) != statis) return false;
  const char *name = getmemname(statis);
  return getmemsize(statis) == statissize && name != nullptr && std::strcmp(name, "STATIS") == 0;
}

}  // namespace

void statisinit() {
  if (!held()) statis = nullptr;
  if (statis == nullptr && mempool() != nullptr)
    statis = static_cast<uint8_t *>(reservememadr("STATIS", statissize, 0));
  if (statis != nullptr) std::memset(statis, 0, statissize);
  storylinefactsreset();
  featuredmode = fm_player, featuredsubject = -1;
  for (int32_t &v : subjectlist) v = 41;
  shownarea = shownsubject = showncondition = -1;
  for (bool &f : factdone) f = false;
  for (auto &side : sidefact) side[0] = side[1] = false;
  for (int32_t area = 0; area < storyareacount; area++) storyevaluatearea(area);
}

void statisevaluate(int32_t mode, const int32_t *subjects, int32_t featured) {
  featuredmode = mode;
  featuredsubject = mode == fm_goal ? goalsubject : featured;
  for (int32_t n = 0; n < 10; n++) {
    int32_t v = subjects != nullptr ? subjects[n] : 41;
    subjectlist[n] = v >= 0 && v < 41 ? v : 41;
  }
  for (int32_t area : {sa_goaliematch, sa_goalierecord, sa_skatermatch, sa_skaterrecord, sa_team, sa_match})
    storyevaluatearea(area);
}

int32_t storyfeaturedmode() { return featuredmode; }
int32_t storyfeaturedsubject() { return featuredsubject; }
int32_t storylistsubject(int32_t n) { return n >= 0 && n < 10 ? subjectlist[n] : 41; }

int32_t storyrecordchoice(int32_t area, int32_t subject) {
  if (area != sa_goalierecord && area != sa_skaterrecord && area != sa_team) return -1;
  int32_t wanted = crand() % 4 < 3 ? cs_strong : cs_weak;
  int32_t condition = storyrandompick(area, subject, wanted);
  if (condition < 0) condition = storyrandompick(area, subject, wanted == cs_strong ? cs_weak : cs_strong);
  if (condition < 0) return -1;
  shownarea = area, shownsubject = subject, showncondition = condition;
  int32_t answer = area == sa_goalierecord ? 36 + subject : area == sa_skaterrecord ? subject : -1;
  statlinecondition(answer, area == sa_team ? subject : -1, condition);
  return answer;
}

int32_t storymatchevent(int32_t condition) {
  return condition >= 52 && condition <= 96 ? matchevents[condition - 52] : -1;
}

int32_t storymatchchoice(int32_t subject) {
  int32_t area = 0, index = 0, team = 0, slot = 0;
  if (subject >= 0 && subject < 36) {
    area = sa_skatermatch, index = subject, team = subject / 18, slot = subject % 18;
  } else if (subject >= 36 && subject < 40) {
    area = sa_goaliematch, index = subject - 36, team = index / 2, slot = 18 + index % 2;
  } else {
    return -1;
  }
  int32_t condition = storyrandompick(area, index, cs_strong);
  if (condition < 0) return -1;
  int32_t event = storymatchevent(condition);
  if (event >= 0) {
    int32_t name = pbprostername(team, slot);
    pbpaddtoken(event, 1, &name);
    pbpspeaknow();
  }
  setstorystate(area, index, condition, cs_used);
  return condition;
}

void storylineused() {
  if (showncondition < 0) return;
  setstorystate(shownarea, shownsubject, showncondition, cs_used);
  showncondition = -1;
}

void statisfree() {
  if (held()) purgememadr(statis);
  statis = nullptr;
}

uint8_t *statisbuffer() { return statis; }

int32_t storystate(int32_t area, int32_t subject, int32_t condition) {
  int32_t byte = 0, shift = 0;
  if (statis == nullptr || !locate(area, subject, condition, &byte, &shift)) return cs_false;
  return (statis[byte] >> shift) & 3;
}

void setstorystate(int32_t area, int32_t subject, int32_t condition, int32_t state) {
  int32_t byte = 0, shift = 0;
  if (statis == nullptr || !locate(area, subject, condition, &byte, &shift)) return;
  statis[byte] = uint8_t((statis[byte] & ~(3 << shift)) | ((state & 3) << shift));
}

void storyevaluatearea(int32_t area) {
  if (statis == nullptr || area < 0 || area >= storyareacount) return;
  const storyareainfo &a = storyareas[area];
  for (int32_t s = 0; s < a.subjects; s++) {
    for (int32_t c = a.first; c < a.first + a.count; c++) {
      if (storystate(area, s, c) == cs_used) continue;
      int32_t answer = storycondition(c, s);
      // A test answers a state; a used state is never given back.
      setstorystate(area, s, c, answer == cs_weak || answer == cs_strong ? answer : cs_false);
    }
  }
}

int32_t storyrandompick(int32_t area, int32_t subject, int32_t wanted) {
  if (statis == nullptr || area < 0 || area >= storyareacount) return -1;
  const storyareainfo &a = storyareas[area];
  if (subject < 0 || subject >= a.subjects) return -1;
  int32_t start = crand() % a.count;
  int32_t k = start;
  do {
    if (storystate(area, subject, a.first + k) == wanted) return a.first + k;
    k = k + 1 == a.count ? 0 : k + 1;
  } while (k != start);
  return -1;
}

void storylineperiodreset() {
  // The matchup history and each side's last-game history are told once a match.
  factdone[mf_summary] = factdone[mf_comparisons] = factdone[mf_playerlines] = false;
  sidefact[0][1] = sidefact[1][1] = false;
}

namespace {

// The event arguments of the match-wide facts, the side facts and the
// leaders come from the game summaries and team summaries.
void postfact(int32_t fact, int32_t side) {
  (void)fact, (void)side;
  PENDING("the storyline fact events");
}
void postleaderevent(int32_t condition, int32_t record) {
  (void)condition, (void)record;
  PENDING("the storyline leader events");
}

// A strong leader condition of a form record posts its leader event and
// becomes used.
void leaderchoice(int32_t record) {
  int32_t condition = storyrandompick(sa_form, record, cs_strong);
  if (condition < 0) return;
  postleaderevent(condition, record);
  setstorystate(sa_form, record, condition, cs_used);
}

bool skatersubject(int32_t s) { return s >= 0 && s < 36; }
int32_t subjectside(int32_t s) { return s < 36 ? s / 18 : (s - 36) / 2; }

}  // namespace

int32_t storyleaderevent(int32_t condition) {
  return condition >= 243 && condition <= 247 ? 0x374 + (condition - 243) : -1;
}

int32_t storylinepick() {
  int32_t featured = featuredsubject >= 0 && featuredsubject < 40 ? featuredsubject : -1;
  // 1. A goalie: the spoken match choice, then his goalie record.
  if (featuredmode == fm_goalie) {
    if (featured < 36) return -1;
    storymatchchoice(featured);
    return storyrecordchoice(sa_goalierecord, featured - 36);
  }
  // 2. The last goal's scorer: his skater record.
  if (featuredmode == fm_goal) return skatersubject(featured) ? storyrecordchoice(sa_skaterrecord, featured) : -1;
  // 3. Any other mode.
  if (featured >= 0 && crand() % 4 == 0) {
    storymatchchoice(featured);
    return skatersubject(featured) ? storyrecordchoice(sa_skaterrecord, featured) : -1;
  }
  int32_t subject = featured;
  if (subject < 0) {
    int32_t entry = subjectlist[crand() % 10];
    subject = entry < 40 ? entry : -1;
  }
  int32_t side = subject >= 0 ? subjectside(subject) : int32_t(crand() % 2);
  for (int32_t fact = 0; fact < mf_count; fact++) {
    if (factdone[fact] || crand() % 10 != 0) continue;
    postfact(fact, side);
    factdone[fact] = true;
    if (fact == mf_playerlines) {
      presentsetstate(pst_storyline);
      leaderchoice(2 + int32_t(crand() % 2));
    }
    return -1;
  }
  if (featured >= 0 && crand() % 2 == 0 && skatersubject(featured)) {
    int32_t answer = storyrecordchoice(sa_skaterrecord, featured);
    if (answer >= 0) return answer;
  }
  storyrecordchoice(sa_team, side);
  if (crand() % 4 < 3) {
    if (crand() % 3 < 2 || sidefact[side][0]) {
      if (crand() % 2 == 0 && !sidefact[side][1]) {
        postfact(mf_count, side);  // the side's result
        sidefact[side][1] = true;
        return 255;
      }
      return -1;
    }
    postfact(mf_matchup, side);  // the side's last game
    sidefact[side][0] = true;
    leaderchoice(side);
    return 255;
  }
  leaderchoice(4 + side);
  return 255;
}

int32_t storylinelineup(int32_t *, int32_t) {
  PENDING("the storyline line-up");
  return 0;
}

int32_t storylinestatline(int32_t) {
  PENDING("the storyline statistics lines");
  return 0;
}
