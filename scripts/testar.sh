#!/usr/bin/env bash
# Installs what is missing, builds everything (the game, the tools, the tests
# and the fuzz targets) and runs every test. Window and OpenGL tests run
# under Xvfb with Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --testes
jobs=$(nproc)

# Fuzz targets: clang with libFuzzer and sanitizers, a build of their own.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZORVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$jobs"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEL_FUZZ_DIR="$PWD/build-fuzz/tests/fuzz"
cmake --build build -j"$jobs"
export LIBGL_ALWAYS_SOFTWARE=1
cd build
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600 -j"$jobs"
