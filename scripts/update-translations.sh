#!/usr/bin/env bash
# Refreshes translations/quillmark_<area>_zh_CN.ts from the sources of src/<area>. New texts come
# in unfinished; fill in their Chinese, and the translation test passes again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lupdate=/usr/lib/qt6/bin/lupdate
for dir in "$here"/src/*/; do
    area="$(basename "$dir")"
    [ "$area" = res ] && continue
    ts="$here/translations/quillmark_${area}_zh_CN.ts"
    if grep -rqE '\btr\(|translate\(' "$dir" --include='*.cpp' --include='*.h'; then
        "$lupdate" -silent -locations none -no-obsolete -target-language zh_CN "$dir" -ts "$ts"
    fi
done
