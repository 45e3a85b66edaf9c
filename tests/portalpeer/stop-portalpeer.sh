#!/usr/bin/env bash
# Stops the peers that start-portalpeer.sh started in <dir>.
dir="$1"
[ -f "$dir/pid" ] || exit 0
pid="$(cat "$dir/pid")"
kill "$pid" 2>/dev/null || true
for _ in $(seq 1 50); do
  state="$(ps -o stat= -p "$pid" 2>/dev/null || true)"
  [ -z "$state" ] || [[ "$state" == Z* ]] && break
  sleep 0.1
done
rm -f "$dir/pid"
exit 0
