# Sourced by the scripts in tools/: ensure_packages PACKAGE...
# Installs the Debian packages that are missing when run as root; otherwise
# prints the apt-get line to run and exits. When another apt-get or dpkg
# holds the package lock, it waits for it (up to KRDBM_PACKAGE_LOCK_TIMEOUT
# seconds, 600 unless set) and says so once.

KRDBM_PACKAGE_LOCK_TIMEOUT=${KRDBM_PACKAGE_LOCK_TIMEOUT:-600}
# dpkg's lock files; the frontend lock is the one apt-get and dpkg take first.
KRDBM_PACKAGE_LOCKS=${KRDBM_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock}
krdbm_package_lock_told=0

# package_lock_held: whether a process holds one of dpkg's locks. They are
# fcntl locks, which /proc/locks lists by device and inode.
package_lock_held() {
  local lock dev id
  for lock in $KRDBM_PACKAGE_LOCKS; do
    [ -e "$lock" ] || continue
    dev=$((0x$(stat -c %D "$lock")))
    id=$(printf '%02x:%02x:%d' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) \
           "$(stat -c %i "$lock")")
    grep -q " $id " /proc/locks 2>/dev/null && return 0
  done
  return 1
}

# tell_package_lock: says, once per run, that the package lock is held and
# that the script waits for it.
tell_package_lock() {
  ((krdbm_package_lock_told)) && return 0
  package_lock_held || return 0
  echo "Another apt-get or dpkg holds the package lock: waiting for it" \
       "(up to ${KRDBM_PACKAGE_LOCK_TIMEOUT} s)..." >&2
  krdbm_package_lock_told=1
}

# apt_get ARG...: apt-get, waiting for the package lock rather than failing.
apt_get() {
  tell_package_lock
  DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=${KRDBM_PACKAGE_LOCK_TIMEOUT}" "$@"
}

# dpkg_locked ARG...: dpkg for a change of its database. dpkg has no lock
# timeout of its own: wait here until the lock is free.
dpkg_locked() {
  local waited=0
  tell_package_lock
  while package_lock_held && ((waited < KRDBM_PACKAGE_LOCK_TIMEOUT)); do
    sleep 1
    waited=$((waited + 1))
  done
  dpkg "$@"
}

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" -eq 0 ]; then
    apt_get update -q
    apt_get install -y -q "${missing[@]}"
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
    dpkg_locked --add-architecture "$1"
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
  python3-mapproxy
  scdoc
  man-db
  bash-completion
  zsh
  fish
  dpkg-dev
  lintian
  file
  strace
)
