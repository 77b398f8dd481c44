#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs; with --testes, also what
# the tests, the fuzz targets and the benchmarks need. Runs apt-get only when
# something is missing.
set -euo pipefail
pkgs=(cmake g++ make qt6-base-dev libqt6opengl6-dev libgl-dev libjpeg62-turbo-dev
      libgl1-mesa-dri libglx-mesa0 qt6-qpa-plugins fonts-dejavu-core)
if [[ "${1:-}" == "--testes" ]]; then
  pkgs+=(xvfb xauth clang libclang-rt-14-dev libbenchmark-dev)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "A instalar: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
