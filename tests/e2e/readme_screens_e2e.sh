#!/usr/bin/env bash
# The README's pictures of the screens are what the real programs show now.
# Usage: readme_screens_e2e.sh BUILD_DIR SOURCE_DIR
set -u
exec bash "${2:?source dir}/scripts/readme_screens.sh" --check "${1:?build dir}" "$2"
