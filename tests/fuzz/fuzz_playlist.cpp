// Fuzz target: playlist index files.  The input is the index file of a
// stream file of four clips; the playlist opens it, adds entries, steps
// through them, loops, jumps and resumes by the input's bytes, and is served
// between, over a stand-in streamer.  Every offset it hands the streamer must
// lie inside the stream file (the stand-in checks), and the close gives back
// its blocks.
#include <cstdlib>
#include <string>

#include "asfwriter.h"
#include "data/gamefile.h"
#include "events/gsnd.h"
#include "events/gsndlib.h"
#include "events/gsndstream.h"
#include "fuzzaudio.h"
#include "fuzzmain.h"
#include "installtree.h"
#include "playlistwriter.h"

namespace {

installtree *files = nullptr;
int32_t clipsize = 0, filebytes = 0;
std::string streamfile, indexfile;

std::vector<uint8_t> clip() {
  asfformat f;
  f.frames = 1470 * 2;
  asfwriter w;
  w.header(f).count(2).datachunks(2, 1470).end();
  return w.bytes;
}

// The streamer stand-in: an offset outside the file is a fault.
int32_t checkqueue(const char *, int32_t offset) {
  if (offset < 0 || offset >= filebytes) std::abort();
  return 0;
}
int32_t idle(int32_t *files, int32_t *ms) {
  if (files != nullptr) *files = 0;
  if (ms != nullptr) *ms = 0;
  return 0;
}

}  // namespace

void fuzzsetup() {
  plat::setbackend(plat::backendkind::headless);
  initmem(1 << 24);
  plat::setmanualclock(true);
  inittimer(120);
  openwindow();
  files = new installtree();
  std::vector<uint8_t> clips;
  for (int n = 0; n < 4; n++) {
    const std::vector<uint8_t> c = clip();
    clipsize = static_cast<int32_t>(c.size());
    clips.insert(clips.end(), c.begin(), c.end());
  }
  filebytes = static_cast<int32_t>(clips.size());
  files->file(datafolders[df_feaudio].name, "CLIPS.ASF", clips);
  char path[260];
  makefilepath(path, sizeof path, 25);
  const std::string folder = std::string(path).substr(0, std::string(path).size() - 9);
  streamfile = folder + "CLIPS.ASF";
  indexfile = folder + "PLAY.IDX";
  // The playlist runs over a stand-in streamer: the layer and its stream
  // are on, and the streamer's entries answer at once.
  gsnd.category[gsnd_system] = 1;
  gsnd.category[gsnd_stream] = 1;
  gsndlib.SNDstreampurge = [] { return 0; };
  gsndlib.SNDstreamnotify = [](int32_t) { return 0; };
  gsndlib.SNDstreamautovol = [](int32_t, int32_t) { return 0; };
  gsndlib.SNDstreamqueue = checkqueue;
  gsndlib.SNDstreamqueued = idle;
}

std::vector<fuzzbytes> fuzzseeds() {
  return {playlistindex({0, 0, clipsize, 2 * clipsize, 3 * clipsize}),
          playlistindex({0, filebytes, -1, 0x7FFFFFFF, clipsize}), {1, 2, 3}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  files->file(datafolders[df_feaudio].name, "PLAY.IDX", std::vector<uint8_t>(data, data + size));
  const int32_t capacity = size > 0 ? 1 + data[0] % 8 : 4;
  if (GSNDplaylistopen(capacity, streamfile.c_str(), indexfile.c_str()) != 0) return 0;
  gsnd.streamvol = 100;
  int32_t tick = 1000;
  for (size_t n = 0; n < size && n < 64; n++) {
    const uint8_t b = data[n];
    const int32_t index = static_cast<int8_t>(b >> 1) % 12;
    switch (b % 7) {
      case 0: GSNDplaylistadd(index); break;
      case 1: GSNDplaylistnext(); break;
      case 2: GSNDplaylistmore(); break;
      case 3: GSNDplaylistjump(index); break;
      case 4: GSNDplaylistresume(); break;
      case 5: GSNDplaylistloop(); break;
      default: GSNDplaylistclear(); break;
    }
    timerticks.store(tick += 60);
    gsndplayliststep();
  }
  const int32_t free = getmaxfreemem();
  GSNDplaylistclose();
  if (getmaxfreemem() < free) std::abort();
  return 0;
}
