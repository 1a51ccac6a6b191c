// The demo installation's front-end speech.
#include "demospeech.h"

#include "speechwriter.h"

namespace {
constexpr int32_t phraseframes = 3000;  // about a seventh of a second each
}  // namespace

void adddemospeech(demotree &tree) {
  tree.files.push_back({"FESPEECH/FESPCHE.VIV", fespeecharchive(allintrophrasenames(), phraseframes)});
}
