#!/usr/bin/env bash
# Installs what is missing, builds, and converts PDFs: scripts/convert.sh FILE.pdf... [-o DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" >&2
bash "$root/scripts/build.sh" release >&2
exec "$root/build/release/src/quillmark-cli" convert "$@"
