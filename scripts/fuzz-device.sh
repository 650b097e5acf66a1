#!/usr/bin/env bash
# Builds the libFuzzer target of the camera message readers (clang) and runs it for a bounded time:
# scripts/fuzz-device.sh [seconds, default 60]. Fails on a crash, a leak, a hang or a sanitizer report.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
"$here/scripts/build.sh" fuzz fuzz_device_messages
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
cp "$here"/tests/fuzz/corpus/device/* "$work/corpus/"
# New inputs go to the throw-away corpus; the seeds in the repository stay as they are.
status=0
"$here/scripts/netns.sh" "$here/build/fuzz/tests/fuzz/fuzz_device_messages" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=2048 -detect_leaks=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" || status=$?
if ls "$work"/artifacts/* >/dev/null 2>&1; then
    mkdir -p "$here/build/fuzz/artifacts"
    cp "$work"/artifacts/* "$here/build/fuzz/artifacts/"
    echo "fuzz-device: failing inputs saved in build/fuzz/artifacts" >&2
    exit 1
fi
exit $status
