#!/usr/bin/env bash
# Installs what the project needs, builds it and runs the whole test suite through CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMO_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
# qmllint's counts, reported only for now: --fail-on unqualified,unresolved once they are gone.
bash "$root/scripts/qmllint.sh" || true
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
