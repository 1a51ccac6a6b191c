// The audio library entries of the game's sound code.
#include "events/gsndlib.h"

// Fills the library table with the real library functions. The initialiser is positional, so its
// order must match the member order of gsndlibrary. Neighbours such as SNDpan and SNDpitchbend
// share a signature, and swapping them would still compile.
const gsndlibrary gsndlibdirect = {
    SNDcaps, SNDinit, SNDreinit, SNDrestore, SNDsetplayoffset, SNDmastervol,
    SNDplaysetdef, SNDplay, SNDfinished, SNDstop, SNDautovol, SNDpan, SNDpitchbend, SNDpos3d,
    iSNDveclen, iSNDvecsetlen, iSNDvecsub, iSNDvecproject, iSNDvecangle,
    SNDbankadd, SNDbankheadersize, SNDbankheadercopy, SNDbankremove, SNDbankcreatesize, SNDbankcreate,
    SNDbankaddpat, SNDbankremovepat,
    SNDcrowdinit, SNDcrowdstart, SNDcrowdcontrol, SNDcrowdvol, SNDcrowdevent, SNDcrowdrestore,
    setstreamqueuesize, initstream, delstream, SNDstreamsetup, SNDstreamqueue, SNDstreampurge,
    SNDstreamqueued, SNDstreambuftime, SNDstreamnotify, SNDstreamautovol, SNDstreamrestore, SNDfxinitbus,
    SNDspeechinit, SNDspeechautovol, SNDphraseadd, SNDphrasesqueued, SNDsentencestart, SNDsentencestop,
    SNDsentencestatus, SNDspeechrestore,
    SPCH_DataRate, SPCH_Init, SPCH_InitBankMem, SPCH_InitRuleCallbacks, SPCH_AddRules, SPCH_addbank,
    SPCH_Nop, SPCH_AddEvent, SPCH_ClearEvents, SPCH_SetEventMode, SPCH_Service, SPCH_Deinit, SPCH_Update,
};

// A writable copy: replacing an entry here leaves gsndlibdirect intact, so a wrapper can still
// reach the real function through it.
gsndlibrary gsndlib = gsndlibdirect;
