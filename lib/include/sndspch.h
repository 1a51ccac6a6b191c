// The speech sequencer: game events become sentences of recorded phrases.
// Rule files and sample banks stay in the caller's memory; the sequencer
// reads them through their offsets and writes only the banks' bit areas.
// Single-threaded, no lock.
#pragma once

#include <cstdint>

constexpr int32_t spchmaxevents = 16;
constexpr int32_t spchparams = 12;
constexpr int32_t spchmaxsentences = 100;
constexpr int32_t spchmaxphrases = 12;
constexpr int32_t spchmaxconditions = 8;
constexpr int32_t spchmaxattributes = 4;
constexpr int32_t spchmaxcandidates = 100;
constexpr int32_t spchrulefiles = 4;

// Record sizes in the files.
constexpr int32_t spchrulesize = 36;
constexpr int32_t spchsentencesize = 12;
constexpr int32_t spchphrasesize = 24;
constexpr int32_t spchbankheadersize = 8;

using spchoutputproc = void (*)(int32_t bank, int32_t offset, int32_t size, int32_t code);
using spchconditionproc = int32_t (*)(int32_t code, int32_t condition, int32_t parameter);
using spchsaidproc = void (*)(int32_t code, int32_t condition, int32_t value);
using spchreparmproc = int32_t (*)(int32_t attempt, int32_t *parameters);
using spchallocproc = void *(*)(int32_t size, const char *name);
using spchfreeproc = void (*)(void *block);

// An entry of a sample bank, unpacked.
struct spchsample {
  int32_t size;    // bytes, 0 unset
  int32_t offset;  // bytes, -1 unset
  int32_t attributecount;
  uint8_t attributes[4];  // 255 unset
};

int32_t SPCH_DataRate(int32_t rate, int32_t bits, int32_t type);
int32_t SPCH_Init(spchoutputproc output, int32_t seed, int32_t datarate);
void *SPCH_InitBankMem(spchallocproc allocate, spchfreeproc release, int32_t banks);
void SPCH_InitRuleCallbacks(spchconditionproc condition, spchsaidproc said);
void SPCH_InitReparmCallback(spchreparmproc reparm);
int32_t SPCH_AddRules(void *rules);
int32_t SPCH_addbank(void *bank);
int32_t SPCH_AddEvent(const int32_t *parameters);
void SPCH_SetEventMode(int32_t mode);
void SPCH_ClearEvents();
int32_t SPCH_EventsPending();
int32_t SPCH_Update();
int32_t SPCH_Service();
int32_t SPCH_Speak();
int32_t SPCH_SentencePending();
void SPCH_Deinit();
int32_t SPCH_Nop(int32_t value);
// Forgets everything, callbacks included (tests start from it).
void iSPCH_Reset();

// The sequencer's own generator: seeding, one step, a number below n.
void iSPCH_Seed(uint32_t seed);
uint32_t iSPCH_Random();
int32_t iSPCH_RandomBelow(int32_t n);
// The generator's six words (tests set and read them).
uint32_t *iSPCH_RandomState();

// Entry i of a registered bank header; false when it does not unpack.
bool iSPCH_Unpack(const uint8_t *bank, int32_t index, spchsample *sample);
// Writes an entry (2 + n bytes at where); the bytes written, 0 for nothing.
int32_t iSPCH_Pack(uint8_t *where, int32_t attributecount, const spchsample &sample);
// Bank table look-ups: the first bank with an id (-1 none), whether a value
// is a sub-bank of a bank, and clearing a slot.
int32_t iSPCH_FindBank(int32_t id);
bool iSPCH_InSubBanks(int32_t bank, int32_t value);
void iSPCH_ClearBank(int32_t bank);
