#!/usr/bin/env bash
# Photo service benchmark: GET and PUT of 5 MB bodies with 1 and 4 concurrent clients, one request
# per connection, Quillmark (headless, release build) against nginx set up the same way (loopback,
# keep-alive off, PUT through its dav module, one worker), measured in the same run; then
# Quillmark's peak memory with 5 MB and with 50 MB bodies; then ScanImageFolder against find.
# Everything runs inside a private network namespace with loopback only.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" != "--inside" ]; then
    command -v nginx >/dev/null || { echo "nginx is missing: QM_WITH_BENCH_TOOLS=1 scripts/deps.sh" >&2; exit 1; }
    "$here/scripts/build.sh" release quillmark bench_http_client bench_image_scan
    # Measures while holding the build lock, so no build on this machine competes for the cores.
    exec flock "${QM_BUILD_LOCK:-/tmp/quillmark-build.lock}" "$here/scripts/netns.sh" "$0" --inside
fi

bin="$here/build/release"
client="$bin/bench/http/bench_http_client"
tmp="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
qport=18080
nport=18090
mb=$((1024 * 1024))

mkdir -p "$tmp/q/Images/cam" "$tmp/n/www/cam" "$tmp/n/body"
# Both servers' files are made the same way, copies of one source: how a file was written decides
# how the page cache holds it, and sendfile reads a copied file measurably faster than one
# written in small blocks (nginx itself: about a quarter faster on the same bytes).
for size in 5 50; do
    head -c $((size * mb)) /dev/urandom > "$tmp/get$size.src"
    cp "$tmp/get$size.src" "$tmp/q/Images/cam/get$size.jpg"
    cp "$tmp/get$size.src" "$tmp/n/www/cam/get$size.jpg"
done

start_quillmark() {
    "$bin/src/quillmark" --headless --home "$tmp/q" --http-port "$qport" > "$tmp/q.log" 2>&1 &
    qpid=$!
    pids+=("$qpid")
    for _ in $(seq 100); do grep -q "Started Port: $qport" "$tmp/q.log" 2>/dev/null && return 0; sleep 0.1; done
    echo "Quillmark did not start:" >&2; cat "$tmp/q.log" >&2; exit 1
}
stop_quillmark() { kill "$qpid"; wait "$qpid" 2>/dev/null || true; }
peak_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }

user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user root;"
cat > "$tmp/n/nginx.conf" <<CONF
$user_line
worker_processes 1;
daemon off;
pid $tmp/n/nginx.pid;
error_log $tmp/n/error.log;
events { worker_connections 256; }
http {
    access_log off;
    sendfile on;
    keepalive_timeout 0;
    client_max_body_size 0;
    client_body_temp_path $tmp/n/body;
    proxy_temp_path $tmp/n/body;
    fastcgi_temp_path $tmp/n/body;
    uwsgi_temp_path $tmp/n/body;
    scgi_temp_path $tmp/n/body;
    server {
        listen 127.0.0.1:$nport;
        root $tmp/n/www;
        dav_methods PUT;
    }
}
CONF
nginx -c "$tmp/n/nginx.conf" -e "$tmp/n/error.log" &
pids+=("$!")
start_quillmark
sleep 0.5

run_rate() { # port op path size clients per-client -> MB/s
    local out
    # Each round starts with nothing dirty in the page cache: nginx leaves its uploads for the
    # kernel to write back later, which would otherwise happen during the next server's round.
    sync
    out="$("$client" "$@")" || { echo "failed requests: $out" >&2; exit 1; }
    echo "$out" | awk '{print $4}'
}
best() { printf '%s\n' "$@" | sort -g | tail -n 1; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# Nine rounds, as the other benchmarks run: one round is a fraction of a second, and a single
# disturbed round moves the best of five noticeably.
rounds=9
echo "HTTP, 5 MB bodies, one request per connection (MB/s, $rounds rounds, servers taking turns)"
printf '%-5s %-8s %12s %12s %8s   %12s %12s %8s\n' op clients quillmark nginx ratio "q median" "n median" ratio
for op in GET PUT; do
    for clients in 1 4; do
        per=$((40 / clients))
        path=/cam/get5.jpg
        [ "$op" = PUT ] && path=/cam
        qs=(); ns=()
        for _ in $(seq $rounds); do
            qs+=("$(run_rate $qport $op $path $((5 * mb)) $clients $per)")
            ns+=("$(run_rate $nport $op $path $((5 * mb)) $clients $per)")
        done
        qb="$(best "${qs[@]}")"; nb="$(best "${ns[@]}")"
        qm="$(median "${qs[@]}")"; nm="$(median "${ns[@]}")"
        printf '%-5s %-8s %12s %12s %8s   %12s %12s %8s\n' "$op" "$clients" "$qb" "$nb" "$(ratio "$qb" "$nb")" \
            "$qm" "$nm" "$(ratio "$qm" "$nm")"
    done
done
stop_quillmark

echo
echo "Quillmark peak memory (VmHWM), GET and PUT with 4 clients"
for size in 5 50; do
    start_quillmark
    "$client" $qport GET "/cam/get$size.jpg" $((size * mb)) 4 4 > /dev/null
    "$client" $qport PUT /cam $((size * mb)) 4 4 > /dev/null
    echo "  $size MB bodies: $(peak_kb "$qpid") kB"
    stop_quillmark
done

echo
"$bin/bench/images/bench_image_scan" 10000
