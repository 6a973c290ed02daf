#!/usr/bin/env bash
# Regenerates the packaged fonts in client/assets/assets/fonts from the @fontsource
# packages of the npm registry: woff2 -> TTF, script subsets merged into one file per
# face (Qt keeps only the last file loaded for a family), and two static Cinzel
# instances (Qt 6.4 cannot pick a variable axis). Needs npm, woff2_decompress and
# python3-fonttools (scripts/setup installs the last two). The build itself needs none
# of this: the TTFs are committed.
#
#   tools/fonts/make_fonts.sh [output-dir]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../client/assets/assets/fonts}
mkdir -p "$out"
out=$(cd "$out" && pwd)
python=/usr/bin/python3   # Debian's interpreter, where python3-fonttools lives
export SOURCE_DATE_EPOCH=1767225600   # fixed font timestamps: reruns give identical files

# Pinned versions, so a rerun gives the same glyphs.
declare -A versions=(
  [@fontsource/rakkas]=5.3.0
  [@fontsource/aref-ruqaa]=5.3.0
  [@fontsource/special-elite]=5.3.0
  [@fontsource-variable/cinzel]=5.3.0
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

unpack() {  # unpack <package>  -> prints the unpacked folder
  local pkg=$1 dir
  dir=$work/$(echo "$pkg" | tr '/@' '__')
  mkdir -p "$dir"
  (cd "$dir" && npm pack --silent "$pkg@${versions[$pkg]}" >/dev/null && tar xzf ./*.tgz)
  echo "$dir/package"
}

ttf_of() {  # ttf_of <woff2>  -> prints the converted TTF path
  woff2_decompress "$1" >/dev/null
  echo "${1%.woff2}.ttf"
}

merge_face() {  # merge_face <package> <stem> <weight> <out-name> <subsets...>
  local pkg=$1 stem=$2 weight=$3 name=$4; shift 4
  local dir inputs=()
  dir=$(unpack "$pkg")
  for subset in "$@"; do
    inputs+=("$(ttf_of "$dir/files/$stem-$subset-$weight-normal.woff2")")
  done
  if [ ${#inputs[@]} -eq 1 ]; then
    cp "${inputs[0]}" "$out/$name.ttf"
  else
    "$python" -m fontTools.merge --output-file="$out/$name.ttf" "${inputs[@]}"
  fi
  cp "$dir/LICENSE" "$out/$name.LICENSE.txt"
}

merge_face @fontsource/rakkas rakkas 400 Rakkas-Regular arabic latin latin-ext
merge_face @fontsource/aref-ruqaa aref-ruqaa 400 ArefRuqaa-Regular arabic latin latin-ext
merge_face @fontsource/special-elite special-elite 400 SpecialElite-Regular latin latin-ext

# Cinzel: one static instance per weight, each with its own family name so that
# Qt can tell them apart without a weight axis.
cinzel=$(unpack @fontsource-variable/cinzel)
variable=$(ttf_of "$cinzel/files/cinzel-latin-wght-normal.woff2")
"$python" "$here/cinzel_instance.py" "$variable" 500 "Cinzel Medium" "$out/Cinzel-Medium.ttf"
"$python" "$here/cinzel_instance.py" "$variable" 900 "Cinzel Black" "$out/Cinzel-Black.ttf"
cp "$cinzel/LICENSE" "$out/Cinzel.LICENSE.txt"

echo "fonts written to $out"
ls -l "$out"
