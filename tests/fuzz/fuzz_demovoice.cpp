// Fuzz target: the demo installation tool's readers of the voice's WAV files
// and of its own speech clips.  The input is read as a WAV file, as a file of
// streams (from its start and from a byte the input's first word names) and
// as a patch file; whatever it holds, every read stays inside it, and what a
// reader accepts is whole: a stream's samples written again read back the
// same, and a patch's sample fits its file.
#include <cstring>
#include <vector>

#include "demovoice.h"
#include "fuzzmain.h"

std::vector<fuzzbytes> fuzzseeds() {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 3000; i++) ramp.push_back(int16_t((i * 37) % 20000 - 10000));
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1,   0,   1,   0,   0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0,
                              'd', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0xFF};
  const std::vector<uint8_t> pcm = pcmbytes(ramp);
  wav.insert(wav.end(), pcm.begin(), pcm.end());
  return {wav, speechstreamclip(ramp), speechpatchfile(ramp)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1 << 18)) return 0;
  // A heap copy of exactly its size, so that a read past it is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  demopcm pcm;
  std::string why;
  if (readwav(bytes, pcm, why)) {
    fuzzcheck(pcm.rate >= 1000 && pcm.samples.size() <= size / 2);
  } else {
    fuzzcheck(!why.empty() && pcm.samples.empty());
  }
  size_t at = 0;
  if (size >= 4) {
    uint32_t first = 0;
    std::memcpy(&first, data, 4);
    at = first % (size + 8);
  }
  for (const size_t from : {size_t(0), at}) {
    const std::vector<int16_t> s = decodespeechstream(bytes, from);
    fuzzcheck(s.size() <= size / 2);
    if (!s.empty()) fuzzcheck(decodespeechstream(speechstreamclip(s), 0) == s);
  }
  const std::vector<int16_t> patch = decodespeechpatch(bytes);
  fuzzcheck(patch.size() <= size / 2);
  if (!patch.empty()) fuzzcheck(decodespeechpatch(speechpatchfile(patch)) == patch);
  return 0;
}
