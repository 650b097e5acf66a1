#!/usr/bin/env bash
# Builds one libFuzzer target (clang) and runs it for a bounded time:
#   scripts/fuzz.sh http|device [seconds, default 60]
# http: the HTTP request and date readers; device: the camera message readers.
# Fails on a crash, a leak, a hang or a sanitizer report.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
which="${1:-}"
seconds="${2:-60}"
case "$which" in
    http) target=fuzz_http_request; max_len=4096 ;;
    device) target=fuzz_device_messages; max_len=2048 ;;
    *) echo "usage: scripts/fuzz.sh http|device [seconds]" >&2; exit 2 ;;
esac
"$here/scripts/build.sh" fuzz "$target"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp "$here"/tests/fuzz/corpus/"$which"/* "$work/corpus/"
# New inputs go to the throw-away corpus; the seeds in the repository stay as they are.
status=0
"$here/scripts/netns.sh" "$here/build/fuzz/tests/fuzz/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" -detect_leaks=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" || status=$?
if ls "$work"/artifacts/* >/dev/null 2>&1; then
    mkdir -p "$here/build/fuzz/artifacts"
    cp "$work"/artifacts/* "$here/build/fuzz/artifacts/"
    echo "fuzz $which: failing inputs saved in build/fuzz/artifacts" >&2
    exit 1
fi
exit $status
