// Included before every source of the library and the game: the unbounded C
// calls are poisoned, so only their bounded forms (snprintf, vsnprintf, memcpy
// with a checked length) can be used.
#pragma once

#ifdef __cplusplus
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <cwchar>
#else
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#endif

#pragma GCC poison sprintf vsprintf strcpy strcat gets
