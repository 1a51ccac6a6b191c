// Process environment.
#pragma once

#include <cstddef>

namespace plat {

// Copies the variable's value into buffer (cut to size - 1); false when unset.
bool getenvironment(const char *name, char *buffer, size_t size);
bool hasenvironment(const char *name);
// Sets (or with a null value removes) a variable, overwriting an existing one.
void setenvironment(const char *name, const char *value);

}  // namespace plat
