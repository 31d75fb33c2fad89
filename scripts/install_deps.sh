#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. As root it runs apt-get itself;
# otherwise it prints the exact command and stops.
set -euo pipefail
packages=(cmake ninja-build g++ clang clang-format libclang-rt-dev libgtest-dev libgmock-dev libncurses-dev libutf8proc-dev tmux python3 lintian groff dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
