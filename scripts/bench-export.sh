#!/usr/bin/env bash
# Export benchmark: scripts/bench-export.sh [photos (500)] [rounds (3)]
# A patient with camera-like JPEGs: `quillmark --export --format dicom` against `cp -r` of the same
# photos (the rate of copying them is the floor an export that carries every byte can reach), and a
# report of six photos (`--format pdf`) against its goals of time and size; the ZIP for context.
# The tools take turns, the best round of each counts; everything runs in the loopback-only namespace.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
photos="${1:-500}"
rounds="${2:-3}"
if [ "${QM_BENCH_INSIDE:-0}" != 1 ]; then
    "$here/scripts/build.sh" release quillmark bench_export_fill
    # Measures outside the build lock: holding it would keep every build on this machine waiting
    # for the whole run. Builds running meanwhile show in the figures; the floors are measured alongside.
    QM_BENCH_INSIDE=1 exec "$here/scripts/netns.sh" "$0" "$@"
fi

bin="$here/build/release"
quillmark="$bin/src/quillmark"
tmp="$(mktemp -d -p "${QM_BENCH_DIR:-/var/tmp}")"
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.3f", b - a}'; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
verdict() { awk -v v="$1" -v b="$2" -v dir="$3" 'BEGIN {ok = dir == "max" ? v <= b : v >= b; print ok ? "ok" : "MISSED"}'; }

echo "Making a data folder: $photos photos of patient BIG, 6 of patient SIX"
"$bin/bench/export/bench_export_fill" "$tmp/home" "$photos"
big="$(find "$tmp/home/Patient" -maxdepth 1 -name 'BIG*' -o -maxdepth 1 -name '*BIG' | head -n 1)"
six="$(find "$tmp/home/Patient" -maxdepth 1 -name '*SIX' | head -n 1)"
big_bytes="$(du -sb "$big" | cut -f1)"
six_bytes="$(du -sb "$six" | cut -f1)"
echo "  $(du -sh "$big" | cut -f1) in $photos photos; the six: $six_bytes bytes"
sync

cp_t=(); dicom_t=(); zip_t=(); pdf_t=()
for round in $(seq "$rounds"); do
    rm -rf "$tmp/cp" "$tmp/out"
    mkdir -p "$tmp/out"
    for tool in $( [ $((round % 2)) = 1 ] && echo "cp dicom" || echo "dicom cp"); do
        sync
        t="$(now)"
        if [ "$tool" = cp ]; then
            cp -r "$big" "$tmp/cp"
            cp_t+=("$(elapsed "$t")")
        else
            "$quillmark" --export "$tmp/out" --patient BIG --format dicom --home "$tmp/home" > /dev/null 2>&1
            dicom_t+=("$(elapsed "$t")")
        fi
    done
    sync
    t="$(now)"
    "$quillmark" --export "$tmp/out" --patient BIG --format zip --home "$tmp/home" > /dev/null 2>&1
    zip_t+=("$(elapsed "$t")")
    t="$(now)"
    "$quillmark" --export "$tmp/out" --patient SIX --format pdf --home "$tmp/home" > /dev/null 2>&1
    pdf_t+=("$(elapsed "$t")")
done
[ "$(find "$tmp/out" -name '*.dcm' | wc -l)" = "$photos" ] || { echo "the DICOM export is incomplete" >&2; exit 1; }

cp_best="$(best "${cp_t[@]}")"
dicom_best="$(best "${dicom_t[@]}")"
pdf_best="$(best "${pdf_t[@]}")"
rate="$(awk -v c="$cp_best" -v d="$dicom_best" 'BEGIN {printf "%.2f", c / d}')"
pdf_size="$(stat -c %s "$tmp"/out/*SIX*.pdf)"
size_ratio="$(awk -v p="$pdf_size" -v s="$six_bytes" 'BEGIN {printf "%.2f", p / s}')"
echo "cp -r of the photos: ${cp_best} s; zip export (context): $(best "${zip_t[@]}") s"
echo "dicom export rate vs cp: ${rate}x (${dicom_best} s vs ${cp_best} s) (goal >= 0.5x) $(verdict "$rate" 0.5 min)"
echo "6-photo pdf report: ${pdf_best} s (goal <= 1 s) $(verdict "$pdf_best" 1 max)"
echo "6-photo pdf size vs photos: ${size_ratio}x ($pdf_size vs $six_bytes bytes) (goal <= 1.5x) $(verdict "$size_ratio" 1.5 max)"
