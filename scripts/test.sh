#!/usr/bin/env bash
# Installs what the project needs, builds it and runs the whole test suite through CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMO_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
# qmllint over every module: an unqualified access or an unresolved type fails the run; the other
# kinds are counted only.
bash "$root/scripts/qmllint.sh" --fail-on unqualified,unresolved
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
