#!/usr/bin/env bash
# Builds rinkgame and starts it (./build.sh run) or builds everything and runs
# the tests (./build.sh test; ./build.sh build builds the same without running
# them).  Without RINKGAME_DIR, "run" starts rinkgame on
# a demo installation that mkdemodata writes into build/demodata.  Missing
# Debian packages are installed when run as root; otherwise the script names
# them.
#   RINK_SANITIZE=1       build with AddressSanitizer and UndefinedBehaviorSanitizer
#   RINK_SANITIZE=thread  build with ThreadSanitizer; "test" then builds and runs
#                         only the suites of the threaded modules
#   RINK_WERROR=1         treat warnings as errors
set -euo pipefail
# A relative game folder names a folder from where the script was started.
if [ -n "${RINKGAME_DIR:-}" ] && [ "${RINKGAME_DIR#/}" = "$RINKGAME_DIR" ]; then
  RINKGAME_DIR="$(pwd)/$RINKGAME_DIR"
  export RINKGAME_DIR
fi
cd "$(dirname "$0")"

mode=${1:-run}
case "$mode" in
  run) packages=(cmake ninja-build g++ libsdl2-dev fonts-dejavu-core libfreetype-dev espeak-ng) ;;
  test|build) packages=(cmake ninja-build g++ libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libpixman-1-dev libimagequant-dev fonts-dejavu-core libfreetype-dev espeak-ng) ;;
  *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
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
case "$sanitize" in
  1) flags+=(-DRINK_SANITIZE=ON); variant=sanitize ;;
  thread) flags+=(-DRINK_SANITIZE=thread -DRINK_BENCH=OFF); variant=tsan ;;
  *) flags+=(-DRINK_SANITIZE=OFF); variant=release ;;
esac
[ "$werror" = 1 ] && flags+=(-DRINK_WERROR=ON) || flags+=(-DRINK_WERROR=OFF)

if [ "$mode" = run ]; then
  dir=build/run-$variant
  cmake -S . -B "$dir" "${flags[@]}" -DRINK_TESTS=OFF -DRINK_BENCH=OFF >/dev/null
  # The program and the sound driver module it loads from its own folder.
  if [ -n "${RINKGAME_DIR:-}" ]; then
    cmake --build "$dir" --target rinkgame vkrsnd
    exec "$dir/bin/rinkgame"
  fi
  # Without the game's data files: a demo installation of our own, written
  # under build/ the first time and again when the tool that wrote it was
  # another version of mkdemodata.
  cmake --build "$dir" --target rinkgame vkrsnd mkdemodata
  demo="$(pwd)/build/demodata"
  version=$("$dir/bin/mkdemodata" --version)
  if [ "$(head -n 1 "$demo/MKDEMODATA.TXT" 2>/dev/null)" != "mkdemodata version $version" ]; then
    echo "Writing the demo installation into $demo"
    "$dir/bin/mkdemodata" "$demo"
  fi
  RINKGAME_DIR=$demo exec "$dir/bin/rinkgame"
fi

dir=build/$variant
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
if [ "$sanitize" = thread ]; then
  [ "$mode" = build ] && { cmake --build "$dir" --target test_platform test_lib_cmn test_lib_win test_lib_snd test_game; exit 0; }
  # The threaded modules: threads, timers, system tasks, the asynchronous
  # reader, file devices, queues, the platform's kernel, timers and display
  # pages, the controller ring of the match input, the audio frame's server,
  # the stream reader and the streamer.
  cmake --build "$dir" --target test_platform test_lib_cmn test_lib_win test_lib_snd test_game
  cd "$dir"
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
  ctest -j"$(nproc)" --output-on-failure --timeout 300 -R \
    '^(Plat(Events|Lock|Threads|Clock)|MMTimer(Manual|Real)|CritSects|Events|SysPages|Threads|Timer(Callbacks|Failures|Start|Stepping|Threads|Ticks)|SystemTasks|AsyncReader|FileDevices|KeyedQueue|QueueDefaults|QueueErrors|QueuePeers|OutOfOrder|ControllerRing|SysFile|Display|SndFrame|SndStream|StreamReader)\.'
  exit 0
fi
cmake --build "$dir"
[ "$mode" = build ] && exit 0
cd "$dir"
ctest -j"$(nproc)" --output-on-failure --timeout 300
