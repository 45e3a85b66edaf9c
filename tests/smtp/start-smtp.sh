#!/usr/bin/env bash
# Starts the local SMTP server of the mail tests in <dir>: a certificate of its own for
# 127.0.0.1 (the tests trust it as the CA file), the received messages in <dir>/messages,
# the port in <dir>/port.
set -euo pipefail
dir="$1"
here="$(cd "$(dirname "$0")" && pwd)"
"$here/stop-smtp.sh" "$dir" || true
rm -rf "$dir"
mkdir -p "$dir/messages"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" >/dev/null 2>&1
nohup /usr/bin/python3 "$here/smtpsink.py" "$dir/messages" "$dir/cert.pem" "$dir/key.pem" "$dir/port" \
  >"$dir/server.log" 2>&1 &
echo $! >"$dir/pid"
# Generous: a loaded machine takes long to start Python and its mail library.
for _ in $(seq 1 600); do
  [ -s "$dir/port" ] && exit 0
  kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
  sleep 0.1
done
echo "start-smtp: the SMTP server did not start" >&2
cat "$dir/server.log" >&2
exit 1
