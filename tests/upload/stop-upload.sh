#!/usr/bin/env bash
# Stops the upload servers that start-upload.sh started in <dir>.
dir="$1"
pids=()
for f in vsftpd-ftp.pid vsftpd-ftps.pid sshd.bgpid; do
  [ -f "$dir/$f" ] || continue
  pid="$(cat "$dir/$f")"
  kill "$pid" 2>/dev/null && pids+=("$pid")
  rm -f "$dir/$f"
done
for pid in "${pids[@]}"; do
  for _ in $(seq 1 50); do
    # A stopped server that is not yet reaped counts as gone.
    state="$(ps -o stat= -p "$pid" 2>/dev/null || true)"
    [ -z "$state" ] || [[ "$state" == Z* ]] && break
    sleep 0.1
  done
done
exit 0
