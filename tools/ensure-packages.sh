# Sourced by the scripts in tools/: ensure_packages PACKAGE...
# Installs the Debian packages that are missing when run as root; otherwise
# prints the apt-get line to run and exits.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# ensure_architecture ARCH: makes dpkg take packages of a foreign
# architecture (ARCH:...); the next apt-get update then lists them.
ensure_architecture() {
  [ "$(dpkg --print-architecture)" = "$1" ] && return 0
  dpkg --print-foreign-architectures | grep -qx "$1" && return 0
  if [ "$(id -u)" -eq 0 ]; then
    dpkg --add-architecture "$1"
  else
    echo "Packages of architecture $1 are needed. Run:" >&2
    echo "  sudo dpkg --add-architecture $1" >&2
    exit 1
  fi
}

# What every build of the tree and its tests need, one package a line.
KRDBM_BUILD_PACKAGES=(
  cmake
  ninja-build
  g++
  googletest
  libgtest-dev
  nlohmann-json3-dev
  libcli11-dev
  libpugixml-dev
  binutils
  pkg-config
  python3
  python3-jsonschema
  librsvg2-bin
  gdal-bin
  scdoc
  man-db
  bash-completion
  dpkg-dev
  lintian
  file
  strace
)
