#!/usr/bin/env bash
# Configures and builds the client, its tests and benchmarks into ./build (or $LUMO_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMO_BUILD_DIR:-$root/build}"

# Lets a clean clone in another folder reuse this machine's compiler cache.
export CCACHE_BASEDIR="$root"
# Debug info would otherwise tie every cache entry to the checkout's folder.
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

# LUMO_JOBS limits the compile jobs (several builds on one machine share its cores and memory), and
# the moc and uic processes that each target's automatic step starts at once; without it, one a
# core ("AUTO"). The value stays in the folder's cache, so it is passed every time.
jobs="${LUMO_JOBS:-$(nproc)}"
# Release: -O2 without debug information. LUMO_BUILD_TYPE=RelWithDebInfo (or Debug) for a build to
# debug, in a folder of its own (LUMO_BUILD_DIR): every compile line differs.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${LUMO_BUILD_TYPE:-Release}" \
    -DCMAKE_AUTOGEN_PARALLEL="${LUMO_JOBS:-AUTO}" >/dev/null
# CMake 3.25 does not rerun moc for headers that a re-glob adds to an existing build; dropping the
# stamp makes it check every header again (only changed ones are processed).
rm -f "$build"/app/App_autogen/timestamp "$build"/app/*/App*_autogen/timestamp \
    "$build"/app/common/widgets/App*_autogen/timestamp
cmake --build "$build" --parallel "$jobs" ${LUMO_TARGETS:+--target $LUMO_TARGETS}
