#!/usr/bin/env bash
# Builds the unpacker's and the archive parser's fuzz targets with clang and libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer, into $1 (default
# build/fuzz).  Exits 0 without building when clang or libFuzzer is missing.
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
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' |
    "$cxx" -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "fuzz: $cxx has no libFuzzer (libclang-rt-dev), fuzz targets not built" >&2
  exit 0
fi
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -Wall -Wextra
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
  -I"$root/lib/include" -I"$root/tests/support" -include "$root/lib/include/safecalls.h")
support=("$root/lib/cmn/unpack.cpp" "$root/tests/fuzz/errorstub.cpp" "$root/tests/support/packwriter.cpp")
pids=()
for src in "$root"/tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  "$cxx" "${flags[@]}" "$src" "${support[@]}" -o "$out/$name" &
  pids+=($!)
done
# The archive header parser and look-up.
"$cxx" "${flags[@]}" "$root/tests/fuzz/viv_fuzz.cpp" "$root/lib/cmn/locatbig.cpp" "$root/tests/fuzz/errorstub.cpp" \
  -o "$out/fuzz_viv" &
pids+=($!)
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
