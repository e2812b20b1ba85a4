#!/usr/bin/env bash
# Builds the "coverage" preset (g++ --coverage, build/coverage), runs its
# tests, and reports line and branch coverage of the module's own code
# (krdbm/src/lib/libkrdbm): an HTML report in build/coverage/html and a
# one-line summary. A report only: no threshold. Installs the Debian
# packages it needs when run as root; otherwise prints the apt-get line.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/coverage

. tools/ensure-packages.sh
ensure_packages "${KRDBM_BUILD_PACKAGES[@]}" lcov

cmake --preset coverage
cmake --build --preset coverage
# Counters from earlier runs would add up with this one.
lcov --quiet --zerocounters --directory "$build"
ctest --preset coverage

rc=(--rc lcov_branch_coverage=1 --rc geninfo_no_exception_branch=1)
# geninfo 1.16 under newer Perl warns about its own redefined subroutines.
lcov --quiet "${rc[@]}" --capture --directory "$build" --base-directory "$root" \
  --output-file "$build/all.info" 2> >(grep -v 'redefined at' >&2)
lcov --quiet "${rc[@]}" --extract "$build/all.info" "$root/krdbm/src/lib/libkrdbm/*" \
  --output-file "$build/krdbm.info"
rm -rf "$build/html"
genhtml --quiet "${rc[@]}" --branch-coverage --title "krdbm module" --prefix "$root" \
  --output-directory "$build/html" "$build/krdbm.info"

summary=$(lcov "${rc[@]}" --summary "$build/krdbm.info" 2>&1)
lines=$(sed -n 's/^ *lines\.*: *\([0-9.]*%\) (\([0-9]*\) of \([0-9]*\) lines)/\1 (\2 of \3)/p' <<<"$summary")
branches=$(sed -n 's/^ *branches\.*: *\([0-9.]*%\) (\([0-9]*\) of \([0-9]*\) branches)/\1 (\2 of \3)/p' <<<"$summary")
echo
echo "krdbm module coverage: lines ${lines:-?}, branches ${branches:-?}; report: build/coverage/html/index.html"
