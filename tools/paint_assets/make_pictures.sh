#!/usr/bin/env bash
# Redraws the client's packaged pictures and frame data into client/assets, or, with
# --check, confirms that the committed files are exactly what the generator draws
# (bytes for PNG and JSON, pixels for WebP). A contact sheet of everything goes to
# BUILD_DIR/tools/paint_assets/contact_sheet.png for review; it is not shipped.
#
#   tools/paint_assets/make_pictures.sh BUILD_DIR [--check]
# e.g. cmake --build build/dev --target paint_assets && tools/paint_assets/make_pictures.sh build/dev --check
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: make_pictures.sh BUILD_DIR [--check]}" && pwd)
shift
tool=$build/tools/paint_assets/paint_assets
[ -x "$tool" ] || { echo "make_pictures: build the paint_assets target first ($tool)" >&2; exit 1; }
assets=$here/../../client/assets
QT_QPA_PLATFORM=offscreen "$tool" --fonts "$assets/assets/fonts" --out "$assets" \
  --sheet "$build/tools/paint_assets/contact_sheet.png" "$@"
