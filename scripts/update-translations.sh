#!/usr/bin/env bash
# Refreshes translations/quillmark_<area>_zh_CN.ts from the sources of src/<area>. New texts come
# in unfinished; fill in their Chinese, and the translation test passes again. Texts with a count
# (%n) also get their English forms in translations/quillmark_<area>_en.ts, filled by their "(s)".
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
    en="$here/translations/quillmark_${area}_en.ts"
    if grep -rqE '"[^"]*%n[^"]*"' "$dir" --include='*.cpp' --include='*.h'; then
        "$lupdate" -silent -locations none -no-obsolete -pluralonly -target-language en "$dir" -ts "$en"
        python3 "$here/scripts/ts-fill.py" "$en" --english
    fi
done
