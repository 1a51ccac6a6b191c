// The software mixer's entry points.  Until the mixer proper is built the
// output is silence: voices are recorded as started and finish at once.
#include <cstring>

#include "errors.h"
#include "pending.h"
#include "sndlib.h"

namespace {
constexpr const char *module = "mix\\smixer";

sndfinishproc finishnotifier = nullptr;
std::atomic<int32_t> outputformat{8};
std::atomic<int32_t> bytesper256{1024};

}  // namespace

std::array<mixvoice, sndchannels> mixvoices{};

int32_t iSNDmixinit(int32_t mode, sndfinishproc notifier) {
  finishnotifier = notifier;
  iSNDmixreinit(mode);
  for (mixvoice &v : mixvoices) v = mixvoice{};
  return 0;
}

int32_t iSNDmixreinit(int32_t mode) {
  for (int32_t f : {8, 2, 4, 1}) {
    if ((mode & f) == 0) continue;
    outputformat.store(f);
    bytesper256.store(f == 8 ? 1024 : (f == 1 ? 256 : 512));
    return 0;
  }
  seterrorcontext(module, "iSNDmixreinit", __LINE__);
  abortmessage("iSNDmixreinit - INVALID OUTPUT FORMAT.\n");
  return 0;
}

int32_t iSNDmixformat() { return outputformat.load(); }

int32_t iSNDmixstart(int32_t channel, int32_t, int32_t, int32_t, const void *, int32_t, int32_t, int32_t, int32_t left,
                     int32_t right, uint32_t step, int32_t, int32_t sendlevel) {
  PENDING("the software mixer's codecs, kernels and interpolators");
  if (channel < 0 || channel >= sndchannels) return 0;
  mixvoice &v = mixvoices[channel];
  v.currentleft = v.targetleft = static_cast<int8_t>(left);
  v.currentright = v.targetright = static_cast<int8_t>(right);
  v.sendlevel = static_cast<uint8_t>(sendlevel);
  v.step = step > 0x80000 ? 0x80000 : step;
  v.active = 1;
  return 0;
}

void iSNDmix(void *output, int32_t frames) {
  PENDING("the software mixer's passes");
  if (output == nullptr || frames <= 0) return;
  int32_t f = outputformat.load();
  size_t bytes = size_t(frames) * size_t(bytesper256.load()) / 256;
  memset(output, (f == 1 || f == 2) ? 0x80 : 0, bytes);
}

void iSNDmixsetvol(int32_t channel, int32_t left, int32_t right) {
  if (channel < 0 || channel >= sndchannels) return;
  mixvoice &v = mixvoices[channel];
  v.targetleft = static_cast<int8_t>(left);
  v.targetright = static_cast<int8_t>(right);
  v.leftstep = v.currentleft < v.targetleft ? 1 : -1;
  v.rightstep = v.currentright < v.targetright ? 1 : -1;
}

void iSNDmixsetsend(int32_t channel, int32_t sendlevel) {
  if (channel >= 0 && channel < sndchannels) mixvoices[channel].sendlevel = static_cast<uint8_t>(sendlevel);
}

void iSNDmixsetstep(int32_t channel, uint32_t step) {
  if (channel >= 0 && channel < sndchannels) mixvoices[channel].step = step > 0x80000 ? 0x80000 : step;
}

void iSNDmixfinish(int32_t channel) {
  PENDING("the software mixer's fade-out");
  if (channel < 0 || channel >= sndchannels) return;
  iSNDmixsetvol(channel, 0, 0);
  mixvoices[channel].active = 0;
  if (finishnotifier != nullptr) finishnotifier(channel);
}

int32_t iSNDmixposition(int32_t) {
  PENDING("the software mixer's codec positions");
  return -1;
}
