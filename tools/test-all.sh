#!/usr/bin/env bash
# Configures, builds and runs every test of one CMake preset (default:
# "default"; also "asan" and "windows"). Installs the Debian packages it needs
# when run as root; otherwise prints the apt-get line to run.
set -euo pipefail

preset=${1:-default}
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ googletest libgtest-dev nlohmann-json3-dev libcli11-dev binutils pkg-config)
case "$preset" in
  default) ;;
  asan) packages+=(clang libclang-rt-14-dev) ;;
  windows) packages+=(g++-mingw-w64-x86-64-posix wine64) ;;
  *) echo "unknown preset '$preset' (default, asan, windows)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

cmake --workflow --preset "$preset"
