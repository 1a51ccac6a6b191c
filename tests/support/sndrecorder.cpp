// The recorder in front of the audio library: one wrapper a table entry,
// made from the entry's type.
#include "sndrecorder.h"

#include "timer.h"

#include <algorithm>
#include <type_traits>
#include <utility>

// Swaps the audio library's function table for wrappers that pass calls on through gsndlibdirect
// and, except for the vector helpers, note them for tests. Creating a sndrecorder keeps the
// current table and installs the recording one; destroying it puts the old table back. The
// wrappers are static functions with no object, so they find the live recorder through this
// pointer, which allows one recorder at a time. Two maps steer the results: answers replaces a
// call altogether, while passedanswers changes the result of a call that did run.
sndrecorder *sndrecording = nullptr;

namespace {

// The words of a call: its integer arguments (pointers are not noted).
// A name argument (a stream file's) is kept as text.
template <typename T>
void addword(sndcall &c, T value) {
  // Only integer arguments take a place in args, so positions there can differ from the parameter
  // list: for an integer, a pointer and an integer, the last one is args[1]. Wider integers are
  // cut to 32 bits. Types that match neither branch leave no trace.
  if constexpr (std::is_integral_v<T>)
    c.args.push_back(static_cast<int32_t>(value));
  else if constexpr (std::is_same_v<T, const char *>)
    c.text = value != nullptr ? value : "";
}

// A play keeps its options; other calls have none.
void keepoptions(sndcall &c, const playopts *options) {
  // The options are copied, since the caller's struct may be gone when the test looks at them.
  if (options != nullptr) c.options = *options;
}
// For calls that take a stream ahead of the options. This overload and the one above are ordinary
// functions, so they win over the template below when the argument types match exactly.
void keepoptions(sndcall &c, cdstream *, const playopts *options) { keepoptions(c, options); }
template <typename... B>
void keepoptions(sndcall &, B...) {}

// The wrapper of entry M named N: notes the call and passes it on to the
// library (or answers the fixed answer).  Calls that answer a pointer are
// noted with 1 for a pointer, 0 for none.
template <auto M, const char *N>
struct recorded;

// The return and parameter types are deduced from the member pointer, so a new table entry needs a
// name and a line in the table but no wrapper of its own. The general template is only declared,
// so an entry of another shape does not compile.
template <typename R, typename... A, R (*gsndlibrary::*M)(A...), const char *N>
struct recorded<M, N> {
  // Static and with the entry's exact signature, so its address fits straight into the table.
  static R call(A... args) {
    // The ticks are read before the library runs, so the time noted is that of the call's start
    // although the note itself comes after it.
    sndcall c{N, {}, {}, 0, {}, getticks()};
    (addword(c, args), ...);
    keepoptions(c, args...);
    if constexpr (std::is_void_v<R>) {
      // A void call has no use for the value; that an answer is set for the name is what keeps the
      // library from running.
      int32_t fixedanswer = 0;
      if (!sndrecording->fixed(c.name, &fixedanswer)) (gsndlibdirect.*M)(args...);
      // Noted once the library has returned. A call that the library makes through gsndlib while
      // it works is therefore noted ahead of the one that led to it.
      sndrecording->note(std::move(c));
    } else if constexpr (std::is_pointer_v<R>) {
      // Neither answer map is consulted for a pointer, as their values are 32-bit integers; the
      // library runs every time.
      R r = (gsndlibdirect.*M)(args...);
      c.result = r != nullptr ? 1 : 0;
      sndrecording->note(std::move(c));
      return r;
    } else {
      // fixed() writes through an int32_t pointer, so entries that return a value have to return
      // exactly that type.
      R r = 0;
      // With a fixed answer the library is not called and passedanswers is not looked at.
      // Otherwise the library call is an argument of then(), so it has run in full before its
      // answer can be replaced.
      if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, (gsndlibdirect.*M)(args...));
      // The result noted is what the caller receives, which after a replacement is not what the
      // library answered.
      c.result = r;
      sndrecording->note(std::move(c));
      return r;
    }
  }
};

// The vector helpers pass straight on: they are arithmetic, not calls a test reads.
template <auto M>
struct passed;

// The same deduction as for recorded, with no name: nothing is noted, and the answer maps have no
// effect on these entries.
template <typename R, typename... A, R (*gsndlibrary::*M)(A...)>
struct passed<M> {
  static R call(A... args) { return (gsndlibdirect.*M)(args...); }
};

// A string literal cannot be a template argument, but an array with static storage can, hence one
// named array an entry. The text is also the key that tests use in answers, passedanswers, named()
// and count(), so a misspelt one compiles and never matches.
constexpr char n_SNDcaps[] = "SNDcaps";
constexpr char n_SNDinit[] = "SNDinit";
constexpr char n_SNDreinit[] = "SNDreinit";
constexpr char n_SNDrestore[] = "SNDrestore";
constexpr char n_SNDsetplayoffset[] = "SNDsetplayoffset";
constexpr char n_SNDmastervol[] = "SNDmastervol";
constexpr char n_SNDplaysetdef[] = "SNDplaysetdef";
constexpr char n_SNDplay[] = "SNDplay";
constexpr char n_SNDfinished[] = "SNDfinished";
constexpr char n_SNDstop[] = "SNDstop";
constexpr char n_SNDautovol[] = "SNDautovol";
constexpr char n_SNDpan[] = "SNDpan";
constexpr char n_SNDpitchbend[] = "SNDpitchbend";
constexpr char n_SNDpos3d[] = "SNDpos3d";
constexpr char n_SNDbankadd[] = "SNDbankadd";
constexpr char n_SNDbankheadersize[] = "SNDbankheadersize";
constexpr char n_SNDbankheadercopy[] = "SNDbankheadercopy";
constexpr char n_SNDbankremove[] = "SNDbankremove";
constexpr char n_SNDbankcreatesize[] = "SNDbankcreatesize";
constexpr char n_SNDbankcreate[] = "SNDbankcreate";
constexpr char n_SNDbankaddpat[] = "SNDbankaddpat";
constexpr char n_SNDbankremovepat[] = "SNDbankremovepat";
constexpr char n_SNDcrowdinit[] = "SNDcrowdinit";
constexpr char n_SNDcrowdstart[] = "SNDcrowdstart";
constexpr char n_SNDcrowdcontrol[] = "SNDcrowdcontrol";
constexpr char n_SNDcrowdvol[] = "SNDcrowdvol";
constexpr char n_SNDcrowdevent[] = "SNDcrowdevent";
constexpr char n_SNDcrowdrestore[] = "SNDcrowdrestore";
constexpr char n_setstreamqueuesize[] = "setstreamqueuesize";
constexpr char n_initstream[] = "initstream";
constexpr char n_delstream[] = "delstream";
constexpr char n_SNDstreamsetup[] = "SNDstreamsetup";
constexpr char n_SNDstreamqueue[] = "SNDstreamqueue";
constexpr char n_SNDstreampurge[] = "SNDstreampurge";
constexpr char n_SNDstreamqueued[] = "SNDstreamqueued";
constexpr char n_SNDstreambuftime[] = "SNDstreambuftime";
constexpr char n_SNDstreamnotify[] = "SNDstreamnotify";
constexpr char n_SNDstreamautovol[] = "SNDstreamautovol";
constexpr char n_SNDstreamrestore[] = "SNDstreamrestore";
constexpr char n_SNDfxinitbus[] = "SNDfxinitbus";
constexpr char n_SNDspeechinit[] = "SNDspeechinit";
constexpr char n_SNDspeechautovol[] = "SNDspeechautovol";
constexpr char n_SNDphraseadd[] = "SNDphraseadd";
constexpr char n_SNDphrasesqueued[] = "SNDphrasesqueued";
constexpr char n_SNDsentencestart[] = "SNDsentencestart";
constexpr char n_SNDsentencestop[] = "SNDsentencestop";
constexpr char n_SNDsentencestatus[] = "SNDsentencestatus";
constexpr char n_SNDspeechrestore[] = "SNDspeechrestore";
constexpr char n_SPCH_DataRate[] = "SPCH_DataRate";
constexpr char n_SPCH_Init[] = "SPCH_Init";
constexpr char n_SPCH_InitBankMem[] = "SPCH_InitBankMem";
constexpr char n_SPCH_InitRuleCallbacks[] = "SPCH_InitRuleCallbacks";
constexpr char n_SPCH_AddRules[] = "SPCH_AddRules";
constexpr char n_SPCH_addbank[] = "SPCH_addbank";
constexpr char n_SPCH_Nop[] = "SPCH_Nop";
constexpr char n_SPCH_AddEvent[] = "SPCH_AddEvent";
constexpr char n_SPCH_ClearEvents[] = "SPCH_ClearEvents";
constexpr char n_SPCH_SetEventMode[] = "SPCH_SetEventMode";
constexpr char n_SPCH_Service[] = "SPCH_Service";
constexpr char n_SPCH_Deinit[] = "SPCH_Deinit";
constexpr char n_SPCH_Update[] = "SPCH_Update";

// Filled by position, so the lines must follow the order of gsndlibrary's members. Two entries of
// the same type in swapped places still compile, and each call would then reach the other's
// function.
const gsndlibrary recording = {
    recorded<&gsndlibrary::SNDcaps, n_SNDcaps>::call,
    recorded<&gsndlibrary::SNDinit, n_SNDinit>::call,
    recorded<&gsndlibrary::SNDreinit, n_SNDreinit>::call,
    recorded<&gsndlibrary::SNDrestore, n_SNDrestore>::call,
    recorded<&gsndlibrary::SNDsetplayoffset, n_SNDsetplayoffset>::call,
    recorded<&gsndlibrary::SNDmastervol, n_SNDmastervol>::call,
    recorded<&gsndlibrary::SNDplaysetdef, n_SNDplaysetdef>::call,
    recorded<&gsndlibrary::SNDplay, n_SNDplay>::call,
    recorded<&gsndlibrary::SNDfinished, n_SNDfinished>::call,
    recorded<&gsndlibrary::SNDstop, n_SNDstop>::call,
    recorded<&gsndlibrary::SNDautovol, n_SNDautovol>::call,
    recorded<&gsndlibrary::SNDpan, n_SNDpan>::call,
    recorded<&gsndlibrary::SNDpitchbend, n_SNDpitchbend>::call,
    recorded<&gsndlibrary::SNDpos3d, n_SNDpos3d>::call,
    passed<&gsndlibrary::iSNDveclen>::call,
    passed<&gsndlibrary::iSNDvecsetlen>::call,
    passed<&gsndlibrary::iSNDvecsub>::call,
    passed<&gsndlibrary::iSNDvecproject>::call,
    passed<&gsndlibrary::iSNDvecangle>::call,
    recorded<&gsndlibrary::SNDbankadd, n_SNDbankadd>::call,
    recorded<&gsndlibrary::SNDbankheadersize, n_SNDbankheadersize>::call,
    recorded<&gsndlibrary::SNDbankheadercopy, n_SNDbankheadercopy>::call,
    recorded<&gsndlibrary::SNDbankremove, n_SNDbankremove>::call,
    recorded<&gsndlibrary::SNDbankcreatesize, n_SNDbankcreatesize>::call,
    recorded<&gsndlibrary::SNDbankcreate, n_SNDbankcreate>::call,
    recorded<&gsndlibrary::SNDbankaddpat, n_SNDbankaddpat>::call,
    recorded<&gsndlibrary::SNDbankremovepat, n_SNDbankremovepat>::call,
    recorded<&gsndlibrary::SNDcrowdinit, n_SNDcrowdinit>::call,
    recorded<&gsndlibrary::SNDcrowdstart, n_SNDcrowdstart>::call,
    recorded<&gsndlibrary::SNDcrowdcontrol, n_SNDcrowdcontrol>::call,
    recorded<&gsndlibrary::SNDcrowdvol, n_SNDcrowdvol>::call,
    recorded<&gsndlibrary::SNDcrowdevent, n_SNDcrowdevent>::call,
    recorded<&gsndlibrary::SNDcrowdrestore, n_SNDcrowdrestore>::call,
    recorded<&gsndlibrary::setstreamqueuesize, n_setstreamqueuesize>::call,
    recorded<&gsndlibrary::initstream, n_initstream>::call,
    recorded<&gsndlibrary::delstream, n_delstream>::call,
    recorded<&gsndlibrary::SNDstreamsetup, n_SNDstreamsetup>::call,
    recorded<&gsndlibrary::SNDstreamqueue, n_SNDstreamqueue>::call,
    recorded<&gsndlibrary::SNDstreampurge, n_SNDstreampurge>::call,
    recorded<&gsndlibrary::SNDstreamqueued, n_SNDstreamqueued>::call,
    recorded<&gsndlibrary::SNDstreambuftime, n_SNDstreambuftime>::call,
    recorded<&gsndlibrary::SNDstreamnotify, n_SNDstreamnotify>::call,
    recorded<&gsndlibrary::SNDstreamautovol, n_SNDstreamautovol>::call,
    recorded<&gsndlibrary::SNDstreamrestore, n_SNDstreamrestore>::call,
    recorded<&gsndlibrary::SNDfxinitbus, n_SNDfxinitbus>::call,
    recorded<&gsndlibrary::SNDspeechinit, n_SNDspeechinit>::call,
    recorded<&gsndlibrary::SNDspeechautovol, n_SNDspeechautovol>::call,
    recorded<&gsndlibrary::SNDphraseadd, n_SNDphraseadd>::call,
    recorded<&gsndlibrary::SNDphrasesqueued, n_SNDphrasesqueued>::call,
    recorded<&gsndlibrary::SNDsentencestart, n_SNDsentencestart>::call,
    recorded<&gsndlibrary::SNDsentencestop, n_SNDsentencestop>::call,
    recorded<&gsndlibrary::SNDsentencestatus, n_SNDsentencestatus>::call,
    recorded<&gsndlibrary::SNDspeechrestore, n_SNDspeechrestore>::call,
    recorded<&gsndlibrary::SPCH_DataRate, n_SPCH_DataRate>::call,
    recorded<&gsndlibrary::SPCH_Init, n_SPCH_Init>::call,
    recorded<&gsndlibrary::SPCH_InitBankMem, n_SPCH_InitBankMem>::call,
    recorded<&gsndlibrary::SPCH_InitRuleCallbacks, n_SPCH_InitRuleCallbacks>::call,
    recorded<&gsndlibrary::SPCH_AddRules, n_SPCH_AddRules>::call,
    recorded<&gsndlibrary::SPCH_addbank, n_SPCH_addbank>::call,
    recorded<&gsndlibrary::SPCH_Nop, n_SPCH_Nop>::call,
    recorded<&gsndlibrary::SPCH_AddEvent, n_SPCH_AddEvent>::call,
    recorded<&gsndlibrary::SPCH_ClearEvents, n_SPCH_ClearEvents>::call,
    recorded<&gsndlibrary::SPCH_SetEventMode, n_SPCH_SetEventMode>::call,
    recorded<&gsndlibrary::SPCH_Service, n_SPCH_Service>::call,
    recorded<&gsndlibrary::SPCH_Deinit, n_SPCH_Deinit>::call,
    recorded<&gsndlibrary::SPCH_Update, n_SPCH_Update>::call,
};

}  // namespace

// Copies the table as it stands, before the body overwrites it.
sndrecorder::sndrecorder() : kept(gsndlib) {
  // Set before the table, because a wrapper uses this pointer on its first call.
  sndrecording = this;
  gsndlib = recording;
}

sndrecorder::~sndrecorder() {
  // The reverse of the constructor: the wrappers leave the table before the pointer they depend on
  // is cleared.
  gsndlib = kept;
  sndrecording = nullptr;
}

// True when the test has fixed an answer for the name. On false, *answer is left untouched, and
// the caller goes on to the library.
bool sndrecorder::fixed(const std::string &name, int32_t *answer) const {
  // find, unlike the map's index operator, works on a const object and adds no entry for a name
  // that is merely asked about.
  const auto it = answers.find(name);
  if (it == answers.end()) return false;
  *answer = it->second;
  return true;
}

// Gives the replacement set in passedanswers, or the library's own answer when there is none, so a
// test can let a call take effect and still report another result.
int32_t sndrecorder::then(const std::string &name, int32_t answer) const {
  const auto it = passedanswers.find(name);
  return it == passedanswers.end() ? answer : it->second;
}

// Returns copies in call order, so the result stays valid while further calls are noted.
std::vector<sndcall> sndrecorder::named(const std::string &name) const {
  std::vector<sndcall> out;
  for (const sndcall &c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

size_t sndrecorder::count(const std::string &name) const {
  // Counts in place without copying the calls; a name that was never called gives 0.
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const sndcall &c) { return c.name == name; }));
}

// Repeats are kept, so a test can compare the whole sequence of calls against an expected list.
std::vector<std::string> sndrecorder::names() const {
  std::vector<std::string> out;
  for (const sndcall &c : calls) out.push_back(c.name);
  return out;
}
