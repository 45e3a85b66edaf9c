#!/usr/bin/env bash
# Starts a private MariaDB server for the server-labelled tests: its own data
# directory under the given folder, reachable only through a Unix socket there
# (no network port), and private ODBC ini files that register the MariaDB driver.
# Usage: start-mariadb.sh <folder>
set -euo pipefail
dir="${1:?folder expected}"
fail() { echo "start-mariadb: $*" >&2; exit 1; }

for tool in mariadbd mariadb-install-db mariadb; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] ||
    fail "$tool not found (install mariadb-server, see scripts/setup)"
done
mariadbd_bin="$(command -v mariadbd || echo /usr/sbin/mariadbd)"

driver=""
for d in /usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so /usr/lib/aarch64-linux-gnu/odbc/libmaodbc.so \
         /usr/lib/*/odbc/libmaodbc.so /usr/lib/odbc/libmaodbc.so; do
  if [ -f "$d" ]; then driver="$d"; break; fi
done
[ -n "$driver" ] || fail "MariaDB ODBC driver libmaodbc.so not found (install odbc-mariadb)"

# A server left over from an earlier run is stopped first.
if [ -f "$dir/mariadbd.pid" ]; then
  "$(dirname "$0")/stop-mariadb.sh" "$dir" || true
fi
rm -rf "$dir"
mkdir -p "$dir/data" "$dir/tmp"
sock="$dir/mysqld.sock"
# Unix sockets have a short path limit.
[ "${#sock}" -lt 100 ] || fail "socket path too long: $sock"

user_opt=()
if [ "$(id -u)" -eq 0 ]; then user_opt=(--user=root); fi

mariadb-install-db --no-defaults "${user_opt[@]}" --datadir="$dir/data" \
  --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 ||
  fail "mariadb-install-db failed, see $dir/install.log"

"$mariadbd_bin" --no-defaults "${user_opt[@]}" --datadir="$dir/data" --socket="$sock" \
  --pid-file="$dir/mariadbd.pid" --skip-networking --tmpdir="$dir/tmp" \
  --log-error="$dir/error.log" --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
  --innodb-buffer-pool-size=64M --max-connections=200 </dev/null >/dev/null 2>&1 &

# Bounded wait for the socket and a server that answers.
ready=0
for _ in $(seq 1 600); do
  if [ -S "$sock" ] && mariadb --no-defaults -S "$sock" -u root -e 'SELECT 1' >/dev/null 2>&1; then
    ready=1; break
  fi
  sleep 0.2
done
if [ "$ready" -ne 1 ]; then
  tail -n 20 "$dir/error.log" >&2 2>/dev/null || true
  fail "MariaDB did not start within 30 s (see $dir/error.log)"
fi

mariadb --no-defaults -S "$sock" -u root <<'SQL' || fail "creating the test user failed"
CREATE USER IF NOT EXISTS 'kita'@'localhost' IDENTIFIED BY 'kita-test';
GRANT ALL PRIVILEGES ON *.* TO 'kita'@'localhost' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL

cat >"$dir/odbcinst.ini" <<INI
[MariaDB Test]
Description=MariaDB Connector/ODBC for the tests
Driver=$driver
Threading=0
INI
cat >"$dir/odbc.ini" <<INI
[kita-test]
Driver=MariaDB Test
Socket=$sock
User=kita
Password=kita-test
Charset=utf8mb4
INI
echo "$sock" >"$dir/socket"
echo "start-mariadb: MariaDB ready on $sock"
