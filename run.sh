#!/usr/bin/env bash
# Builds Cuaderno and starts it.
set -euo pipefail
cuaderno_root=$(cd "$(dirname "$0")" && pwd)
source "$cuaderno_root/scripts/packages.sh"
cuaderno_install_missing
cuaderno_configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
exec "$cuaderno_root/build/bin/cuaderno" "$@"
