#!/usr/bin/env bash
# Stops the private MariaDB server started by start-mariadb.sh in the folder.
# Usage: stop-mariadb.sh <folder>
set -uo pipefail
dir="${1:?folder expected}"
pidfile="$dir/mariadbd.pid"
[ -f "$pidfile" ] || { echo "stop-mariadb: no server running in $dir"; exit 0; }
pid="$(cat "$pidfile")"
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "stop-mariadb: server $pid did not stop in time, killing it" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
fi
rm -f "$pidfile"
echo "stop-mariadb: stopped"
