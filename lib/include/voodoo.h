// The built-in Voodoo Graphics driver: its entries, which fill driver slot 1
// (it has no idle entry).
#pragma once

#include "morvel.h"

MORVEL_about_t VOODOO_about;
MORVEL_is_t VOODOO_is;
MORVEL_init_t VOODOO_init;
MORVEL_restore_t VOODOO_restore;
MORVEL_selectdisplay_t VOODOO_selectdisplay;
MORVEL_setvideomode_t VOODOO_setvideomode;
MORVEL_talloc_t VOODOO_talloc;
MORVEL_tupdate_t VOODOO_tupdate;
MORVEL_treset_t VOODOO_treset;
MORVEL_window_t VOODOO_window;
MORVEL_clearwindow_t VOODOO_clearwindow;
MORVEL_flushwindow_t VOODOO_flushwindow;
MORVEL_pageflip_t VOODOO_pageflip;
MORVEL_sync_t VOODOO_sync;
MORVEL_clip_t VOODOO_clip;
MORVEL_setstate_t VOODOO_setstate;
MORVEL_settexture_t VOODOO_settexture;
MORVEL_lockwindow_t VOODOO_lockwindow;
MORVEL_unlockwindow_t VOODOO_unlockwindow;
MORVEL_readrect_t VOODOO_readrect;
MORVEL_writerect_t VOODOO_writerect;
MORVEL_drawquad_t VOODOO_drawquad;
MORVEL_drawquadmesh_t VOODOO_drawquadmesh;
MORVEL_drawtri_t VOODOO_drawtri;
MORVEL_drawtrimesh_t VOODOO_drawtrimesh;
MORVEL_drawtristrip_t VOODOO_drawtristrip;
MORVEL_drawtrifan_t VOODOO_drawtrifan;
MORVEL_drawline_t VOODOO_drawline;
MORVEL_drawlinemesh_t VOODOO_drawlinemesh;
MORVEL_drawlinestrip_t VOODOO_drawlinestrip;
MORVEL_drawpoint_t VOODOO_drawpoint;
MORVEL_drawpointmesh_t VOODOO_drawpointmesh;
MORVEL_drawpointstrip_t VOODOO_drawpointstrip;

// The driver's own print service, installed by start-up when the host gave
// none: the text to standard output; a fatal one (kind 0) ends in the
// library's fatal report.
const char *VOODOO_message(int32_t kind, const char *text);

// For tests: the capability record as it stands (without filling it), and
// the driver back as the program starts (Glide shut down and unbound, no
// textures, the record to be filled again).
const driverabout *voodooaboutrecord();
void resetvoodoo();
