#!/usr/bin/env bash
# The hosts of the cluster benchmark: network namespaces on one bridge, each host's link delayed
# both ways by a wirefilter where a delay is asked for (the kernel here has no netem).
#
#   hosts.sh up DELAY_MS    makes the hosts (after removing any that a failed run left)
#   hosts.sh down           removes them, and the delay processes that it started
#   hosts.sh cut HOST       closes HOST's links to the control server and refuses new ones
#   hosts.sh heal HOST      lets them through again
#   hosts.sh ip HOST        the host's address
#   hosts.sh ping HOST HOST the round trip between two hosts, in milliseconds
set -euo pipefail

hosts=(ctl w1 w2 w3 c1 c2)
prefix=tvbench
net=${prefix}net
state=${TMPDIR:-/tmp}/tovimar-bench-cluster

address() {
  local i
  for i in "${!hosts[@]}"; do
    if [[ ${hosts[$i]} == "$1" ]]; then
      echo "10.213.0.$((10 + i))"
      return
    fi
  done
  echo "no host $1" >&2
  exit 1
}

in_net() { ip netns exec "$net" "$@"; }

down() {
  # Only the delay processes that this script started, each by the group it recorded.
  if [[ -d $state ]]; then
    for group in "$state"/*.group; do
      [[ -f $group ]] && kill -- "-$(cat "$group")" 2>/dev/null || true
    done
    for pid in "$state"/*.pid; do
      [[ -f $pid ]] && kill "$(cat "$pid")" 2>/dev/null || true
    done
    rm -rf "$state"
  fi
  for host in "${hosts[@]}"; do ip netns del "$prefix$host" 2>/dev/null || true; done
  ip netns del "$net" 2>/dev/null || true
}

up() {
  local delay=$1
  down
  trap 'down' ERR
  mkdir -p "$state"
  ip netns add "$net"
  ip -n "$net" link add br0 type bridge
  ip -n "$net" link set br0 up
  local host
  for host in "${hosts[@]}"; do
    local ns=$prefix$host
    ip netns add "$ns"
    ip link add eth0 netns "$ns" type veth peer name "v$host" netns "$net"
    ip -n "$ns" addr add "$(address "$host")/24" dev eth0
    ip -n "$ns" link set lo up
    ip -n "$ns" link set eth0 up
    if ((delay == 0)); then
      ip -n "$net" link set "v$host" master br0
    else
      # The host's link, then a tap that a switch reads, a wirefilter, and a tap on the bridge.
      ip -n "$net" link add "b$host" type bridge
      ip -n "$net" link set "v$host" master "b$host"
      ip -n "$net" tuntap add "a$host" mode tap
      ip -n "$net" link set "a$host" master "b$host"
      ip -n "$net" tuntap add "t$host" mode tap
      ip -n "$net" link set "t$host" master br0
      ip -n "$net" link set "b$host" up
      ip -n "$net" link set "a$host" up
      ip -n "$net" link set "t$host" up
      in_net vde_switch --daemon --hub --tap "a$host" --sock "$state/$host" \
        --pidfile "$state/$host.pid" </dev/null >"$state/$host.switch.log" 2>&1
      in_net setsid -f sh -c "echo \$\$ >'$state/$host.group'; sleep infinity |
        wirefilter -v '$state/$host:tap://t$host' -d $delay" </dev/null >"$state/$host.filter.log" 2>&1
    fi
    ip -n "$net" link set "v$host" up
  done
  # Fixed neighbours, so that no lookup is lost under load.
  local from to
  for from in "${hosts[@]}"; do
    for to in "${hosts[@]}"; do
      [[ $from == "$to" ]] && continue
      local mac
      mac=$(ip -n "$prefix$to" -br link show eth0 | awk '{print $3}')
      ip -n "$prefix$from" neigh replace "$(address "$to")" lladdr "$mac" dev eth0 nud permanent
    done
  done
  trap - ERR
}

cut() {
  local ns=$prefix$1 control
  control=$(address ctl)
  # Both ends learn at once that their connection is gone; then nothing more gets through.
  ip netns exec "$ns" ss -K dst "$control" >/dev/null
  ip netns exec "${prefix}ctl" ss -K dst "$(address "$1")" >/dev/null
  ip netns exec "$ns" nft -f - <<EOF
table inet ${prefix}cut {
  chain out { type filter hook output priority 0; ip daddr $control meta l4proto tcp reject with tcp reset; }
  chain in { type filter hook input priority 0; ip saddr $control drop; }
}
EOF
}

heal() { ip netns exec "$prefix$1" nft delete table inet "${prefix}cut" 2>/dev/null || true; }

ping_ms() {
  # Timed with a connection, since the hosts have no ping program.
  ip netns exec "$prefix$1" python3 - "$(address "$2")" <<'EOF'
import socket, sys, time
best = None
for _ in range(5):
    s = socket.socket()
    start = time.monotonic()
    try:
        s.connect((sys.argv[1], 9))
    except OSError:
        pass
    elapsed = (time.monotonic() - start) * 1000
    best = elapsed if best is None else min(best, elapsed)
    s.close()
print(f"{best:.1f}")
EOF
}

case ${1:-} in
  up) up "${2:?delay in ms}" ;;
  down) down ;;
  cut) cut "${2:?host}" ;;
  heal) heal "${2:?host}" ;;
  ip) address "${2:?host}" ;;
  ping) ping_ms "${2:?host}" "${3:?host}" ;;
  *)
    echo "usage: $0 up DELAY_MS | down | cut HOST | heal HOST | ip HOST | ping HOST HOST" >&2
    exit 2
    ;;
esac
