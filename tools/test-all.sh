#!/usr/bin/env bash
# Configures, builds and runs every test of one CMake preset (default:
# "default"; also "asan", "windows", "windows32", "msvc" and "msvc32").
# Installs the Debian
# packages it needs when run as root; otherwise prints the apt-get line to run.
set -euo pipefail

preset=${1:-default}
cd "$(dirname "$0")/.."
. tools/ensure-packages.sh

packages=("${KRDBM_BUILD_PACKAGES[@]}")
case "$preset" in
  default) ;;
  asan) packages+=(clang libclang-rt-14-dev) ;;
  windows) packages+=(g++-mingw-w64-x86-64-posix wine64) ;;
  windows32)
    # The 32-bit Wine comes from Debian's i386 architecture.
    ensure_architecture i386
    packages+=(g++-mingw-w64-i686-posix wine32:i386) ;;
  # Microsoft's C++ ABI: clang and lld-link (lld), llvm-dlltool and
  # llvm-objdump (llvm), Wine's C runtime headers and import libraries
  # (libwine-dev; Multi-Arch: same, so the i386 one installs beside it).
  msvc) packages+=(clang lld llvm libwine-dev wine64) ;;
  msvc32)
    ensure_architecture i386
    packages+=(clang lld llvm libwine-dev libwine-dev:i386 wine32:i386) ;;
  *) echo "unknown preset '$preset' (default, asan, windows, windows32, msvc, msvc32)" >&2; exit 2 ;;
esac
ensure_packages "${packages[@]}"

cmake --workflow --preset "$preset"
