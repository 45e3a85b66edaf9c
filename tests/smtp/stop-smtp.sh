#!/usr/bin/env bash
# Stops the local SMTP server that start-smtp.sh started in <dir>.
dir="$1"
[ -f "$dir/pid" ] || exit 0
pid="$(cat "$dir/pid")"
kill "$pid" 2>/dev/null || true
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
rm -f "$dir/pid"
