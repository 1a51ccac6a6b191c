// The Rage board interface's library: its 17 calls as exported variables
// holding the addresses of the platform's calls ("ATI3DCIF_Init_lib" ...),
// so that every user in the process shares one board.
#include "plat/cif.h"

// Publishes function pointers under unmangled C names, so a caller that looks one up by name gets
// the address of a variable and must load the pointer from it before calling. No state is kept
// here; it lives behind the functions pointed to. Default visibility keeps the names in the
// library's dynamic symbol table even when the rest is built with hidden symbols.
#define EXPORT __attribute__((visibility("default")))

extern "C" {
// decltype copies the pointer type from the platform's declaration, so a changed signature still
// compiles here. A caller that finds the variable by its name gets no such check and must be
// changed by hand.
EXPORT decltype(&plat::cif::Init) ATI3DCIF_Init_lib = plat::cif::Init;
EXPORT decltype(&plat::cif::GetInfo) ATI3DCIF_GetInfo_lib = plat::cif::GetInfo;
EXPORT decltype(&plat::cif::TextureReg) ATI3DCIF_TextureReg_lib = plat::cif::TextureReg;
EXPORT decltype(&plat::cif::TextureUnreg) ATI3DCIF_TextureUnreg_lib = plat::cif::TextureUnreg;
EXPORT decltype(&plat::cif::TexturePaletteCreate) ATI3DCIF_TexturePaletteCreate_lib = plat::cif::TexturePaletteCreate;
EXPORT decltype(&plat::cif::TexturePaletteDestroy) ATI3DCIF_TexturePaletteDestroy_lib = plat::cif::TexturePaletteDestroy;
EXPORT decltype(&plat::cif::TexturePaletteAnimate) ATI3DCIF_TexturePaletteAnimate_lib = plat::cif::TexturePaletteAnimate;
EXPORT decltype(&plat::cif::ContextCreate) ATI3DCIF_ContextCreate_lib = plat::cif::ContextCreate;
EXPORT decltype(&plat::cif::ContextDestroy) ATI3DCIF_ContextDestroy_lib = plat::cif::ContextDestroy;
EXPORT decltype(&plat::cif::ContextSetState) ATI3DCIF_ContextSetState_lib = plat::cif::ContextSetState;
EXPORT decltype(&plat::cif::RenderBegin) ATI3DCIF_RenderBegin_lib = plat::cif::RenderBegin;
EXPORT decltype(&plat::cif::RenderEnd) ATI3DCIF_RenderEnd_lib = plat::cif::RenderEnd;
EXPORT decltype(&plat::cif::RenderSwitch) ATI3DCIF_RenderSwitch_lib = plat::cif::RenderSwitch;
EXPORT decltype(&plat::cif::RenderPrimStrip) ATI3DCIF_RenderPrimStrip_lib = plat::cif::RenderPrimStrip;
EXPORT decltype(&plat::cif::RenderPrimList) ATI3DCIF_RenderPrimList_lib = plat::cif::RenderPrimList;
EXPORT decltype(&plat::cif::RenderPrimMesh) ATI3DCIF_RenderPrimMesh_lib = plat::cif::RenderPrimMesh;
EXPORT decltype(&plat::cif::Term) ATI3DCIF_Term_lib = plat::cif::Term;
}
