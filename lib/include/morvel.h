/* The renderer driver interface: the contract between the program and a
 * renderer driver module.  A plain C header, shared by the program and the
 * driver modules.
 *
 * A driver exports the 34 entries below by their plain C names
 * ("MORVEL_about"); the program binds them by their decorated names
 * ("_MORVEL_about@0", the argument bytes counted in 32-bit words) and calls
 * them only through its live entry table.  The driver calls back only through
 * the host-service record it is handed with state 19 and through messages to
 * the main window.  Every entry runs on the program's main thread. */
#ifndef MORVEL_H
#define MORVEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version both sides speak. */
#define MORVEL_VERSION 104

/* ---- records that cross the boundary ------------------------------------ */

/* The vertex of every draw entry: screen position (pixels, y down), depth
 * 0..1, 1/w (positive in front of the eye), colour and specular colour
 * (0xAARRGGBB; the specular word's top byte carries the fog factor), texture
 * coordinates 0..1. */
typedef struct screenvertex {
  float x, y, z;
  float rhw;
  uint32_t colour;
  uint32_t specular;
  float u, v;
} screenvertex;

/* One entry of a driver's display mode table.  Entry 0 is all zero (no mode);
 * entry 1 is 640 x 480 x 16 and entry 2 800 x 600 x 16. */
typedef struct drivermode {
  int32_t width, height;
  int32_t bitsperpixel;   /* 15 for an ARGB 1555 frame buffer, else 16, 24 or 32 */
  int32_t format;         /* the frame buffer's pixel format id */
  int32_t available;      /* 1 when the mode can be set */
  int32_t buffers;        /* colour buffers that fit, at most 3 */
  int32_t depthbuffers;   /* colour buffers that fit beside a depth buffer, at most 3 */
  int32_t reserved[3];
} drivermode;

/* The driver's capability record.  The driver owns it (filled on the first
 * MORVEL_about); it stays valid while the driver is bound.  On 32-bit it is
 * 128 bytes; the size word still reads 128 where pointers are wider. */
typedef struct driverabout {
  uint32_t cardid;        /* a four-character code, see the card ids below */
  uint32_t size;          /* 128 */
  uint32_t version;       /* MORVEL_VERSION */
  uint32_t flags;         /* driver information */
  int32_t texminwidth, texmaxwidth, texwidthstep;
  int32_t texminheight, texmaxheight, texheightstep;
  int32_t driverflag;
  int32_t texturemaxformat;        /* highest id the texture format table covers */
  const int32_t *textureformats;   /* a word per format id 0..highest, then -1 */
  int32_t palettemaxformat;
  const int32_t *paletteformats;
  int32_t modecount;               /* entries of the mode table, entry 0 included */
  const drivermode *modes;
  uint32_t reserved1[2];
  char cardname[32];               /* zero-terminated */
  int32_t cardkind;                /* Glide: 0 Voodoo Graphics, 1 Rush, 2 Voodoo2, 3 Banshee */
  int32_t texturememory;           /* bytes, a multiple of 16 */
  int32_t capabilities;
  uint32_t reserved2[2];
} driverabout;

#define MORVEL_ABOUTSIZE 128

/* Card ids. */
#define MORVEL_CARD_D3D 0x44334435u     /* "D3D5", the Direct3D driver */
#define MORVEL_CARD_VOODOO2 0x33444632u /* "3DF2", the Voodoo2 driver */
#define MORVEL_CARD_RAGE 0x52414745u    /* "RAGE", the Rage driver */
#define MORVEL_CARD_3DFX 0x33444658u    /* "3DFX", the built-in Voodoo Graphics driver */

/* Format table words: bit 0 the driver makes textures of the format, bit 2
 * the format is served without its alpha bit. */
#define MORVEL_FORMAT_CREATES 1
#define MORVEL_FORMAT_NOALPHA 4

/* What MORVEL_lockwindow returns; the driver allocates it and frees it in
 * MORVEL_unlockwindow. */
typedef struct lockrecord {
  void *pixels;     /* the first pixel of the locked buffer */
  int32_t pitch;    /* bytes */
  int32_t format;   /* pixel format id */
  int32_t width, height;
  int32_t buffer;   /* the driver's buffer number */
} lockrecord;

/* Pixel format ids of textures, format tables, modes and locks. */
enum textureformat {
  TEXTURE_NA = 0,
  TEXTURE_INDEX_4 = 1,
  TEXTURE_INDEX_8 = 2,
  TEXTURE_ARGB_1555 = 3,
  TEXTURE_RGB_565 = 4,
  TEXTURE_RGB_888 = 5,
  TEXTURE_ARGB_8888 = 6,
  TEXTURE_ARGB_4444 = 7,
  TEXTURE_ALPHAINTENSITY_44 = 8,
  TEXTURE_ALPHAINDEX_88 = 9,
  TEXTURE_RGB_555 = 10
};
#define TEXTURE_FORMATCOUNT 11

/* The names the texture report prints, by format id. */
#define MORVEL_TEXTUREFORMATNAMES                                                                    \
  {                                                                                                  \
    "TEXTURE_NA", "TEXTURE_INDEX_4", "TEXTURE_INDEX_8", "TEXTURE_ARGB_1555", "TEXTURE_RGB_565",     \
        "TEXTURE_RGB_888", "TEXTURE_ARGB_8888", "TEXTURE_ARGB_4444", "TEXTURE_ALPHAINTENSITY_44",   \
        "TEXTURE_ALPHAINDEX_88", "TEXTURE_RGB_555"                                                   \
  }

/* Render-state ids of MORVEL_setstate.  A state's value is a pointer-sized
 * word; float states carry the float's bits. */
enum morvelstate {
  state_texture = 1,
  state_culling = 2,          /* 0 none, 1 and 2 one winding each */
  state_clearcolour = 3,      /* 0xAARRGGBB */
  state_depthbuffer = 4,      /* 0 off, 1 Z, 2 W */
  state_dither = 5,
  state_shading = 6,          /* non-zero Gouraud */
  state_texturefilter = 7,    /* 0 point, 1 bilinear */
  state_lodbias = 8,          /* float bits */
  state_antialias = 9,
  state_transparency = 10,    /* 0 off, 1 colour key, 2 alpha */
  state_mipmap = 11,
  state_colourkey = 12,
  state_textureaddress = 13,  /* 0 clamp, 1 wrap */
  state_fogdensity = 14,
  state_fogcolour = 15,
  state_windowed = 18,        /* the driver keeps the desktop */
  state_hostservices = 19,    /* pointer to the hostservices record; 0 forgets it */
  state_fogmode = 21,
  state_fogstart = 22,
  state_fogend = 23,
  state_depthbias = 24,
  state_mainwindow = 25,      /* the main window: target of the mode-switch messages */
  state_hostprint = 26,       /* one host service alone: print */
  state_hostmessages = 27,    /* message registration */
  state_hostlock = 28,        /* display lock */
  state_interfaceversion = 31,
  state_restoresurfaces = 35,
  state_alphatest = 36,
  state_gamma = 101,
  state_depthbiaslevel = 102,
  state_swapinterval = 103,
  state_blend = 104,          /* 0 alpha, 1 additive, 2 darken, 3 modulate */
  state_fogtable = 105,       /* pointer to 64 fog bytes */
  state_depthwrite = 106,
  state_glideddraw = 107,
  state_passthrough = 108,    /* 1 the desktop's output, 0 the 3D output */
  state_overlay = 206,
  state_ragecombine1 = 301,
  state_ragecombine2 = 302,
  state_devicetype = 400,
  state_debuglevel = 401,
  state_statistics = 403,
  state_driverquery1 = 404,
  state_driverquery2 = 405,
  state_driverclip = 706
};

/* The mode-switch messages a driver sends its own handlers on the main
 * window thread: make its DirectDraw object, set the mode (wparam mode,
 * lparam buffers + 256 x depth flag), release the object. */
#define MORVEL_MSG_CREATEDDRAW 1124
#define MORVEL_MSG_SETMODE 1125
#define MORVEL_MSG_RELEASEDDRAW 1128

/* A main-window message handler installed through host service 2: called on
 * the window thread with the display record, the window, the message, its
 * two values and the result word; non-zero when it handled the message. */
typedef int32_t (*morvelmessagehandler)(void *display, void *window, uint32_t message, uintptr_t wparam,
                                        intptr_t lparam, intptr_t *result);

/* The program's services, handed to the driver with state 19. */
typedef struct hostservices {
  int32_t (*hosttasks)(void);                  /* runs the due system tasks once */
  void *(*getmainhwnd)(void);                  /* the main window, null when none */
  int32_t (*setwinmessagehandler)(uint32_t message, morvelmessagehandler handler);
  morvelmessagehandler (*getwinmessagehandler)(uint32_t message);
  int32_t (*hostddrawshare)(void *ddobject);   /* take (object) or give up (null) the display object */
  int32_t (*hostlock)(int32_t flag);           /* non-zero enters the display lock, 0 leaves it */
  const char *(*hostprint)(int32_t kind, const char *text); /* 0 fatal, 1 debug, 2 stdout, 3 debugger */
  intptr_t (*hostquery)(int32_t kind, intptr_t word);        /* 2: the display changed */
} hostservices;

/* ---- the entries, in slot order ------------------------------------------ */

typedef driverabout *MORVEL_about_t(void);
typedef int32_t MORVEL_is_t(void);
typedef int32_t MORVEL_init_t(void);
typedef int32_t MORVEL_restore_t(void);
typedef int32_t MORVEL_selectdisplay_t(int32_t card);
typedef int32_t MORVEL_setvideomode_t(int32_t mode, int32_t buffers, int32_t depth);
typedef intptr_t MORVEL_talloc_t(int32_t width, int32_t height, int32_t format, int32_t hint, int32_t mips);
typedef intptr_t MORVEL_tupdate_t(intptr_t texture, const void *texels, const uint32_t *palette);
typedef int32_t MORVEL_treset_t(void);
typedef int32_t MORVEL_window_t(int32_t buffer);
typedef int32_t MORVEL_clearwindow_t(void);
typedef int32_t MORVEL_flushwindow_t(void);
typedef int32_t MORVEL_pageflip_t(void);
typedef int32_t MORVEL_idle_t(void);
typedef int32_t MORVEL_sync_t(int32_t request);
typedef int32_t MORVEL_clip_t(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
typedef int32_t MORVEL_setstate_t(int32_t id, intptr_t value);
typedef int32_t MORVEL_settexture_t(intptr_t texture);
typedef lockrecord *MORVEL_lockwindow_t(void);
typedef int32_t MORVEL_unlockwindow_t(lockrecord *record);
typedef int32_t MORVEL_readrect_t(int32_t x, int32_t y, int32_t width, int32_t height, void *pixels);
typedef int32_t MORVEL_writerect_t(int32_t x, int32_t y, int32_t width, int32_t height, const void *pixels);
typedef int32_t MORVEL_drawquad_t(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2,
                                  const screenvertex *p3);
typedef int32_t MORVEL_drawquadmesh_t(int32_t count, const screenvertex *vertices, const uint32_t *indices);
typedef int32_t MORVEL_drawtri_t(const screenvertex *p0, const screenvertex *p1, const screenvertex *p2);
typedef int32_t MORVEL_drawtrimesh_t(int32_t count, const screenvertex *vertices, const uint32_t *indices);
typedef int32_t MORVEL_drawtristrip_t(int32_t count, const screenvertex *vertices);
typedef int32_t MORVEL_drawtrifan_t(int32_t count, const screenvertex *vertices);
typedef int32_t MORVEL_drawline_t(const screenvertex *p0, const screenvertex *p1);
typedef int32_t MORVEL_drawlinemesh_t(int32_t count, const screenvertex *vertices, const uint32_t *indices);
typedef int32_t MORVEL_drawlinestrip_t(int32_t count, const screenvertex *vertices);
typedef int32_t MORVEL_drawpoint_t(const screenvertex *p);
typedef int32_t MORVEL_drawpointmesh_t(int32_t count, const screenvertex *vertices, const uint32_t *indices);
typedef int32_t MORVEL_drawpointstrip_t(int32_t count, const screenvertex *vertices);

/* The entries in slot order with their argument bytes: X(name, bytes). */
#define MORVEL_ENTRIES(X) \
  X(about, 0)             \
  X(is, 0)                \
  X(init, 0)              \
  X(restore, 0)           \
  X(selectdisplay, 4)     \
  X(setvideomode, 12)     \
  X(talloc, 20)           \
  X(tupdate, 12)          \
  X(treset, 0)            \
  X(window, 4)            \
  X(clearwindow, 0)       \
  X(flushwindow, 0)       \
  X(pageflip, 0)          \
  X(idle, 0)              \
  X(sync, 4)              \
  X(clip, 16)             \
  X(setstate, 8)          \
  X(settexture, 4)        \
  X(lockwindow, 0)        \
  X(unlockwindow, 4)      \
  X(readrect, 20)         \
  X(writerect, 20)        \
  X(drawquad, 16)         \
  X(drawquadmesh, 12)     \
  X(drawtri, 12)          \
  X(drawtrimesh, 12)      \
  X(drawtristrip, 8)      \
  X(drawtrifan, 8)        \
  X(drawline, 8)          \
  X(drawlinemesh, 12)     \
  X(drawlinestrip, 8)     \
  X(drawpoint, 4)         \
  X(drawpointmesh, 12)    \
  X(drawpointstrip, 8)

#define MORVEL_ENTRYCOUNT 34

/* The 34 entry pointers, named after the entries; null is not bound. */
#define MORVEL_ENTRYFIELD(name, bytes) MORVEL_##name##_t *MORVEL_##name;

/* A driver slot: the module handle, then the entries in slot order. */
typedef struct driverslot {
  void *module;
  MORVEL_ENTRIES(MORVEL_ENTRYFIELD)
} driverslot;

#ifdef __cplusplus
}  /* extern "C" */
inline constexpr const char *textureformatnames[TEXTURE_FORMATCOUNT] = MORVEL_TEXTUREFORMATNAMES;
static_assert(sizeof(screenvertex) == 32, "screenvertex is 32 bytes");
static_assert(sizeof(drivermode) == 40, "drivermode is 40 bytes");
static_assert(sizeof(driverslot) == (MORVEL_ENTRYCOUNT + 1) * sizeof(void *), "a slot is 35 words");
#endif

#endif /* MORVEL_H */
