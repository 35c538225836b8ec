#!/usr/bin/env bash
# Builds Cuaderno and runs every test: once as built for use, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cuaderno_root=$(cd "$(dirname "$0")" && pwd)
source "$cuaderno_root/scripts/packages.sh"
cuaderno_install_missing

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== build"
cuaderno_configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
(cd "$cuaderno_root/build" && ctest --output-on-failure -j "$jobs")

echo "== build with sanitizers"
cuaderno_configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCUADERNO_SANITIZE=ON -DCUADERNO_BENCHMARKS=OFF
echo "== tests with sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$cuaderno_root/build-sanitize" && ctest --output-on-failure -j "$jobs")
