#!/usr/bin/env bash
# The guide's many-machines commands against four real ssh hosts on this
# machine: sshd on 127.0.0.2 to 127.0.0.5 in a network namespace of the
# test's own (so its port is free whatever else runs here, another copy of
# the suite included), each host in a private mount namespace with its own
# home, /tmp, /run and /usr/local/sbin (where its velta is installed),
# key-only root login and a known_hosts made from their scratch host keys.
# Eight generated logs merged through -x, in place (two logs on each host)
# and with --trc, must give the one-pass report byte for byte; a host
# without velta, a host whose log has LF line ends and a stopped host must
# each fail the run, and a session lost in the middle of a job be retried.
#
#   many_machines.sh VELTA SOURCE_DIR
#
# Exits 77 (skipped) where sshd, rsync, parallel or ip is not installed
# (naming the package), or where no network or mount namespace can be made.
. "$(dirname "$0")/../lib.sh"
usage 2 "VELTA SOURCE_DIR" "$@"
velta=$(realpath "$1")
guide=$(cd "$2" && pwd)/docs/guide.md
port=2022

need /usr/sbin/sshd:openssh-server rsync:rsync parallel:parallel ssh:openssh-client ip:iproute2

# The rest runs in a network namespace of its own, with only a loopback
# device, brought up here.
if [ -z "${VELTA_OWN_NETWORK:-}" ]; then
  if ! unshare --net true 2>/dev/null; then
    echo "skipped: no network namespace can be made here" >&2
    exit 77
  fi
  status=0
  VELTA_OWN_NETWORK=1 unshare --net bash "$0" "$@" || status=$?
  exit "$status"
fi
ip link set lo up
if ! unshare --mount --propagation private true 2>/dev/null; then
  echo "skipped: no private mount namespace can be made here" >&2
  exit 77
fi

sshd_pids=()
at_exit 'for pid in ${sshd_pids[@]+"${sshd_pids[@]}"}; do kill "$pid" 2>/dev/null; done'
at_exit 'for pid in ${sshd_pids[@]+"${sshd_pids[@]}"}; do wait "$pid" 2>/dev/null; done'

sort_by_key() { LC_ALL=C sort -s -t '\0' -k1.1,1.12 "$@"; }

# Eight sorted logs of 40 commands that overlap, with counts on some lines.
mkdir "$scratch/logs"
awk -v dir="$scratch/logs" 'BEGIN {
  x = 18
  for (k = 0; k < 8; k++) {
    file = sprintf("%s/%02d.log", dir, k)
    for (c = 0; c < 40; c++) {
      x = (x * 16807) % 2147483647
      if (x % 5 == 0) continue
      lines = 1 + x % 30
      for (i = 0; i < lines; i++) {
        x = (x * 16807) % 2147483647; t = x % 100000
        x = (x * 16807) % 2147483647; r = x % 65536
        x = (x * 16807) % 2147483647; w = x % 4096
        line = sprintf("CMD%02d        01/0%d/92 10:00:%02d %02d:%02d:%02d.%02d %04X %04X %04X",
                       c, k + 1, i % 60, t / 360000, (t / 6000) % 60, (t / 100) % 60, t % 100,
                       r, w, (r + w) % 65536)
        if (x % 10 == 0) line = line sprintf(" %5d", 2 + x % 50)
        printf "%s\r\n", line > file
      }
    }
    close(file)
  }
}'
cat "$scratch"/logs/*.log | sort_by_key | "$velta" 2>/dev/null >"$scratch/one-pass.report"

# The client: a scratch key, the hosts' keys in known_hosts, no questions.
ssh-keygen -q -t ed25519 -N '' -f "$scratch/client_key"
hosts=(h2 h3 h4 h5)
{
  for i in 2 3 4 5; do printf 'Host h%s\n  HostName 127.0.0.%s\n' "$i" "$i"; done
  cat <<EOF
Host *
  Port $port
  User root
  IdentityFile $scratch/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $scratch/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 5
  LogLevel ERROR
EOF
} >"$scratch/ssh_config"
mkdir "$scratch/bin" "$scratch/home"
printf '#!/bin/sh\nexec /usr/bin/ssh -F %s "$@"\n' "$scratch/ssh_config" >"$scratch/bin/ssh"
chmod +x "$scratch/bin/ssh"
cp "$velta" "$scratch/bin/velta"
export PATH="$scratch/bin:$PATH" HOME="$scratch/home" PARALLEL_SSH="$scratch/bin/ssh"

# Runs inside a host's own mount namespace: tmpfs over /run, the home, /usr/local/sbin
# and /tmp, filled from the host's scratch directory before /tmp hides it; then sshd.
cat >"$scratch/host.sh" <<'EOF'
set -e
dir=$1 velta=$2 home=$3
mount -t tmpfs tmpfs /run
mkdir -p /run/sshd /run/host
cp "$dir/host_key" "$dir/sshd_config" /run/host/
mount -t tmpfs tmpfs "$home"
mkdir -m 700 "$home/.ssh"
cp "$dir/authorized_keys" "$home/.ssh/"
cp "$dir/quarix.log" "$home/quarix.log"
mount -t tmpfs tmpfs /usr/local/sbin
cp "$velta" /usr/local/sbin/velta
mount -t tmpfs tmpfs /tmp
exec /usr/sbin/sshd -D -e -f /run/host/sshd_config
EOF
root_home=$(getent passwd root | cut -d: -f6)
for i in 2 3 4 5; do
  dir=$scratch/h$i
  mkdir "$dir"
  ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key"
  cp "$scratch/client_key.pub" "$dir/authorized_keys"
  cat "$scratch/logs/0$((2 * i - 4)).log" "$scratch/logs/0$((2 * i - 3)).log" >"$dir/quarix.log"
  cat >"$dir/sshd_config" <<EOF
ListenAddress 127.0.0.$i:$port
HostKey /run/host/host_key
PidFile /run/host/sshd.pid
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
AuthorizedKeysFile .ssh/authorized_keys
Subsystem sftp /usr/lib/openssh/sftp-server
EOF
  printf '[127.0.0.%s]:%s %s\n' "$i" "$port" "$(cut -d' ' -f1,2 "$dir/host_key.pub")" >>"$scratch/known_hosts"
  unshare --mount --propagation private sh "$scratch/host.sh" "$dir" "$velta" "$root_home" \
    </dev/null >"$dir/sshd.log" 2>&1 &
  sshd_pids+=($!)
done

# Each host answers within 10 s, with its own velta and its own home.
for host in "${hosts[@]}"; do
  for ((try = 0; try < 50; try++)); do
    ssh "$host" true 2>/dev/null && break
    sleep 0.2
  done
  where=$(ssh "$host" 'command -v velta; ls' 2>&1) || true
  if [ "$where" != "$(printf '/usr/local/sbin/velta\nquarix.log')" ]; then
    fail "host $host: $where"
    cat "$scratch/${host}/sshd.log" >&2
  fi
done
[ "$failures" -eq 0 ] || exit 1

# The guide's two commands, with this test's hosts for the guide's.
guide_block() {
  sed -n '/^### Other machines$/,/^##/p' "$guide" |
    awk -v want="$1" '/^```bash$/ { n++; inside = n == want; next } /^```$/ { inside = 0 } inside'
}
guide_block 1 | sed 's/::: host1 host2 host3/::: h2 h3 h4 h5/; s/host1.sum host2.sum host3.sum/h2.sum h3.sum h4.sum h5.sum/' \
  >"$scratch/in_place.sh"
guide_block 2 | sed 's|-S 8/host1,8/host2|-S 8/h2,8/h3,8/h4,8/h5|' >"$scratch/trc.sh"
grep -q '::: h2 h3 h4 h5 &&' "$scratch/in_place.sh" && grep -q 'h5.sum' "$scratch/in_place.sh" ||
  fail "guide: no in-place command with host1 host2 host3 to run"
grep -q -- '-S 8/h2,8/h3,8/h4,8/h5 --trc' "$scratch/trc.sh" ||
  fail "guide: no --trc command with -S 8/host1,8/host2 to run"
[ "$failures" -eq 0 ] || exit 1

# Runs one of them in a fresh directory (with a copy of the logs); its
# report on stdout, its exit status returned, parallel's job log kept.
run() {
  local work=$scratch/work-$2
  rm -rf "$work" && mkdir "$work" && cp -R "$scratch/logs" "$work/logs"
  (cd "$work" && PARALLEL="--joblog $work/joblog" timeout 30 bash -e -o pipefail "$scratch/$1.sh" \
    >"$work/report" 2>"$work/stderr")
}

for command in in_place trc; do
  if ! run "$command" "$command"; then
    fail "$command: exited non-zero with every host up:"
    cat "$scratch/work-$command/stderr" >&2
  elif ! cmp -s "$scratch/work-$command/report" "$scratch/one-pass.report"; then
    fail "$command: the merged report is not the one-pass report:"
    diff "$scratch/one-pass.report" "$scratch/work-$command/report" | head -n 20 >&2
  fi
done

# A host without velta fails the in-place run, which has its log nowhere
# else; under --trc its jobs are retried on the other hosts and the merged
# report is exact. Then it gets velta back.
ssh h3 rm /usr/local/sbin/velta
status=0
run in_place in_place-no-velta || status=$?
[ "$status" -ne 0 ] || fail "in_place: exit 0 with no velta on h3"
grep -q "^h3"$'\t'".*velta.*not found" "$scratch/work-in_place-no-velta/stderr" ||
  fail "in_place: with no velta on h3, no word of it tagged h3 on stderr"
status=0
run trc trc-no-velta || status=$?
[ "$status" -eq 0 ] || fail "trc: exit $status with no velta on h3, its jobs retried elsewhere"
cmp -s "$scratch/work-trc-no-velta/report" "$scratch/one-pass.report" ||
  fail "trc: with no velta on h3, the merged report is not the one-pass report"
# The job log (tab-separated: seq, host, ..., exit value 7th) keeps each
# job's last attempt: all 8 succeeded, none of them on h3.
jobs=$(awk -F '\t' 'NR > 1 && $7 == 0 && $2 != "h3"' "$scratch/work-trc-no-velta/joblog" | wc -l)
[ "$jobs" -eq 8 ] || fail "trc: with no velta on h3, $jobs of 8 jobs ended well elsewhere:" \
  "$(cat "$scratch/work-trc-no-velta/joblog")"
ssh h3 'cat >/usr/local/sbin/velta && chmod 755 /usr/local/sbin/velta' <"$velta"

# A host whose log has LF line ends fails the in-place run with -c's code,
# its notes tagged with its name, and leaves neither its summary nor a
# merged report.
ssh h4 'cp quarix.log crlf.log && tr -d "\r" <crlf.log >quarix.log'
status=0
run in_place lf-host || status=$?
work=$scratch/work-lf-host
[ "$status" -eq 225 ] || fail "in_place: exit $status with LF line ends on h4, not 225"
grep -q "^h4"$'\t'"velta: [0-9]* LF bytes without a CR" "$work/stderr" ||
  fail "in_place: with LF line ends on h4, no note tagged h4 on stderr"
grep -A1 '^parallel: This job failed:' "$work/stderr" | grep -q "^ssh -o BatchMode=yes h4 " ||
  fail "in_place: with LF line ends on h4, parallel does not name h4's job"
[ ! -e "$work/h4.sum" ] || fail "in_place: with LF line ends on h4, h4.sum was left"
[ ! -s "$work/report" ] || fail "in_place: with LF line ends on h4, a merged report was written"
ssh h4 'mv crlf.log quarix.log'

# A session lost in the middle of a job: h3's first velta writes part of its
# summary, then kills its session's sshd. The job is retried and the merged
# report is the one-pass report.
cat >"$scratch/lost_session" <<'EOF'
#!/bin/sh
if mkdir /run/host/lost 2>/dev/null; then
  head -n 5 quarix.log | /usr/local/sbin/velta.real -u -x
  sleep 0.5
  pid=$$
  while pid=$(awk '{ print $4 }' "/proc/$pid/stat") && [ "$pid" -gt 1 ]; do
    if [ "$(cat "/proc/$pid/comm")" = sshd ]; then kill -KILL "$pid"; exit 1; fi
  done
  exit 1
fi
exec /usr/local/sbin/velta.real "$@"
EOF
ssh h3 'cd /usr/local/sbin && mv velta velta.real && cat >velta && chmod 755 velta' <"$scratch/lost_session"
status=0
run in_place lost-session || status=$?
work=$scratch/work-lost-session
[ "$status" -eq 0 ] || fail "in_place: exit $status after a lost session on h3 and its retry"
ssh h3 'test -d /run/host/lost' || fail "in_place: h3's session was never cut"
cmp -s "$work/report" "$scratch/one-pass.report" ||
  fail "in_place: after a lost session on h3, the merged report is not the one-pass report"
ls "$work"/*.new >/dev/null 2>&1 && fail "in_place: a summary was left under its new name"
ssh h3 'cd /usr/local/sbin && mv velta.real velta'

# A stopped host fails the in-place run.
kill "${sshd_pids[3]}"
wait "${sshd_pids[3]}" 2>/dev/null || true
status=0
run in_place stopped-host || status=$?
[ "$status" -ne 0 ] || fail "in_place: exit 0 with h5 stopped"
grep -q 'Connection refused' "$scratch/work-stopped-host/stderr" ||
  fail "in_place: with h5 stopped, no refused connection on stderr"

[ "$failures" -eq 0 ] || exit 1
echo "4 ssh hosts: 8 logs merged in place and with --trc give the one-pass report;" \
  "a host without velta, a host with an LF log and a stopped host fail the run;" \
  "a lost session is retried"
