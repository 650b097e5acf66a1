#!/usr/bin/env bash
# Audit trail benchmark: scripts/bench-audit.sh [rows (1000000)]
# 1. The chain check of a trail of that many rows (goal: 5 s), with the floor of reading the same
#    rows without hashing, and the sqlite3 tool reading them as the peer.
# 2. The photo service's PUT throughput (5 MiB bodies, one client) of the headless program with its
#    audit trail and without it (QM_BENCH_AUDIT_OFF=1), the best of five rounds taking turns (goal: at
#    most 5 % less). Before the other copy's round, the trail has recorded every photo of the round.
# Release build; everything runs inside the loopback-only namespace, outside the build lock.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" != "--inside" ]; then
    command -v sqlite3 >/dev/null || { echo "needs the sqlite3 command-line tool (package sqlite3)" >&2; exit 2; }
    "$here/scripts/build.sh" release quillmark bench_http_client bench_audit_verify
    exec "$here/scripts/netns.sh" "$0" --inside "${1:-1000000}"
fi
rows="$2"
bin="$here/build/release"
tmp="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/v"
read -r _ verify _ readonly _ _ < <("$bin/bench/audit/bench_audit_verify" "$tmp/v" "$rows")
peer=1e9
for _ in 1 2 3; do
    s=$( { /usr/bin/time -f %e sqlite3 "$tmp/v/appinfo.adb" "SELECT * FROM AuditLog" > /dev/null; } 2>&1 )
    peer=$(awk -v a="$peer" -v b="$s" 'BEGIN { print (b < a ? b : a) }')
done
rm -rf "$tmp/v"

# Two headless copies, one without its audit trail, each on its own folder and port.
start() { # name port env...
    local name=$1 port=$2; shift 2
    # The service takes uploads only into a camera folder that exists.
    mkdir -p "$tmp/$name/Images/cam"
    env "$@" "$bin/src/quillmark" --headless --home "$tmp/$name" --http-port "$port" > "$tmp/$name.log" 2>&1 &
    pids+=("$!")
    for _ in $(seq 100); do grep -q "Started Port: $port" "$tmp/$name.log" 2>/dev/null && return 0; sleep 0.1; done
    echo "Quillmark did not start:" >&2; cat "$tmp/$name.log" >&2; exit 1
}
start with 18180 QM_BENCH_AUDIT_OFF=0
start without 18182 QM_BENCH_AUDIT_OFF=1
mb=$((1024 * 1024))
best_with=0; best_without=0; lag=0
caught_up() { # rows: waits until the copy with the trail has recorded that many stored photos
    for _ in $(seq 1200); do
        [ "$(sqlite3 "$tmp/with/appinfo.adb" "SELECT count(*) FROM AuditLog WHERE Action='photo.stored'" 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
for round in 1 2 3 4 5; do
    for side in with without; do
        port=18180; [ $side = without ] && port=18182
        rm -f "$tmp/$side/Images/cam/"*.jpg; sync
        figure=$("$bin/bench/http/bench_http_client" "$port" PUT /cam $((5 * mb)) 1 24 | awk '{print $4}') ||
            { echo "uploads to the copy $side its audit trail failed:" >&2; cat "$tmp/$side.log" >&2; exit 1; }
        if [ $side = with ]; then
            # The trail's work for these uploads finishes before anything else is measured, so
            # none of it falls into the other copy's round.
            t0=$(date +%s.%N)
            caught_up $((round * 24)) || { echo "the audit trail did not catch up:" >&2; cat "$tmp/with.log" >&2; exit 1; }
            lag=$(awk -v a="$lag" -v b="$(date +%s.%N)" -v t="$t0" 'BEGIN { d = b - t; print (d > a ? d : a) }')
            best_with=$(awk -v a="$best_with" -v b="$figure" 'BEGIN { print (b > a ? b : a) }')
        else
            best_without=$(awk -v a="$best_without" -v b="$figure" 'BEGIN { print (b > a ? b : a) }')
        fi
    done
done
stored=$(sqlite3 "$tmp/with/appinfo.adb" "SELECT count(*) FROM AuditLog WHERE Action='photo.stored'" 2>/dev/null || echo 0)

echo "floor: reading $rows rows without hashing ${readonly} s; sqlite3 reads them in ${peer} s"
echo "PUT 5 MiB, one client: ${best_with} MB/s with the audit trail (${stored} photos recorded), ${best_without} MB/s without"
awk -v l="$lag" 'BEGIN { printf "the trail held all rows at most %.2f s after a round'"'"'s last upload\n", l }'
awk -v v="$verify" -v r="$rows" 'BEGIN { printf "audit verify %d rows: %.2f s (goal <= 5 s) %s\n", r, v, (v <= 5 ? "ok" : "MISSED") }'
awk -v a="$best_with" -v b="$best_without" 'BEGIN { c = b > 0 ? (1 - a / b) * 100 : 100;
    printf "audit cost on PUT throughput: %.1f %% (goal <= 5 %%) %s\n", c, (c <= 5 ? "ok" : "MISSED") }'
