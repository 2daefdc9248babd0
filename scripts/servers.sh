# Starting and stopping the chat servers that the benchmarks and the soak
# tests run against, over loopback only. Sourced by scripts/run-benchmarks
# and scripts/run-soak, which set before use:
#   bin   the folder of the built programs
#   work  a scratch folder, removed by the caller
#   prio  a command prefix for the servers' priority (an array, may be empty)
#
# start_server sets server_pid; stop_server ends that process, and only it.

ngircd=/usr/sbin/ngircd
inspircd=/usr/sbin/inspircd
# The IRC servers measured beside ours, as yardsticks.
irc_servers=" ngircd inspircd "
server_pid=""

# Room for a parlino-server: the user limit and whether operators may log in.
server_user_limit=999
server_operators=0
# Operators need a password of the server's own, never the shipped one.
server_operator_password="bench-$RANDOM$RANDOM"
# Every generated client comes from 127.0.0.1, and the loads flood on
# purpose: parlino-server.ini lets one address fill the server and switches
# the chat rate limits off, as the IRC servers' configurations below do.
server_connections_per_address=999
server_flood_limits=0

stop_server() {
    [ -n "$server_pid" ] || return 0
    kill -TERM "$server_pid" 2>/dev/null || true
    # Give it time for its exit steps, then end it.
    for _ in $(seq 1 100); do
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
}

# A TCP port nobody listens on, from the high range.
free_port() {
    local port hex
    while :; do
        port=$((40000 + RANDOM % 20000))
        hex=$(printf ':%04X ' "$port")
        if ! grep -qi "$hex" /proc/net/tcp /proc/net/tcp6 2>/dev/null; then
            echo "$port"
            return
        fi
    done
}

crlf() { printf '%s\r\n' "$@"; }

wire_of() { [[ $irc_servers == *" $1 "* ]] && echo irc || echo parlino; }

# How many clients log in at once. InspIRCd completes a registration on its
# once-a-second round only, so its clients log in many at a time.
login_window_of() { [ "$1" = inspircd ] && echo 250 || echo 16; }

# Starts one server of `kind` (parlino-server, parlino-serverd, parlino-core,
# bare-relay, ngircd or inspircd) on `port`, its log in its own folder under $work; sets server_pid.
start_server() {
    local kind=$1 port=$2 dir
    dir=$(mktemp -d "$work/$kind.XXXXXX")
    case $kind in
    parlino-server | parlino-serverd)
        # The program's own settings file, read from its working folder:
        # no prompt, started at once, no log, no sound.
        # MinimizeToTray ShowPortDialog StartServerOnStartup ConnectingUserColor
        # UserLimit OperatorsEnabled LogOn LogDirectory AlwaysOnTop
        # OperatorPassword PortNumber SoundOn StartupPosition WakeUpSoundFile
        # ReservedText BackgroundColor MessageColor RemoteTextColor
        # SendBackColor SendForeColor NormalTextColor OperatorColor
        # NormalUserColor ServerMessageColor
        crlf 0 0 1 8421504 "$server_user_limit" "$server_operators" 0 "$dir" 0 "$server_operator_password" \
             "$port" 0 3 "$bin/parlinobells.wav" "" \
             16777215 255 0 16777215 0 0 16711680 16777215 8421504 > "$dir/servcfg.cfg"
        chmod 600 "$dir/servcfg.cfg"
        printf '[General]\nConnectionsPerAddress=%s\nFloodLimits=%s\n' \
            "$server_connections_per_address" "$server_flood_limits" > "$dir/parlino-server.ini"
        # Its own temporary folder keeps its one-copy-at-a-time check apart
        # from any other parlino-server running on this machine.
        if [ "$kind" = parlino-serverd ]; then
            # No display at all; its pane goes to the log, its console reads
            # nothing.
            (cd "$dir" && exec "${prio[@]}" "$bin/parlino-serverd") < /dev/null > "$dir/log" 2>&1 &
        else
            (cd "$dir" && QT_QPA_PLATFORM=offscreen TMPDIR="$dir" QT_LOGGING_RULES='qt.qpa.*=false' \
                exec "${prio[@]}" "$bin/parlino-server") > "$dir/log" 2>&1 &
        fi
        ;;
    parlino-core)
        "${prio[@]}" "$bin/parlino-benchhost" --port "$port" --user-limit "$server_user_limit" > "$dir/log" 2>&1 &
        ;;
    bare-relay)
        "${prio[@]}" "$bin/parlino-barerelay" --port "$port" > "$dir/log" 2>&1 &
        ;;
    ngircd)
        # Loopback only, no DNS, ident or PAM, no flood penalties, no limit
        # per address: as close to "just relay the lines" as it allows.
        cat > "$dir/ngircd.conf" <<EOF
[Global]
Name = yardstick.bench.test
Info = Parlino benchmark yardstick
AdminInfo1 = benchmark
AdminInfo2 = benchmark
AdminEMail = bench@yardstick.bench.test
Listen = 127.0.0.1
Ports = $port
MotdPhrase = benchmark
[Limits]
MaxConnections = 0
MaxConnectionsIP = 0
MaxJoins = 0
MaxPenaltyTime = 0
PingTimeout = 600
PongTimeout = 600
[Options]
DNS = no
Ident = no
PAM = no
ConnectIPv6 = no
EOF
        "${prio[@]}" "$ngircd" -n -f "$dir/ngircd.conf" > "$dir/log" 2>&1 &
        ;;
    inspircd)
        # The same: loopback only, no host name or ident lookups (a lookup
        # could only go to a name server on loopback), no flood limits or
        # fake lag, no limit per address, everything it writes in its folder.
        echo "benchmark" > "$dir/motd"
        cat > "$dir/inspircd.conf" <<EOF
<server name="yardstick2.bench.test" description="Parlino benchmark yardstick" network="Bench">
<admin name="benchmark" nick="benchmark" email="bench@yardstick2.bench.test">
<bind address="127.0.0.1" port="$port" type="clients">
<connect name="bench" allow="127.0.0.1" maxchans="20" timeout="600" pingfreq="10m"
         hardsendq="100M" softsendq="100M" recvq="10M" threshold="100000000" commandrate="100000000"
         fakelag="no" localmax="100000" globalmax="100000" resolvehostnames="no" useident="no" limit="100000">
<dns server="127.0.0.1" timeout="1">
<performance netbuffersize="10240" somaxconn="4096" softlimit="4096" clonesonconnect="no" quietbursts="yes">
<path configdir="$dir" datadir="$dir" logdir="$dir" runtimedir="$dir" moduledir="/usr/lib/inspircd/modules">
<pid file="$dir/inspircd.pid">
<files motd="$dir/motd">
<log method="file" type="* -USERINPUT -USEROUTPUT" level="default" target="$dir/inspircd.log">
EOF
        # It will not run as root unless told to; the benchmarks may run as
        # root on a scratch machine.
        local asroot=()
        [ "$(id -u)" -eq 0 ] && asroot=(--runasroot)
        "${prio[@]}" "$inspircd" --nofork --config "$dir/inspircd.conf" "${asroot[@]}" > "$dir/log" 2>&1 &
        ;;
    esac
    server_pid=$!
}

# Raises the soft open-file limit to `need`; fails when the hard limit is
# below it.
ensure_open_files() {
    local need=$1
    if [ "$(ulimit -Hn)" != unlimited ] && [ "$(ulimit -Hn)" -lt "$need" ]; then
        echo "The open-file limit ($(ulimit -Hn)) is below the $need this run needs." >&2
        return 1
    fi
    if [ "$(ulimit -Sn)" != unlimited ] && [ "$(ulimit -Sn)" -lt "$need" ]; then
        ulimit -Sn "$need"
    fi
}
