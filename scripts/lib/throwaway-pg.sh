# Sourced by scripts/test and scripts/bench: starts a throwaway PostgreSQL server in a
# temporary folder on a free port and stops it when the calling script exits. The
# server refuses to run as root, so as root it runs as the postgres account (created
# when missing). Clients on 127.0.0.1 sign in without a password; on the server's
# socket (in PG_SOCKET_DIR) the server names the operating-system account (peer).
# Sets PG_PORT and PG_SOCKET_DIR.
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

pgdir=$(mktemp -d /tmp/tavrix-pg.XXXXXX)
PG_SOCKET_DIR=$pgdir
pg_as=()
if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || useradd --system --home-dir /nonexistent --shell /usr/sbin/nologin postgres
    chown postgres "$pgdir"
    pg_as=(runuser -u postgres --)
fi
PG_PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')

stop_throwaway_pg() {
    "${pg_as[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pgdir"
}
trap stop_throwaway_pg EXIT

"${pg_as[@]}" "$pgbin/initdb" -D "$pgdir/data" -U postgres --auth-host=trust --auth-local=peer -E UTF8 --locale=C.UTF-8 \
    >"$pgdir/initdb.log" 2>&1 || { cat "$pgdir/initdb.log" >&2; exit 1; }
"${pg_as[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w -t 60 start \
    -o "-p $PG_PORT -k $pgdir -c listen_addresses=127.0.0.1 -c max_connections=200 ${PG_EXTRA_OPTIONS:-}" \
    >/dev/null || { cat "$pgdir/server.log" >&2; exit 1; }
