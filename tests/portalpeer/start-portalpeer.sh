#!/usr/bin/env bash
# Starts the portal peers in <dir>: an authority of its own (<dir>/ca.pem), a server
# certificate it signed for 127.0.0.1, a client certificate it signed (<dir>/client.p12,
# password in <dir>/client.pw) and one from another authority (<dir>/stranger.p12), and
# peer.py on three ports: the web service demanding a client certificate (<dir>/ws.port),
# the same behind an untrusted certificate (<dir>/untrusted.port), and the OAuth/JSON
# service (<dir>/dz.port); DivaPlaner's service (<dir>/dp.port, divaplaner_peer.py). What the
# peers received is written below <dir>/received.
set -euo pipefail
dir="$1"
here="$(cd "$(dirname "$0")" && pwd)"
"$here/stop-portalpeer.sh" "$dir" || true
rm -rf "$dir"
mkdir -p "$dir/received"
cd "$dir"
q() { "$@" >/dev/null 2>&1; }
san="subjectAltName=IP:127.0.0.1,DNS:localhost"
q openssl req -x509 -newkey rsa:2048 -nodes -days 3 -subj "/CN=Kita Test CA" -keyout ca.key -out ca.pem
q openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr
printf '%s\n' "$san" >server.ext
q openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3 -extfile server.ext -out server.pem
# A server certificate of an authority nobody trusts.
q openssl req -x509 -newkey rsa:2048 -nodes -days 3 -subj "/CN=127.0.0.1" -addext "$san" \
  -keyout untrusted.key -out untrusted.pem
# The client certificate, valid for 30 days, and one of another authority.
q openssl req -newkey rsa:2048 -nodes -subj "/CN=Kita Sonnenschein" -keyout client.key -out client.csr
q openssl x509 -req -in client.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 -out client.pem
printf 'Zert 42!' >client.pw
q openssl pkcs12 -export -in client.pem -inkey client.key -passout "pass:Zert 42!" -out client.p12
q openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Fremd" -keyout stranger.key -out stranger.pem
q openssl pkcs12 -export -in stranger.pem -inkey stranger.key -passout "pass:Zert 42!" -out stranger.p12
nohup /usr/bin/python3 "$here/peer.py" "$dir" >"$dir/peer.log" 2>&1 &
echo $! >"$dir/pid"
for _ in $(seq 1 600); do
  [ -s "$dir/kivan.port" ] && [ -s "$dir/dp.port" ] && exit 0
  kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
  sleep 0.1
done
echo "start-portalpeer: the peers did not start" >&2
cat "$dir/peer.log" >&2
exit 1
