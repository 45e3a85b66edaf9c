#!/usr/bin/env bash
# Starts a private MariaDB server for the server-labelled tests: its own data
# directory under the given folder, reachable through a Unix socket there and a free TCP
# port on 127.0.0.1 (the way an administrator's connection reaches a server), and private
# ODBC ini files that register the MariaDB driver under the test's name and under the name
# Debian's package gives it.
# Usage: start-mariadb.sh <folder>
# KITA_MARIADB_BUFFER_POOL sizes the server's page cache (64M unless set): a benchmark's
# larger runs keep their tables in memory, as a server set up for a facility does.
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
# A client library that looked for its ini files while the folder was being emptied may
# have put one back: the removal is tried again.
for _ in 1 2 3 4 5; do
  rm -rf "$dir" 2>/dev/null && break
  sleep 0.2
done
[ ! -e "$dir" ] || fail "cannot remove the folder $dir"
mkdir -p "$dir/data" "$dir/tmp"
sock="$dir/mysqld.sock"
# Unix sockets have a short path limit.
[ "${#sock}" -lt 100 ] || fail "socket path too long: $sock"

# A free port on the loopback interface, for the connections made the way the settings
# form makes them (server and port, no socket).
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
[ -n "$port" ] || fail "no free TCP port on 127.0.0.1"

# The server keeps its built-in character set (latin1), as one set up by hand may: the
# program's connections must carry names outside Latin-1 all the same.
user_opt=()
if [ "$(id -u)" -eq 0 ]; then user_opt=(--user=root); fi

install_db() {
  mariadb-install-db --no-defaults "${user_opt[@]}" --datadir="$dir/data" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1
}
# The bootstrap server of the install has been seen to fail once on a heavily loaded machine
# and the folder is removed with the failed test: its log is shown, and the install is tried
# once more on an empty data folder before the start fails.
if ! install_db; then
  echo "start-mariadb: mariadb-install-db failed, trying once more; its log:" >&2
  tail -n 20 "$dir/install.log" >&2 || true
  rm -rf "$dir/data" && mkdir -p "$dir/data"
  if ! install_db; then
    tail -n 20 "$dir/install.log" >&2 || true
    fail "mariadb-install-db failed, see $dir/install.log"
  fi
fi

# In a session of its own: the server would otherwise share the process group of whoever
# started it, and once that group is orphaned the kernel continues a stopped member whenever
# another member ends (SIGHUP, SIGCONT), so a server a test stopped would answer again at
# the exit of any other test's helper process.
# The port was free when it was picked, but a program started beside this one (another
# fixture) may take it first: a server that ends before it answers is started again on a
# new port, at most three times, its log shown, instead of being waited for until the bound.
ready=0
for attempt in 1 2 3; do
  if [ "$attempt" -gt 1 ]; then
    echo "start-mariadb: the server ended before it answered (attempt $((attempt - 1))); its log:" >&2
    tail -n 20 "$dir/error.log" >&2 2>/dev/null || true
    port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    rm -f "$sock" "$dir/mariadbd.pid"
  fi
  setsid "$mariadbd_bin" --no-defaults "${user_opt[@]}" --datadir="$dir/data" --socket="$sock" \
    --pid-file="$dir/mariadbd.pid" --port="$port" --bind-address=127.0.0.1 --skip-name-resolve --tmpdir="$dir/tmp" \
    --log-error="$dir/error.log" \
    --innodb-buffer-pool-size="${KITA_MARIADB_BUFFER_POOL:-64M}" --max-connections=200 </dev/null >/dev/null 2>&1 &
  server_pid=$!
  # Bounded wait for the socket and a server that answers.
  for _ in $(seq 1 500); do
    if [ -S "$sock" ] && mariadb --no-defaults -S "$sock" -u root -e 'SELECT 1' >/dev/null 2>&1; then
      ready=1; break
    fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.2
  done
  [ "$ready" -eq 1 ] && break
  # Still running but not answering: no new start beside it.
  kill -0 "$server_pid" 2>/dev/null && break
done
if [ "$ready" -ne 1 ]; then
  tail -n 20 "$dir/error.log" >&2 2>/dev/null || true
  fail "MariaDB did not start (see $dir/error.log)"
fi

mariadb --no-defaults -S "$sock" -u root <<'SQL' || fail "creating the test user failed"
CREATE USER IF NOT EXISTS 'kita'@'localhost' IDENTIFIED BY 'kita-test';
GRANT ALL PRIVILEGES ON *.* TO 'kita'@'localhost' WITH GRANT OPTION;
CREATE USER IF NOT EXISTS 'kita'@'127.0.0.1' IDENTIFIED BY 'kita-test';
GRANT ALL PRIVILEGES ON *.* TO 'kita'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL

cat >"$dir/odbcinst.ini" <<INI
[MariaDB Test]
Description=MariaDB Connector/ODBC for the tests
Driver=$driver
Threading=0

[MariaDB Unicode]
Description=MariaDB Connector/ODBC(Unicode)
Driver=$driver
Threading=0
INI
cat >"$dir/odbc.ini" <<INI
[kita-test]
Driver=MariaDB Test
Socket=$sock
User=kita
Password=kita-test
INI
echo "$sock" >"$dir/socket"
echo "$port" >"$dir/port"
echo "start-mariadb: MariaDB ready on $sock and 127.0.0.1:$port"
