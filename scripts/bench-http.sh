#!/usr/bin/env bash
# Photo service benchmark, one request per connection (Connection: close), Quillmark (headless,
# release build) against nginx tuned for the same work: one worker, keep-alive off, PUT through its
# dav module with a 1 MiB body buffer, once with sendfile on and once off (the better one is the
# peer). Three clients: our own (bench_http_client), wrk and ab. Works: PUT and GET of 5 MiB,
# GET of 13 bytes (the cost of a connection), with 1 and 4 clients. For PUT also the disk's floor:
# bench_put_floor stores the same bodies durably (write, sync, rename, sync the folder) without any
# network, to the same names as the server gets them (new photos for our client, one URL replaced
# again and again for wrk). And the floor with the network added: bench_put_receiver, a bare
# receiver that stores each upload the fastest way measured, shown for reference next to the goal.
# Then Quillmark's peak memory with 5 MiB and 50 MiB bodies. One line per goal at the end.
# Everything runs inside a private network namespace with loopback only. QM_BENCH_ROUNDS and
# QM_BENCH_WORKS (say "PUT5") narrow a run while working on one part.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" != "--inside" ]; then
    for tool in nginx wrk ab; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: QM_WITH_BENCH_TOOLS=1 scripts/deps.sh" >&2; exit 1; }
    done
    "$here/scripts/build.sh" release quillmark bench_http_client bench_put_floor bench_put_receiver bench_image_scan
    # Measures outside the build lock: holding it would keep every build on this machine waiting
    # for the whole run. Builds running meanwhile show in the figures; the floors are measured alongside.
    exec "$here/scripts/netns.sh" "$0" --inside
fi

bin="$here/build/release"
client="$bin/bench/http/bench_http_client"
floor="$bin/bench/http/bench_put_floor"
receiver="$bin/bench/http/bench_put_receiver"
tmp="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
qport=18080
non=18090  # nginx, sendfile on
noff=18092 # nginx, sendfile off
bport=18094 # the bare receiver
mb=$((1024 * 1024))
rounds="${QM_BENCH_ROUNDS:-5}"

mkdir -p "$tmp/q/Images/cam" "$tmp/n/www/cam" "$tmp/n/body" "$tmp/floor" "$tmp/bare"
# Both servers' files are made the same way, copies of one source: how a file was written decides
# how the page cache holds it (sendfile reads a copied file measurably faster).
for size in 5 50; do
    head -c $((size * mb)) /dev/urandom > "$tmp/get$size.src"
    cp "$tmp/get$size.src" "$tmp/q/Images/cam/get$size.jpg"
    cp "$tmp/get$size.src" "$tmp/n/www/cam/get$size.jpg"
done
printf 'twelve bytes\n' > "$tmp/small.src"
cp "$tmp/small.src" "$tmp/q/Images/cam/small.jpg"
cp "$tmp/small.src" "$tmp/n/www/cam/small.jpg"
head -c $((5 * mb)) /dev/urandom > "$tmp/put5.src"
cat > "$tmp/put.lua" <<LUA
wrk.method = "PUT"
local f = io.open("$tmp/put5.src", "rb")
wrk.body = f:read("*a")
f:close()
wrk.headers["Connection"] = "close"
LUA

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
    keepalive_timeout 0;
    client_max_body_size 0;
    # Bodies up to 1 MiB stay in memory and larger ones go to disk in 1 MiB writes: about three
    # times faster on PUT than the default 16 KiB.
    client_body_buffer_size 1m;
    client_body_temp_path $tmp/n/body;
    proxy_temp_path $tmp/n/body;
    fastcgi_temp_path $tmp/n/body;
    uwsgi_temp_path $tmp/n/body;
    scgi_temp_path $tmp/n/body;
    server {
        listen 127.0.0.1:$non;
        root $tmp/n/www;
        sendfile on;
        dav_methods PUT;
    }
    server {
        listen 127.0.0.1:$noff;
        root $tmp/n/www;
        sendfile off;
        dav_methods PUT;
    }
}
CONF
nginx -c "$tmp/n/nginx.conf" -e "$tmp/n/error.log" &
pids+=("$!")
"$receiver" "$bport" "$tmp/bare" 4 &
pids+=("$!")
start_quillmark
sleep 0.5

# wrk's error counts against Quillmark, kept in a file: measurements run in subshells.
: > "$tmp/wrk-errors"
# One measurement: tool port work clients -> the figure (MB/s, or requests/s for GET13).
measure() {
    local tool=$1 port=$2 work=$3 clients=$4 out path size per
    case $work in
        PUT5) path=/cam; size=$((5 * mb)); per=$((24 / clients)) ;;
        GET5) path=/cam/get5.jpg; size=$((5 * mb)); per=$((40 / clients)) ;;
        # 2000 requests took a fifth of a second, and one server's rounds then differed by half.
        GET13) path=/cam/small.jpg; size=13; per=$((8000 / clients)) ;;
    esac
    # Each measurement starts with nothing dirty in the page cache: nginx leaves its uploads for
    # the kernel to write back later, which would otherwise happen during the next one. PUTs start
    # in folders without earlier uploads, as the floor's does.
    [ "$work" = PUT5 ] && rm -f "$tmp/q/Images/cam/"2024013[0-9]*.jpg "$tmp/n/www/cam/"2024013[0-9]*.jpg "$tmp/bare/"2024013[0-9]*.jpg
    sync
    case $tool in
        ours)
            out="$("$client" "$port" "${work%%[0-9]*}" "$path" "$size" "$clients" "$per")" || {
                echo "failed requests ($tool $port $work $clients): $out" >&2; exit 1; }
            if [ "$work" = GET13 ]; then echo "$out" | awk '{printf "%.0f", $1 / $3}'; else echo "$out" | awk '{print $4}'; fi
            ;;
        wrk)
            local args=(-t "$((clients < 2 ? 1 : 2))" -c "$clients" -d "${QM_WRK_SECONDS:-2}s" -H "Connection: close")
            if [ "$work" = PUT5 ]; then
                out="$(wrk "${args[@]}" -s "$tmp/put.lua" "http://127.0.0.1:$port/cam/20240131999999.jpg")"
            else
                out="$(wrk "${args[@]}" "http://127.0.0.1:$port$path")"
            fi
            if echo "$out" | grep -q "Socket errors\|Non-2xx"; then
                # wrk counts an answer that ends with the connection (no Content-Length, as the
                # "200 OK" of a PUT and every error answer are written) as a read error although
                # it read it whole; so only GET, whose answers carry their length, is held to none.
                if [ "$port" = "$qport" ] && [ "$work" != PUT5 ]; then
                    echo "$work $clients: $(echo "$out" | grep "errors\|Non-2xx" | tr -s ' ')" >> "$tmp/wrk-errors"
                elif [ "$port" != "$qport" ]; then
                    echo "wrk reported errors (nginx $port $work $clients):" >&2; echo "$out" | grep "errors\|Non-2xx" >&2
                fi
            fi
            local rps; rps="$(echo "$out" | awk '/^Requests\/sec/ {print $2}')"
            if [ "$work" = GET13 ]; then printf '%.0f' "$rps"; else awk -v r="$rps" -v s="$size" 'BEGIN {printf "%.1f", r * s / 1e6}'; fi
            ;;
        ab)
            local n=$((per * clients))
            out="$(ab -q -n "$n" -c "$clients" "http://127.0.0.1:$port$path" 2>&1)"
            if ! echo "$out" | grep -q "^Failed requests: *0"; then echo "ab failures ($port $work $clients)" >&2; fi
            local rps; rps="$(echo "$out" | awk '/^Requests per second/ {print $4}')"
            if [ "$work" = GET13 ]; then printf '%.0f' "$rps"; else awk -v r="$rps" -v s="$size" 'BEGIN {printf "%.1f", r * s / 1e6}'; fi
            ;;
        floor | floor-one-name)
            rm -rf "$tmp/floor"; mkdir -p "$tmp/floor"; sync
            local mode=(); [ "$tool" = floor-one-name ] && mode=(one-name)
            "$floor" "$tmp/floor" "$size" "$clients" "$per" "${mode[@]}" | awk '{print $4}'
            ;;
    esac
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN {print (a > b) ? a : b}'; }

goals=()
refs=()
goal() { # name figure bound
    local verdict=MISSED
    awk -v f="$2" -v b="$3" 'BEGIN {exit !(f >= b)}' && verdict=ok
    goals+=("$(printf '%s: %s (goal >= %s) %s' "$1" "$2" "$3" "$verdict")")
}

echo "Median of $rounds rounds, servers taking turns. MB/s; GET13 in requests/s."
printf '%-6s %-3s %-5s %10s %10s %10s %8s %10s %8s %10s %8s\n' work cl tool quillmark "nginx on" "nginx off" "q/nginx" floor "q/floor" bare "q/bare"
for work in ${QM_BENCH_WORKS:-PUT5 GET5 GET13}; do
    for clients in 1 4; do
        tools=(ours wrk ab)
        [ "$work" = PUT5 ] && tools=(ours wrk)
        for tool in "${tools[@]}"; do
            qs=(); ons=(); offs=(); fls=(); bares=()
            for _ in $(seq "$rounds"); do
                qs+=("$(measure "$tool" $qport $work $clients)")
                ons+=("$(measure "$tool" $non $work $clients)")
                offs+=("$(measure "$tool" $noff $work $clients)")
                # The floor does what the server does for this client: wrk PUTs one URL over and over.
                [ "$work" = PUT5 ] && [ "$tool" = ours ] && fls+=("$(measure floor 0 $work $clients)")
                [ "$work" = PUT5 ] && [ "$tool" = wrk ] && fls+=("$(measure floor-one-name 0 $work $clients)")
                [ "$work" = PUT5 ] && bares+=("$(measure "$tool" $bport $work $clients)")
            done
            q="$(median "${qs[@]}")"; on="$(median "${ons[@]}")"; off="$(median "${offs[@]}")"
            n="$(max "$on" "$off")"
            r="$(ratio "$q" "$n")"
            fl="-"; rf="-"; bare="-"; rb="-"
            if [ "$work" = PUT5 ]; then
                fl="$(median "${fls[@]}")"; rf="$(ratio "$q" "$fl")"
                bare="$(median "${bares[@]}")"; rb="$(ratio "$q" "$bare")"
                refs+=("PUT 5 MiB, $clients client(s), $tool: bare receiver x durable floor $(ratio "$bare" "$fl"), Quillmark x bare receiver $rb")
            fi
            printf '%-6s %-3s %-5s %10s %10s %10s %8s %10s %8s %10s %8s\n' $work $clients $tool "$q" "$on" "$off" "$r" "$fl" "$rf" "$bare" "$rb"
            case $work in
                PUT5)
                    # nginx does not sync: with the photo on disk before "200 OK" the floor is the bar.
                    if awk -v r="$r" 'BEGIN {exit !(r >= 1.0)}'; then
                        goal "PUT 5 MiB, $clients client(s), $tool, x tuned nginx" "$r" 1.00
                    else
                        goal "PUT 5 MiB, $clients client(s), $tool, x durable floor (nginx x$r)" "$rf" 0.90
                    fi ;;
                GET5) goal "GET 5 MiB, $clients client(s), $tool, x better nginx" "$r" 1.00 ;;
                GET13) goal "GET 13 B, $clients client(s), $tool, x nginx requests/s" "$r" 0.80 ;;
            esac
        done
    done
done
stop_quillmark

echo
echo "Quillmark peak memory (VmHWM), GET and PUT with 4 clients"
peaks=()
for size in 5 50; do
    start_quillmark
    "$client" $qport GET "/cam/get$size.jpg" $((size * mb)) 4 4 > /dev/null
    "$client" $qport PUT /cam $((size * mb)) 4 4 > /dev/null
    peaks+=("$(peak_kb "$qpid")")
    echo "  $size MiB bodies: ${peaks[-1]} kB"
    stop_quillmark
done
# Flat: ten times the body size costs less than a tenth more memory.
goal "peak memory flat in the body size (peak with 5 MiB / with 50 MiB bodies)" "$(ratio "${peaks[0]}" "${peaks[1]}")" 0.90
[ -s "$tmp/wrk-errors" ] && { echo "wrk errors against Quillmark:"; cat "$tmp/wrk-errors"; }
goal "GET rounds where wrk saw errors from Quillmark (0 = none; 1 - count shown)" "$((1 - $(wc -l < "$tmp/wrk-errors")))" 1

echo
"$bin/bench/images/bench_image_scan" 10000

echo
echo "Reference, not goals: the floor with the network added (what receiving the body costs)"
printf '%s\n' "${refs[@]}"
echo
echo "Goals"
printf '%s\n' "${goals[@]}"
