// The memory viewer: a full-screen, keyboard-driven list of the blocks of a
// memory class drawn through a debug device, with totals, sorting, class
// switching, block viewers and the "MEMMAP??.TXT" writer.
#pragma once

#include <cstdint>

struct debugdevice;

// A block viewer works on the selected block (its user data) and draws
// through the device until a key sends it back.
using memviewerproc = void (*)(const debugdevice *device, void *block);

// Runs the viewer on the display window until Escape.
void memsizedisplay();
// The same on the text screen.
void monomemsizedisplay();
// The same on any device.
void memsizedisplayi(const debugdevice *device);

// Writes the current list to the first free "MEMMAP00.TXT" .. "MEMMAP99.TXT"
// ("MEMMAPxx.TXT" when all exist).
void writememmap();
// Appends a viewer to the table; 0 when the table is full.
int32_t addmemviewer(const char *name, memviewerproc routine);
// Reserved and free blocks of the current class, sentinels not counted.
int32_t countmemblocks();
// The class the viewer shows; it stays from one use to the next.
int32_t getmemviewclass();
void setmemviewclass(int32_t number);
// An address 256 bytes into the first free block of at least 4,096 bytes of
// the current class, or null.
void *findmemviewspace();
