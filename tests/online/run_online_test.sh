#!/usr/bin/env bash
# scripts/run-online with a stand-in for the program: the run's status is the program's, and the
# run leaves nothing in $TMPDIR (the program's copy, its temporary and cache folders all go).
#   run_online_test.sh SOURCE_DIR ONLINE_SERVER
set -euo pipefail
src="$1"
server="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
build="$scratch/build"
mkdir -p "$build/tools" "$build/bin" "$scratch/tmp"
ln -s "$server" "$build/tools/karvello-online-server"
printf '[Server]\nHost=example.invalid\nPort=2112\nBannerBase=http://example.invalid/\n' >"$build/bin/Deployment.ini"
# The program: leaves files where it is told to keep them, and ends with the status asked for.
cat >"$build/bin/Karvello" <<'PROGRAM'
#!/bin/sh
grep -q '^Host=127.0.0.1$' "$(dirname "$0")/Deployment.ini" || exit 9
mkdir -p "$TMPDIR/Karvello" "$XDG_CACHE_HOME/qtshadercache-test"
echo x >"$TMPDIR/Karvello/picture.jpg"
echo x >"$XDG_CACHE_HOME/qtshadercache-test/shader"
exit "${FAKE_STATUS:-0}"
PROGRAM
chmod +x "$build/bin/Karvello"
dd if=/dev/zero of="$build/bin/big" bs=1M count=4 status=none

fail=0
for expected in 0 3; do
  status=0
  TMPDIR="$scratch/tmp" KV_NO_BUILD=1 KV_BUILD_DIR="$build" KV_DATA_PORT=0 FAKE_STATUS="$expected" \
    "$src/scripts/run-online" 2>/dev/null || status=$?
  if [ "$status" != "$expected" ]; then
    echo "run-online ended with $status after the program ended with $expected" >&2
    fail=1
  fi
  left="$(ls -A "$scratch/tmp")"
  if [ -n "$left" ]; then
    echo "run-online left in \$TMPDIR: $left" >&2
    fail=1
  fi
done
exit "$fail"
