#!/usr/bin/env bash
# Draws the four cell images (Largada, Chegada, Caminho, asfalto) into this
# folder with the program in tools/texturas. Usage: assets/gera_texturas.sh [BUILD_DIR]
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$raiz/build}"
cmake -S "$raiz" -B "$build" >/dev/null
cmake --build "$build" --target zorvel-texturas -j2
"$build/tools/texturas/zorvel-texturas" "$raiz/assets"
