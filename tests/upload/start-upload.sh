#!/usr/bin/env bash
# Starts the local upload servers of the upload tests in <dir>, as the user running the
# tests and on free high ports: vsftpd for plain FTP with explicit TLS (port in
# <dir>/ftp.port) and vsftpd with implicit TLS (<dir>/ftps.port), both with the anonymous
# login writing into <dir>/ftproot/incoming; sshd for SFTP (<dir>/sftp.port) with its own
# host key, accepting <dir>/client_key and <dir>/client_key_pw for the current user. The certificate
# <dir>/cert.pem is the one to trust, <dir>/known_hosts names the host key.
set -euo pipefail
dir="$1"
here="$(cd "$(dirname "$0")" && pwd)"
"$here/stop-upload.sh" "$dir" || true
rm -rf "$dir"
mkdir -p "$dir/ftproot/incoming" "$dir/empty" "$dir/sftproot"
chmod 555 "$dir/ftproot"
chmod 777 "$dir/ftproot/incoming"
chmod 755 "$dir/empty"

freeport() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" >/dev/null 2>&1
# A second certificate nobody trusts, for the refusal test.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
  -keyout "$dir/other-key.pem" -out "$dir/other-cert.pem" >/dev/null 2>&1

vsftpd_conf() { # <file> <port> <implicit YES|NO>
  cat >"$1" <<CONF
listen=YES
listen_address=127.0.0.1
listen_port=$2
background=NO
run_as_launching_user=YES
anonymous_enable=YES
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
no_anon_password=NO
anon_root=$dir/ftproot
secure_chroot_dir=$dir/empty
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=0
pasv_max_port=0
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
ssl_enable=YES
allow_anon_ssl=YES
force_anon_logins_ssl=NO
force_anon_data_ssl=NO
implicit_ssl=$3
require_ssl_reuse=NO
ssl_ciphers=HIGH
rsa_cert_file=$dir/cert.pem
rsa_private_key_file=$dir/key.pem
xferlog_enable=YES
vsftpd_log_file=$dir/vsftpd-$2.log
dual_log_enable=YES
log_ftp_protocol=YES
CONF
}

ftpport=$(freeport)
vsftpd_conf "$dir/vsftpd-ftp.conf" "$ftpport" NO
nohup /usr/sbin/vsftpd "$dir/vsftpd-ftp.conf" >"$dir/vsftpd-ftp.out" 2>&1 &
echo $! >"$dir/vsftpd-ftp.pid"
ftpsport=$(freeport)
vsftpd_conf "$dir/vsftpd-ftps.conf" "$ftpsport" YES
nohup /usr/sbin/vsftpd "$dir/vsftpd-ftps.conf" >"$dir/vsftpd-ftps.out" 2>&1 &
echo $! >"$dir/vsftpd-ftps.pid"

ssh-keygen -q -t ed25519 -N "" -f "$dir/host_key"
ssh-keygen -q -t ed25519 -N "" -f "$dir/other_host_key"
ssh-keygen -q -t ed25519 -N "" -f "$dir/client_key"
# A key with a pass phrase as well: "Sonne 7".
ssh-keygen -q -t ed25519 -N "Sonne 7" -f "$dir/client_key_pw"
cat "$dir/client_key.pub" "$dir/client_key_pw.pub" >"$dir/authorized_keys"
chmod 600 "$dir/authorized_keys"
sftpport=$(freeport)
cat >"$dir/sshd_config" <<CONF
ListenAddress 127.0.0.1
Port $sftpport
HostKey $dir/host_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitRootLogin prohibit-password
Subsystem sftp internal-sftp
LogLevel VERBOSE
CONF
# sshd started by root insists on its privilege separation folder.
if [ "$(id -u)" -eq 0 ]; then mkdir -p /run/sshd; fi
nohup /usr/sbin/sshd -D -e -f "$dir/sshd_config" >"$dir/sshd.out" 2>&1 &
echo $! >"$dir/sshd.bgpid"
echo "[127.0.0.1]:$sftpport $(cut -d' ' -f1,2 "$dir/host_key.pub")" >"$dir/known_hosts"
echo "[127.0.0.1]:$sftpport $(cut -d' ' -f1,2 "$dir/other_host_key.pub")" >"$dir/wrong_known_hosts"
id -un >"$dir/user"

listening() { python3 -c 'import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(("127.0.0.1",int(sys.argv[1]))))' "$1"; }
for _ in $(seq 1 600); do
  if listening "$ftpport" && listening "$ftpsport" && listening "$sftpport"; then
    echo "$ftpport" >"$dir/ftp.port"
    echo "$ftpsport" >"$dir/ftps.port"
    echo "$sftpport" >"$dir/sftp.port"
    exit 0
  fi
  sleep 0.1
done
echo "start-upload: the upload servers did not start" >&2
cat "$dir"/*.out >&2
exit 1
