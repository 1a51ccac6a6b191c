// The recorder in front of the audio library.
#include "sndrecorder.h"

#include <algorithm>
#include <utility>

sndrecorder *sndrecording = nullptr;

namespace {

int32_t w_SNDcaps(int32_t a0) {
  sndcall c{"SNDcaps", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDcaps(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDinit(int32_t a0, int32_t a1) {
  sndcall c{"SNDinit", {static_cast<int32_t>(a0), static_cast<int32_t>(a1)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDinit(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDreinit(int32_t a0, int32_t a1) {
  sndcall c{"SNDreinit", {static_cast<int32_t>(a0), static_cast<int32_t>(a1)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDreinit(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDrestore() {
  sndcall c{"SNDrestore", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDrestore());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDsetplayoffset(int32_t a0) {
  sndcall c{"SNDsetplayoffset", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDsetplayoffset(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDmastervol(int32_t a0) {
  sndcall c{"SNDmastervol", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDmastervol(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDplaysetdef(playopts * a0) {
  sndcall c{"SNDplaysetdef", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDplaysetdef(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDplay(const playopts * a0) {
  sndcall c{"SNDplay", {}, {}, 0};
  if (a0 != nullptr) c.options = *a0;
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDplay(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDfinished(int32_t a0) {
  sndcall c{"SNDfinished", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDfinished(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDstop(int32_t a0) {
  sndcall c{"SNDstop", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDstop(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDautovol(int32_t a0, int32_t a1, int32_t a2) {
  sndcall c{"SNDautovol", {static_cast<int32_t>(a0), static_cast<int32_t>(a1), static_cast<int32_t>(a2)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDautovol(a0, a1, a2));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDpan(int32_t a0, int32_t a1) {
  sndcall c{"SNDpan", {static_cast<int32_t>(a0), static_cast<int32_t>(a1)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDpan(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDpitchbend(int32_t a0, int32_t a1) {
  sndcall c{"SNDpitchbend", {static_cast<int32_t>(a0), static_cast<int32_t>(a1)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDpitchbend(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDpos3d(int32_t a0, int32_t a1, int32_t a2) {
  sndcall c{"SNDpos3d", {static_cast<int32_t>(a0), static_cast<int32_t>(a1), static_cast<int32_t>(a2)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDpos3d(a0, a1, a2));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_iSNDveclen(const int32_t * a0) {
  return gsndlibdirect.iSNDveclen(a0);
}

void w_iSNDvecsetlen(const int32_t * a0, int32_t a1, int32_t * a2) {
  gsndlibdirect.iSNDvecsetlen(a0, a1, a2);
}

void w_iSNDvecsub(const int32_t * a0, const int32_t * a1, int32_t * a2) {
  gsndlibdirect.iSNDvecsub(a0, a1, a2);
}

void w_iSNDvecproject(const int32_t * a0, const int32_t * a1, int32_t * a2, int32_t * a3) {
  gsndlibdirect.iSNDvecproject(a0, a1, a2, a3);
}

int32_t w_iSNDvecangle(const int32_t * a0, const int32_t * a1) {
  return gsndlibdirect.iSNDvecangle(a0, a1);
}

int32_t w_SNDbankadd(int32_t * a0, void * a1) {
  sndcall c{"SNDbankadd", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDbankadd(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDbankheadersize(int32_t a0) {
  sndcall c{"SNDbankheadersize", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDbankheadersize(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDbankheadercopy(void * a0, int32_t a1) {
  sndcall c{"SNDbankheadercopy", {static_cast<int32_t>(a1)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDbankheadercopy(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDbankremove(int32_t a0) {
  sndcall c{"SNDbankremove", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDbankremove(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDbankcreatesize(int32_t a0) {
  sndcall c{"SNDbankcreatesize", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDbankcreatesize(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDbankcreate(int32_t a0, void * a1) {
  sndcall c{"SNDbankcreate", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDbankcreate(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDbankaddpat(int32_t a0, int32_t * a1, void * a2) {
  sndcall c{"SNDbankaddpat", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDbankaddpat(a0, a1, a2));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDbankremovepat(int32_t a0, int32_t a1) {
  sndcall c{"SNDbankremovepat", {static_cast<int32_t>(a0), static_cast<int32_t>(a1)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDbankremovepat(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDcrowdinit(int32_t a0, void * a1) {
  sndcall c{"SNDcrowdinit", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDcrowdinit(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDcrowdstart(int32_t a0) {
  sndcall c{"SNDcrowdstart", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDcrowdstart(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDcrowdcontrol(int32_t a0) {
  sndcall c{"SNDcrowdcontrol", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDcrowdcontrol(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDcrowdvol(int32_t a0) {
  sndcall c{"SNDcrowdvol", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDcrowdvol(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDcrowdevent(int32_t a0) {
  sndcall c{"SNDcrowdevent", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDcrowdevent(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDcrowdrestore() {
  sndcall c{"SNDcrowdrestore", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDcrowdrestore());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

void w_setstreamqueuesize(int32_t a0) {
  sndcall c{"setstreamqueuesize", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t fixedanswer = 0;
  if (!sndrecording->fixed(c.name, &fixedanswer)) gsndlibdirect.setstreamqueuesize(a0);
  sndrecording->note(std::move(c));
}

cdstream * w_initstream(int32_t a0, int32_t a1, uint32_t a2) {
  sndcall c{"initstream", {static_cast<int32_t>(a0), static_cast<int32_t>(a1), static_cast<int32_t>(a2)}, {}, 0};
  cdstream * r = gsndlibdirect.initstream(a0, a1, a2);
  c.result = r != nullptr ? 1 : 0;
  sndrecording->note(std::move(c));
  return r;
}

void w_delstream(cdstream * a0) {
  sndcall c{"delstream", {}, {}, 0};
  int32_t fixedanswer = 0;
  if (!sndrecording->fixed(c.name, &fixedanswer)) gsndlibdirect.delstream(a0);
  sndrecording->note(std::move(c));
}

int32_t w_SNDstreamsetup(cdstream * a0, const playopts * a1) {
  sndcall c{"SNDstreamsetup", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDstreamsetup(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDstreamqueue(const char * a0, int32_t a1) {
  sndcall c{"SNDstreamqueue", {static_cast<int32_t>(a1)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDstreamqueue(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDstreampurge() {
  sndcall c{"SNDstreampurge", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDstreampurge());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDstreamqueued(int32_t * a0, int32_t * a1) {
  sndcall c{"SNDstreamqueued", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDstreamqueued(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDstreambuftime() {
  sndcall c{"SNDstreambuftime", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDstreambuftime());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDstreamnotify(int32_t a0) {
  sndcall c{"SNDstreamnotify", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDstreamnotify(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDstreamautovol(int32_t a0, int32_t a1) {
  sndcall c{"SNDstreamautovol", {static_cast<int32_t>(a0), static_cast<int32_t>(a1)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDstreamautovol(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDstreamrestore() {
  sndcall c{"SNDstreamrestore", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDstreamrestore());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDfxinitbus(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  sndcall c{"SNDfxinitbus", {static_cast<int32_t>(a0), static_cast<int32_t>(a1), static_cast<int32_t>(a2), static_cast<int32_t>(a3), static_cast<int32_t>(a4)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDfxinitbus(a0, a1, a2, a3, a4));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDspeechinit(int32_t a0) {
  sndcall c{"SNDspeechinit", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDspeechinit(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDspeechautovol(int32_t a0, int32_t a1) {
  sndcall c{"SNDspeechautovol", {static_cast<int32_t>(a0), static_cast<int32_t>(a1)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDspeechautovol(a0, a1));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDphraseadd(int32_t a0, int32_t a1, int32_t a2) {
  sndcall c{"SNDphraseadd", {static_cast<int32_t>(a0), static_cast<int32_t>(a1), static_cast<int32_t>(a2)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDphraseadd(a0, a1, a2));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDphrasesqueued() {
  sndcall c{"SNDphrasesqueued", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDphrasesqueued());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDsentencestart() {
  sndcall c{"SNDsentencestart", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDsentencestart());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDsentencestop() {
  sndcall c{"SNDsentencestop", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDsentencestop());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDsentencestatus() {
  sndcall c{"SNDsentencestatus", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDsentencestatus());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SNDspeechrestore() {
  sndcall c{"SNDspeechrestore", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SNDspeechrestore());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SPCH_DataRate(int32_t a0, int32_t a1, int32_t a2) {
  sndcall c{"SPCH_DataRate", {static_cast<int32_t>(a0), static_cast<int32_t>(a1), static_cast<int32_t>(a2)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SPCH_DataRate(a0, a1, a2));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SPCH_Init(spchoutputproc a0, int32_t a1, int32_t a2) {
  sndcall c{"SPCH_Init", {static_cast<int32_t>(a1), static_cast<int32_t>(a2)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SPCH_Init(a0, a1, a2));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

void * w_SPCH_InitBankMem(spchallocproc a0, spchfreeproc a1, int32_t a2) {
  sndcall c{"SPCH_InitBankMem", {static_cast<int32_t>(a2)}, {}, 0};
  void * r = gsndlibdirect.SPCH_InitBankMem(a0, a1, a2);
  c.result = r != nullptr ? 1 : 0;
  sndrecording->note(std::move(c));
  return r;
}

void w_SPCH_InitRuleCallbacks(spchconditionproc a0, spchsaidproc a1) {
  sndcall c{"SPCH_InitRuleCallbacks", {}, {}, 0};
  int32_t fixedanswer = 0;
  if (!sndrecording->fixed(c.name, &fixedanswer)) gsndlibdirect.SPCH_InitRuleCallbacks(a0, a1);
  sndrecording->note(std::move(c));
}

int32_t w_SPCH_AddRules(void * a0) {
  sndcall c{"SPCH_AddRules", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SPCH_AddRules(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SPCH_addbank(void * a0) {
  sndcall c{"SPCH_addbank", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SPCH_addbank(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SPCH_Nop(int32_t a0) {
  sndcall c{"SPCH_Nop", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SPCH_Nop(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

int32_t w_SPCH_AddEvent(const int32_t * a0) {
  sndcall c{"SPCH_AddEvent", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SPCH_AddEvent(a0));
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

void w_SPCH_ClearEvents() {
  sndcall c{"SPCH_ClearEvents", {}, {}, 0};
  int32_t fixedanswer = 0;
  if (!sndrecording->fixed(c.name, &fixedanswer)) gsndlibdirect.SPCH_ClearEvents();
  sndrecording->note(std::move(c));
}

void w_SPCH_SetEventMode(int32_t a0) {
  sndcall c{"SPCH_SetEventMode", {static_cast<int32_t>(a0)}, {}, 0};
  int32_t fixedanswer = 0;
  if (!sndrecording->fixed(c.name, &fixedanswer)) gsndlibdirect.SPCH_SetEventMode(a0);
  sndrecording->note(std::move(c));
}

int32_t w_SPCH_Service() {
  sndcall c{"SPCH_Service", {}, {}, 0};
  int32_t r = 0;
  if (!sndrecording->fixed(c.name, &r)) r = sndrecording->then(c.name, gsndlibdirect.SPCH_Service());
  c.result = r;
  sndrecording->note(std::move(c));
  return r;
}

void w_SPCH_Deinit() {
  sndcall c{"SPCH_Deinit", {}, {}, 0};
  int32_t fixedanswer = 0;
  if (!sndrecording->fixed(c.name, &fixedanswer)) gsndlibdirect.SPCH_Deinit();
  sndrecording->note(std::move(c));
}

const gsndlibrary recording = {
    w_SNDcaps,
    w_SNDinit,
    w_SNDreinit,
    w_SNDrestore,
    w_SNDsetplayoffset,
    w_SNDmastervol,
    w_SNDplaysetdef,
    w_SNDplay,
    w_SNDfinished,
    w_SNDstop,
    w_SNDautovol,
    w_SNDpan,
    w_SNDpitchbend,
    w_SNDpos3d,
    w_iSNDveclen,
    w_iSNDvecsetlen,
    w_iSNDvecsub,
    w_iSNDvecproject,
    w_iSNDvecangle,
    w_SNDbankadd,
    w_SNDbankheadersize,
    w_SNDbankheadercopy,
    w_SNDbankremove,
    w_SNDbankcreatesize,
    w_SNDbankcreate,
    w_SNDbankaddpat,
    w_SNDbankremovepat,
    w_SNDcrowdinit,
    w_SNDcrowdstart,
    w_SNDcrowdcontrol,
    w_SNDcrowdvol,
    w_SNDcrowdevent,
    w_SNDcrowdrestore,
    w_setstreamqueuesize,
    w_initstream,
    w_delstream,
    w_SNDstreamsetup,
    w_SNDstreamqueue,
    w_SNDstreampurge,
    w_SNDstreamqueued,
    w_SNDstreambuftime,
    w_SNDstreamnotify,
    w_SNDstreamautovol,
    w_SNDstreamrestore,
    w_SNDfxinitbus,
    w_SNDspeechinit,
    w_SNDspeechautovol,
    w_SNDphraseadd,
    w_SNDphrasesqueued,
    w_SNDsentencestart,
    w_SNDsentencestop,
    w_SNDsentencestatus,
    w_SNDspeechrestore,
    w_SPCH_DataRate,
    w_SPCH_Init,
    w_SPCH_InitBankMem,
    w_SPCH_InitRuleCallbacks,
    w_SPCH_AddRules,
    w_SPCH_addbank,
    w_SPCH_Nop,
    w_SPCH_AddEvent,
    w_SPCH_ClearEvents,
    w_SPCH_SetEventMode,
    w_SPCH_Service,
    w_SPCH_Deinit,
};

}  // namespace

sndrecorder::sndrecorder() : kept(gsndlib) {
  sndrecording = this;
  gsndlib = recording;
}

sndrecorder::~sndrecorder() {
  gsndlib = kept;
  sndrecording = nullptr;
}

bool sndrecorder::fixed(const std::string &name, int32_t *answer) const {
  const auto it = answers.find(name);
  if (it == answers.end()) return false;
  *answer = it->second;
  return true;
}

int32_t sndrecorder::then(const std::string &name, int32_t answer) const {
  const auto it = passedanswers.find(name);
  return it == passedanswers.end() ? answer : it->second;
}

std::vector<sndcall> sndrecorder::named(const std::string &name) const {
  std::vector<sndcall> out;
  for (const sndcall &c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

size_t sndrecorder::count(const std::string &name) const {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const sndcall &c) { return c.name == name; }));
}

std::vector<std::string> sndrecorder::names() const {
  std::vector<std::string> out;
  for (const sndcall &c : calls) out.push_back(c.name);
  return out;
}
