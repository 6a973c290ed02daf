#!/usr/bin/env bash
# Regenerates the client's flag atlas and index (client/assets/art/flags.png, flags.json)
# and their licence notices from two MIT-licensed npm packages: flag-icons (the 4:3 SVG
# flags) and i18n-iso-countries (English country names). Needs npm and rsvg-convert
# (librsvg2-bin, installed by scripts/setup) and a built flag_atlas tool.
#
#   tools/flag_atlas/make_flags.sh BUILD_DIR [output-dir]
# e.g. tools/flag_atlas/make_flags.sh build/dev
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: make_flags.sh BUILD_DIR [output-dir]}
tool=$(cd "$build" && pwd)/tools/flag_atlas/flag_atlas
out=${2:-$here/../../client/assets/art}
[ -x "$tool" ] || { echo "make_flags: build the flag_atlas target first ($tool)" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

flags_pkg=flag-icons@7.6.0
names_pkg=i18n-iso-countries@7.14.0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for pkg in "$flags_pkg" "$names_pkg"; do
  mkdir -p "$work/${pkg%@*}"
  (cd "$work/${pkg%@*}" && npm pack --silent "$pkg" >/dev/null && tar xzf ./*.tgz)
done

mkdir -p "$work/cells"
for svg in "$work"/flag-icons/package/flags/4x3/??.svg; do
  code=$(basename "$svg" .svg)
  rsvg-convert --width 48 --height 36 --format png --output "$work/cells/$code.png" "$svg"
done

"$tool" "$work/cells" "$work/i18n-iso-countries/package/langs/en.json" "$out"
cp "$work/flag-icons/package/LICENSE" "$out/flags.png.LICENSE.txt"
cp "$work/i18n-iso-countries/package/LICENSE" "$out/flags.json.LICENSE.txt"
echo "flags written to $out"
