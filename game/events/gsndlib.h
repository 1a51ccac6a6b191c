// The audio library entries the game's sound code calls, gathered in one
// table: the sound layer, its channels and the speech sequencer call the
// library only through gsndlib, so that a test can put a recorder in front of
// the library (each entry passing on to the real one) and see every call.
#pragma once

#include <cstdint>

#include "cdstream.h"
#include "snd.h"
#include "sndspch.h"

struct gsndlibrary {
  // Start-up and shutdown.
  int32_t (*SNDcaps)(int32_t reserved);
  int32_t (*SNDinit)(int32_t mode, int32_t reserved);
  int32_t (*SNDreinit)(int32_t mode, int32_t reserved);
  int32_t (*SNDrestore)();
  int32_t (*SNDsetplayoffset)(int32_t offset);
  int32_t (*SNDmastervol)(int32_t volume);
  // Sounds.
  int32_t (*SNDplaysetdef)(playopts *options);
  int32_t (*SNDplay)(const playopts *options);
  int32_t (*SNDfinished)(int32_t handle);
  int32_t (*SNDstop)(int32_t handle);
  int32_t (*SNDautovol)(int32_t handle, int32_t ticks, int32_t volume);
  int32_t (*SNDpan)(int32_t handle, int32_t pan);
  int32_t (*SNDpitchbend)(int32_t handle, int32_t bend);
  int32_t (*SNDpos3d)(int32_t handle, int32_t azimuth, int32_t elevation);
  // Integer vectors.
  int32_t (*iSNDveclen)(const int32_t *v);
  void (*iSNDvecsetlen)(const int32_t *v, int32_t length, int32_t *result);
  void (*iSNDvecsub)(const int32_t *a, const int32_t *b, int32_t *result);
  void (*iSNDvecproject)(const int32_t *v, const int32_t *axis, int32_t *along, int32_t *across);
  int32_t (*iSNDvecangle)(const int32_t *a, const int32_t *b);
  // Banks.
  int32_t (*SNDbankadd)(int32_t *banknumber, void *header);
  int32_t (*SNDbankheadersize)(int32_t bank);
  int32_t (*SNDbankheadercopy)(void *memory, int32_t bank);
  int32_t (*SNDbankremove)(int32_t bank);
  int32_t (*SNDbankcreatesize)(int32_t patches);
  int32_t (*SNDbankcreate)(int32_t patches, void *memory);
  int32_t (*SNDbankaddpat)(int32_t bank, int32_t *patchindex, void *patch);
  int32_t (*SNDbankremovepat)(int32_t bank, int32_t patch);
  // Crowd.
  int32_t (*SNDcrowdinit)(int32_t bank, void *crowdfile);
  int32_t (*SNDcrowdstart)(int32_t volume);
  int32_t (*SNDcrowdcontrol)(int32_t level);
  int32_t (*SNDcrowdvol)(int32_t volume);
  int32_t (*SNDcrowdevent)(int32_t event);
  int32_t (*SNDcrowdrestore)();
  // Streams.
  void (*setstreamqueuesize)(int32_t n);
  cdstream *(*initstream)(int32_t buffersize, int32_t readsize, uint32_t memoryflags);
  void (*delstream)(cdstream *stream);
  int32_t (*SNDstreamsetup)(cdstream *stream, const playopts *options);
  int32_t (*SNDstreamqueue)(const char *name, int32_t offset);
  int32_t (*SNDstreampurge)();
  int32_t (*SNDstreamqueued)(int32_t *files, int32_t *ms);
  int32_t (*SNDstreambuftime)();
  int32_t (*SNDstreamnotify)(int32_t threshold);
  int32_t (*SNDstreamautovol)(int32_t ticks, int32_t volume);
  int32_t (*SNDstreamrestore)();
  int32_t (*SNDfxinitbus)(int32_t bus, int32_t masterlevel, int32_t type, int32_t param1, int32_t param2);
  // The speech player.
  int32_t (*SNDspeechinit)(int32_t volume);
  int32_t (*SNDspeechautovol)(int32_t volume, int32_t ticks);
  int32_t (*SNDphraseadd)(int32_t bank, int32_t patch, int32_t overlap);
  int32_t (*SNDphrasesqueued)();
  int32_t (*SNDsentencestart)();
  int32_t (*SNDsentencestop)();
  int32_t (*SNDsentencestatus)();
  int32_t (*SNDspeechrestore)();
  // The speech sequencer.
  int32_t (*SPCH_DataRate)(int32_t rate, int32_t bits, int32_t type);
  int32_t (*SPCH_Init)(spchoutputproc output, int32_t seed, int32_t datarate);
  void *(*SPCH_InitBankMem)(spchallocproc allocate, spchfreeproc release, int32_t banks);
  void (*SPCH_InitRuleCallbacks)(spchconditionproc condition, spchsaidproc said);
  int32_t (*SPCH_AddRules)(void *rules);
  int32_t (*SPCH_addbank)(void *bank);
  int32_t (*SPCH_Nop)(int32_t value);
  int32_t (*SPCH_AddEvent)(const int32_t *parameters);
  void (*SPCH_ClearEvents)();
  void (*SPCH_SetEventMode)(int32_t mode);
  int32_t (*SPCH_Service)();
  void (*SPCH_Deinit)();
  int32_t (*SPCH_Update)();
};

// The library's own entries.
extern const gsndlibrary gsndlibdirect;
// The table the game calls through; gsndlibdirect unless a test wraps it.
extern gsndlibrary gsndlib;
