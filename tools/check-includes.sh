#!/usr/bin/env bash
# Fails when a file under src/ includes a folder its library does not link (an upward
# include), or when anything outside src/host includes a header of SDL, GL, assimp, SQLite,
# stb, sndfile or FreeType. The layers come from the orvel_library(...) lines under src/.
set -euo pipefail
exec python3 "$(dirname "$0")/check_includes.py" "$@"
