// Block functions of the file layer, for streaming: whole blocks of the
// handle's chunk size (16,384 bytes).  No archive look-up, no surface guard.
#pragma once

#include <cstdint>

int32_t openblockhandle(const char *path, int32_t *handle, int32_t *offset, int32_t *size, int32_t *blocksize);
int32_t readblockhandle(int32_t handle, void *buffer, int32_t blocks);
int32_t seekblockhandle(int32_t handle, int32_t position);
int32_t closeblockhandle(int32_t handle);
int32_t blockhandlefile(int32_t handle);
