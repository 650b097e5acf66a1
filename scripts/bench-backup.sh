#!/usr/bin/env bash
# Backup benchmark: scripts/bench-backup.sh [photos (10000)] [patients (100000)] [rounds (3)]
# A data folder of about 100 kB photos and a large patient table; `quillmark --backup` against
# `rsync -a` of the same tree (a first copy, then a second run after 10 new photos), and
# `quillmark --verify` against sha256sum of every file of the backup, all in the same run, the
# tools taking turns. The best round of each counts. Everything runs in the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
photos="${1:-10000}"
patients="${2:-100000}"
rounds="${3:-3}"
if [ "${QM_BENCH_INSIDE:-0}" != 1 ]; then
    command -v rsync >/dev/null || { echo "rsync is missing: QM_WITH_BENCH_TOOLS=1 scripts/deps.sh" >&2; exit 1; }
    "$here/scripts/build.sh" release quillmark bench_backup_fill
    # Measures outside the build lock: holding it would keep every build on this machine waiting
    # for the whole run. Builds running meanwhile show in the figures; the floors are measured alongside.
    QM_BENCH_INSIDE=1 exec "$here/scripts/netns.sh" "$0" "$@"
fi

bin="$here/build/release"
quillmark="$bin/src/quillmark"
fill="$bin/bench/backup/bench_backup_fill"
# On the disk, not in memory: a backup goes to a disk.
tmp="$(mktemp -d -p "${QM_BENCH_DIR:-/var/tmp}")"
trap 'rm -rf "$tmp"' EXIT

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.3f", b - a}'; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
goal() { # name ours peer bound
    local r; r="$(ratio "$2" "$3")"
    if awk -v r="$r" -v b="$4" 'BEGIN {exit !(r <= b)}'; then verdict=ok; else verdict=MISSED; fi
    echo "$1: ${2} s vs ${3} s = ${r}x (goal <= ${4}x) $verdict"
}

echo "Making a data folder: $photos photos, $patients patients"
"$fill" "$tmp/home" "$photos" "$patients"
echo "  $(du -sh "$tmp/home" | cut -f1) in $(find "$tmp/home" -type f | wc -l) files"
sync

q1=(); r1=(); rs1=(); q2=(); r2=(); qv=(); sv=()
for round in $(seq "$rounds"); do
    rm -rf "$tmp/rsync" "$tmp/q"
    mkdir "$tmp/q"
    sync
    # Taking turns: which tool goes first alternates between rounds.
    for tool in $( [ $((round % 2)) = 1 ] && echo "rsync quillmark" || echo "quillmark rsync"); do
        sync
        t="$(now)"
        if [ "$tool" = rsync ]; then
            rsync -a "$tmp/home/" "$tmp/rsync/"
            r1+=("$(elapsed "$t")")
            # For context only: quillmark's figure includes putting the copy on the disk.
            sync
            rs1+=("$(elapsed "$t")")
        else
            "$quillmark" --backup "$tmp/q" --home "$tmp/home" --keep 2 > /dev/null
            q1+=("$(elapsed "$t")")
        fi
    done
    "$fill" "$tmp/home" 10 --add
    for tool in $( [ $((round % 2)) = 1 ] && echo "rsync quillmark" || echo "quillmark rsync"); do
        sync
        t="$(now)"
        if [ "$tool" = rsync ]; then
            rsync -a "$tmp/home/" "$tmp/rsync/"
            r2+=("$(elapsed "$t")")
        else
            "$quillmark" --backup "$tmp/q" --home "$tmp/home" --keep 2 > /dev/null
            q2+=("$(elapsed "$t")")
        fi
    done
    generation="$(ls -d "$tmp/q"/quillmark-* | tail -n 1)"
    for tool in $( [ $((round % 2)) = 1 ] && echo "sha256sum quillmark" || echo "quillmark sha256sum"); do
        t="$(now)"
        if [ "$tool" = sha256sum ]; then
            (cd "$generation" && find . -type f -print0 | xargs -0 sha256sum > /dev/null)
            sv+=("$(elapsed "$t")")
        else
            "$quillmark" --verify "$tmp/q" > /dev/null
            qv+=("$(elapsed "$t")")
        fi
    done
    echo "  round $round: first ${q1[-1]} / ${r1[-1]} s, second ${q2[-1]} / ${r2[-1]} s, verify ${qv[-1]} / ${sv[-1]} s (quillmark / peer)"
done
goal "backup first copy vs rsync -a" "$(best "${q1[@]}")" "$(best "${r1[@]}")" 1.5
echo "info: rsync -a then sync (on the disk, as a finished quillmark backup is): $(best "${rs1[@]}") s"
goal "backup after 10 new photos vs rsync -a second run" "$(best "${q2[@]}")" "$(best "${r2[@]}")" 1.5
goal "verify vs sha256sum of every file" "$(best "${qv[@]}")" "$(best "${sv[@]}")" 1.5
