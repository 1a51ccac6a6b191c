#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer, under AddressSanitizer and
# UndefinedBehaviorSanitizer, into the CMake build folder $1 (default
# build/fuzz; the programs land in $1/bin).  Exits 0 without building when
# clang or libFuzzer is missing.
#
# The whole project is configured with RINK_FUZZ=ON: the platform layer, the
# library and the game's subsystems are built instrumented, and every
# tests/fuzz/fuzz_NAME.cpp becomes the program fuzz_NAME linked against all of
# them and the fixture writers of tests/support.  Adding a target is dropping
# a fuzz_NAME.cpp in this folder: define LLVMFuzzerTestOneInput, and, when
# wanted, fuzzsetup() for one-time set-up and fuzzseeds() for seed inputs made
# by our writers (see fuzzmain.h).  run.sh picks it up with the rest.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/fuzz}
cxx=${CLANGXX:-}
if [ -z "$cxx" ]; then
  for c in clang++ clang++-16 clang++-15 clang++-14; do
    if command -v "$c" >/dev/null; then cxx=$c; break; fi
  done
fi
if [ -z "$cxx" ]; then
  echo "fuzz: no clang++, fuzz targets not built" >&2
  exit 0
fi
cc=${CLANGCC:-${cxx/clang++/clang}}
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' |
    "$cxx" -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "fuzz: $cxx has no libFuzzer (libclang-rt-dev), fuzz targets not built" >&2
  exit 0
fi
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
  -DRINK_FUZZ=ON -DRINK_SANITIZE=ON -DRINK_WERROR=OFF -DRINK_TESTS=OFF -DRINK_BENCH=OFF >/dev/null
cmake --build "$out"
