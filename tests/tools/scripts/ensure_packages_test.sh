#!/usr/bin/env bash
# tools/ensure-packages.sh with the package lock held by another process: it
# sees the lock, says once that it waits, and runs dpkg only after the lock
# is released. The lock is a scratch file held with an fcntl lock, as dpkg
# holds its own.
#
#   ensure_packages_test.sh <tools/ensure-packages.sh> <scratch folder>
set -euo pipefail
script=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
lock="$work/lock-frontend"
: >"$lock"

export KRDBM_PACKAGE_LOCKS="$lock"
export KRDBM_PACKAGE_LOCK_TIMEOUT=60
. "$script"

fail() { echo "FAIL: $*" >&2; exit 1; }

package_lock_held && fail "a lock no process holds is seen as held"

# The holder takes the lock, signals that it has it, holds it for a moment
# and leaves a mark just before it lets go.
python3 - "$lock" "$work/holding" "$work/released" <<'PY' &
import fcntl, sys, time
with open(sys.argv[1], "w") as lock:
    fcntl.lockf(lock, fcntl.LOCK_EX)
    open(sys.argv[2], "w").close()
    time.sleep(1.5)
    open(sys.argv[3], "w").close()
PY
holder=$!
while [ ! -e "$work/holding" ]; do sleep 0.05; done

package_lock_held || fail "the held lock is not seen"
messages=$( { tell_package_lock; dpkg_locked --print-architecture >"$work/dpkg.out"; } 2>&1 )
[ -e "$work/released" ] || fail "dpkg ran while the lock was held"
[ -s "$work/dpkg.out" ] || fail "dpkg gave no output"
[ "$(grep -c 'holds the package lock: waiting' <<<"$messages")" -eq 1 ] ||
  fail "the wait is not told exactly once: '$messages'"
wait "$holder"
package_lock_held && fail "the released lock is still seen as held"
echo "ensure-packages.sh waits for the package lock and says so once"
