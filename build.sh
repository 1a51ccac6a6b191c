#!/usr/bin/env bash
# Builds rinkgame and starts it (./build.sh run) or builds everything and runs
# the tests (./build.sh test).  Missing Debian packages are installed when run
# as root; otherwise the script names them.
#   RINK_SANITIZE=1  build with AddressSanitizer and UndefinedBehaviorSanitizer
#   RINK_WERROR=1    treat warnings as errors
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
case "$mode" in
  run) packages=(cmake ninja-build g++ libsdl2-dev) ;;
  test) packages=(cmake ninja-build g++ libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev) ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages; install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

sanitize=${RINK_SANITIZE:-0}
werror=${RINK_WERROR:-0}
flags=(-G Ninja -DCMAKE_BUILD_TYPE=Release)
[ "$sanitize" = 1 ] && flags+=(-DRINK_SANITIZE=ON) || flags+=(-DRINK_SANITIZE=OFF)
[ "$werror" = 1 ] && flags+=(-DRINK_WERROR=ON) || flags+=(-DRINK_WERROR=OFF)
variant=release
[ "$sanitize" = 1 ] && variant=sanitize

if [ "$mode" = run ]; then
  dir=build/run-$variant
  cmake -S . -B "$dir" "${flags[@]}" -DRINK_TESTS=OFF -DRINK_BENCH=OFF >/dev/null
  cmake --build "$dir" --target rinkgame
  exec "$dir/bin/rinkgame"
fi

dir=build/$variant
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir"
cd "$dir"
ctest -j"$(nproc)" --output-on-failure --timeout 300
