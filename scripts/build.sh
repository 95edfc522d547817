#!/usr/bin/env bash
# Configures and builds a preset (release by default, or debug: ASan + UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset"
fi
cmake --build --preset "$preset" -- -j"$(nproc)"
