#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the client.
# Without LUMO_SETTINGS of your own, the client talks to the sample back end on loopback
# (tools/sample_backend), so a first run shows content instead of network errors.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMO_BUILD_DIR:-$root/build}"

port="${LUMO_SAMPLE_PORT:-18443}"
# A port already taken (another run's sample back end, most likely) is found before the build, not
# after it.
if [ -z "${LUMO_SETTINGS:-}" ]; then
    if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
        echo "run.sh: LUMO_SAMPLE_PORT=$port is not a port number (1-65535)" >&2
        exit 1
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        echo "run.sh: port $port on 127.0.0.1 is taken (another run's sample back end?);" \
            "start this one on a free port: LUMO_SAMPLE_PORT=<port> bash scripts/run.sh" >&2
        exit 1
    fi
fi

bash "$root/scripts/setup.sh"
# Only what a run needs (the client, its libraries and the sample back end): the tests and
# benchmarks are most of a clean build. LUMO_TARGETS= (empty) builds everything.
jobs="${LUMO_JOBS:-$(nproc)}"
echo "run.sh: building the client and the sample back end in $build with $jobs parallel jobs" \
    "(LUMO_JOBS=N to change it). A first build is about 25 CPU-minutes of compiling: 4-6 minutes" \
    "on 8 free cores, 12-15 on 2, longer on a busy machine; with the compiler cache of an earlier" \
    "build of the same commit, a few minutes. Progress: [done/total steps, share, seconds so far]."
# Ninja's progress line, with the share done and the time so far.
export NINJA_STATUS="${NINJA_STATUS:-[%f/%t %p %es] }"
LUMO_JOBS="$jobs" LUMO_TARGETS="${LUMO_TARGETS-lumo_pc lumo_sample_backend}" bash "$root/scripts/build.sh"

backend_pid=""
backend_log=""
if [ -z "${LUMO_SETTINGS:-}" ]; then
    # This user's own loopback authority, made at the first run and kept out of the tree; it can
    # vouch for 127.0.0.1 and localhost only, and its key is gone once the server's is signed.
    certs="${XDG_DATA_HOME:-$HOME/.local/share}/lumo-sample/certs"
    bash "$root/tests/support/certs/make_certs.sh" "$certs"
    # The back end reads its fixtures from this checkout, wherever the build folder is; what it
    # says goes to a log of its port that run.sh shows when it stops. It writes to a file of its
    # own until it is up, so a run that cannot start leaves the log of a running one alone.
    backend_log="$(mktemp "$build/sample-backend-$port.XXXXXX.log")"
    LUMO_SOURCE_DIR="$root" LUMO_SAMPLE_CERT_DIR="$certs" "$build/bin/lumo_sample_backend" "$port" \
        >"$backend_log" 2>&1 &
    backend_pid=$!
    trap '[ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null || true' EXIT
    # One settings file a port: a second run on another port does not redirect the first one's client.
    settings="$build/sample-settings-$port.ini"
    # The client takes the page script only with a digest it was given: the sample back end's own
    # script, as it is in the tree now.
    script="$root/tools/sample_backend/fixtures/static/lumo_js_embed/auto_expand.js"
    script_sha256="$(sha256sum "$script" | cut -d' ' -f1)"
    {
        echo "[hosts]"
        for k in api_dev api_test api_online message_dev message_test message_online; do
            echo "$k=https://127.0.0.1:$port"
        done
        echo "[network]"
        echo "extra_ca_file=$certs/test-ca.pem"
        echo "[web]"
        # The service's own pages (agreements, complaint, the topic call) come from the sample back end too.
        for k in domain domain_test domain_dev; do
            echo "$k=https://127.0.0.1:$port"
        done
        echo "script_host=https://127.0.0.1:$port/static"
        echo "script_sha256=$script_sha256"
        # The developer pages of a test build open the sample back end's test page and package.
        echo "[dev]"
        echo "test_bridge_url=https://127.0.0.1:$port/static/dev/bridge.html"
        echo "activity_link=zorvanlu://app.lumozol/browser?url=https%3A%2F%2F127.0.0.1%3A$port%2Fstatic%2Fdev%2Fbridge.html"
        echo "test_apk_url=https://127.0.0.1:$port/static/dev/lumo_test.apk"
        echo "cancel_apk_url=https://127.0.0.1:$port/static/dev/lumo_test.apk"
    } > "$settings"
    export LUMO_SETTINGS="$settings"
    # Up once it names its address; a back end that ends first says why in its log.
    for _ in $(seq 100); do
        grep -q '^sample back end on ' "$backend_log" 2>/dev/null && break
        kill -0 "$backend_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q '^sample back end on ' "$backend_log" 2>/dev/null; then
        echo "run.sh: the sample back end did not start on port $port (another port:" \
            "LUMO_SAMPLE_PORT=<port> bash scripts/run.sh); what it said:" >&2
        cat "$backend_log" >&2
        rm -f "$backend_log"
        exit 1
    fi
    # Up: its log takes the port's name (the same file, still written to).
    mv -f "$backend_log" "$build/sample-backend-$port.log"
    backend_log="$build/sample-backend-$port.log"
    echo "run.sh: sample back end on https://127.0.0.1:$port, log: $backend_log"
fi

status=0
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bin/lumo_pc" "$@" || status=$?
else
    "$build/bin/lumo_pc" "$@" || status=$?
fi
if [ -n "$backend_pid" ] && ! kill -0 "$backend_pid" 2>/dev/null; then
    echo "run.sh: the sample back end stopped while the client ran; its log ($backend_log):" >&2
    cat "$backend_log" >&2
fi
exit "$status"
