#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL cluster of one test run.
#   pg_cluster.sh start STATE   initdb + start; writes STATE/conninfo
#   pg_cluster.sh stop STATE    stops the cluster and removes its folder
# Without PostgreSQL the start says so and succeeds, and the PostgreSQL halves
# of the tests report themselves skipped; when CI is set it fails instead.
set -u
action=${1:?start or stop}
state=${2:?state folder}
bin=/usr/lib/postgresql/15/bin

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_cluster() {
  [[ -f "$state/dir" ]] || return 0
  local dir
  dir=$(cat "$state/dir")
  if [[ -d "$dir/data" ]]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  rm -rf "$state"
}

unavailable() {
  echo "PostgreSQL unavailable: $1" >&2
  [[ -n "${dir:-}" && -f "$dir/log" ]] && tail -n 20 "$dir/log" >&2
  stop_cluster
  if [[ -n "${CI:-}" ]]; then
    echo "CI is set: a PostgreSQL that does not start fails the run" >&2
    exit 1
  fi
  echo "the PostgreSQL tests will be reported as skipped" >&2
  exit 0
}

case "$action" in
  stop)
    stop_cluster
    ;;
  start)
    stop_cluster
    [[ -x "$bin/initdb" ]] || unavailable "$bin/initdb not found"
    if [[ $(id -u) -eq 0 ]] && ! id postgres >/dev/null 2>&1; then
      unavailable "no postgres user to own the cluster"
    fi
    mkdir -p "$state"
    dir=$(mktemp -d /tmp/velt1-pg.XXXXXX)
    echo "$dir" >"$state/dir"
    chmod 755 "$dir"
    [[ $(id -u) -eq 0 ]] && chown postgres:postgres "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -A trust -U velt1 -E UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; unavailable "initdb failed"; }
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 60 \
      -o "-k $dir -p 5432 -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
      start >/dev/null || unavailable "the server did not start"
    "$bin/psql" -X -q -h "$dir" -p 5432 -U velt1 -d postgres -v ON_ERROR_STOP=1 \
      -c "CREATE DATABASE velt1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'" \
      || unavailable "the test database could not be created"
    echo "host=$dir port=5432 user=velt1 dbname=velt1" >"$state/conninfo"
    echo "PostgreSQL test cluster at $dir"
    ;;
  *)
    echo "usage: pg_cluster.sh start|stop STATE" >&2
    exit 2
    ;;
esac
