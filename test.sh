#!/usr/bin/env bash
# Builds Cuaderno and runs every test: once as built for use, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cuaderno_root=$(cd "$(dirname "$0")" && pwd)
source "$cuaderno_root/scripts/packages.sh"
cuaderno_install_missing

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# Runs a command with a PulseAudio server of its own, whose only output is a null sink,
# in a fresh runtime folder; the server is stopped by its process id afterwards.
with_sound_server() {
    local runtime server status=0
    runtime=$(mktemp -d)
    XDG_RUNTIME_DIR=$runtime PULSE_STATE_PATH=$runtime/state pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --log-target=stderr -L module-null-sink \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$runtime/native" \
        >"$runtime/server.log" 2>&1 &
    server=$!
    trap "kill $server 2>/dev/null; rm -rf '$runtime'" EXIT
    for _ in $(seq 100); do [ -S "$runtime/native" ] && break; sleep 0.1; done
    if [ -S "$runtime/native" ]; then
        XDG_RUNTIME_DIR=$runtime PULSE_SERVER=unix:$runtime/native "$@" || status=$?
    else
        echo "the sound server did not start:" >&2
        cat "$runtime/server.log" >&2
        status=1
    fi
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    trap - EXIT
    rm -rf "$runtime"
    return $status
}

echo "== build"
cuaderno_configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
(cd "$cuaderno_root/build" && ctest --output-on-failure -j "$jobs" -LE audio)
echo "== tests of real playback"
(cd "$cuaderno_root/build" && CUADERNO_AUDIO_TEST=1 with_sound_server ctest --output-on-failure -L audio)

echo "== build with sanitizers"
cuaderno_configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCUADERNO_SANITIZE=ON -DCUADERNO_BENCHMARKS=OFF
echo "== tests with sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$cuaderno_root/build-sanitize" && ctest --output-on-failure -j "$jobs" -LE audio)
(cd "$cuaderno_root/build-sanitize" && CUADERNO_AUDIO_TEST=1 with_sound_server ctest --output-on-failure -L audio)
