# Shared parts of the benchmark scripts that compare the transfer engine with curl (sourced, not run):
# the Release build, a private work folder, a certificate for 127.0.0.1, nginx configured as in
# production (one worker process per core, reuseport, sendfile, keep-alive, HTTP and HTTPS), the page
# cache check, the two timings that are taken alike for both sides (first request to last byte in the
# server's log; the whole process with its CPU time and peak memory) and the statistics of the runs.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Builds the targets in build/bench (Release).
bench_build() {
  export CCACHE_BASEDIR="$bench_root"
  cmake -S "$bench_root" -B "$bench_root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DORVANE_BUILD_BENCH=ON -DORVANE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$bench_root/build/bench" -j4 --target "$@" >/dev/null
}

# A private work folder ($work), removed with nginx stopped when the script ends.
bench_workdir() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-bench-XXXXXX")
  nginx_pid=""
  trap bench_cleanup EXIT
}

bench_cleanup() {
  if [ -n "$nginx_pid" ]; then
    kill -QUIT "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  [ -n "${dl:-}" ] && rm -rf "$dl"
  return 0
}

# A folder for the downloaded files on tmpfs when there is room, so that neither side waits for the disk
# writing back what the other wrote; the same folder for both sides.
bench_download_folder() { # <bytes needed>
  local free
  free=$(df --output=avail -B1 /dev/shm 2>/dev/null | tail -1 || echo 0)
  if [ "${free:-0}" -gt $(( $1 * 2 )) ]; then
    dl=$(mktemp -d /dev/shm/orvane-bench-dl-XXXXXX)
  else
    dl="$work/dl"
    mkdir -p "$dl"
  fi
}

# A self-signed certificate for 127.0.0.1 that is its own authority: $work/tls/cert.pem and key.pem.
bench_certificate() {
  mkdir -p "$work/tls"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=127.0.0.1" \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
    -keyout "$work/tls/key.pem" -out "$work/tls/cert.pem" 2>/dev/null
}

# A service.ini that names the certificate as the CA (the engine reads it for https); its service
# addresses are not used by the benchmarks.
bench_service_ini() {
  local base="https://127.0.0.1:$https_port"
  cat >"$work/service.ini" <<INI
[service]
api_base=$base
upload_lookup_base=$base
upload_api_base=$base
web_drive_site=$base
service_web_site=$base
account_site=$base
shop_site=$base
app_id=0123456789abcdef0123456789abcdef
signing_key=bench
account_signing_key=bench
cipher_fallback_key=bench
ca_file=$work/tls/cert.pem
INI
  export ORVANE_SERVICE_CONFIG="$work/service.ini"
}

bench_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Starts nginx on $http_port and $https_port serving $work/www, with the extra http-level and server-level
# configuration given; $nginx_pid is its master process. Its log is the one instrument that times both
# sides alike: a request began at $msec - elapsed, its answer's last byte was sent at $msec.
# nginx's own clock ($msec, $request_time) is a cached time that moves only when a worker comes back to
# its event loop. A client that reads as fast as nginx encrypts (curl -o /dev/null over HTTPS) never makes
# the worker wait, so the whole answer goes out in one pass and is logged with the time it began (0.000
# s for 512 MiB). The echo module's $echo_timer_elapsed reads the clock afresh, and, first in the line,
# brings $msec up to date too.
bench_start_nginx() { # [http-level config] [server-level config]
  http_port=$(bench_free_port)
  https_port=$(bench_free_port)
  mkdir -p "$work/nginx/temp" "$work/www"
  local user=""
  [ "$(id -u)" = 0 ] && user="user root root;"
  cat >"$work/nginx/nginx.conf" <<CONF
load_module /usr/lib/nginx/modules/ngx_http_echo_module.so;
daemon off;
$user
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 1024; }
http {
  log_format bench '\$echo_timer_elapsed \$msec \$status \$connection';
  access_log $work/nginx/access.log bench;
  client_body_temp_path $work/nginx/temp/body;
  proxy_temp_path $work/nginx/temp/proxy;
  fastcgi_temp_path $work/nginx/temp/fastcgi;
  uwsgi_temp_path $work/nginx/temp/uwsgi;
  scgi_temp_path $work/nginx/temp/scgi;
  default_type application/octet-stream;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
  ssl_protocols TLSv1.2 TLSv1.3;
  ssl_session_cache shared:bench:10m;
  ${1:-}
  server {
    listen 127.0.0.1:$http_port reuseport;
    listen 127.0.0.1:$https_port ssl reuseport;
    ssl_certificate $work/tls/cert.pem;
    ssl_certificate_key $work/tls/key.pem;
    root $work/www;
    ${2:-}
  }
}
CONF
  /usr/sbin/nginx -p "$work/nginx/" -e "$work/nginx/error.log" -c "$work/nginx/nginx.conf" &
  nginx_pid=$!
  for _ in $(seq 100); do
    curl -s -o /dev/null --cacert "$work/tls/cert.pem" "https://127.0.0.1:$https_port/" && return 0
    sleep 0.1
  done
  echo "nginx did not start" >&2
  cat "$work/nginx/error.log" >&2
  return 1
}

# Brings the files into the page cache the same way for both sides: written out, dropped, and read back
# in one pass, so that how a file was made (one large write, many small ones) leaves no trace in how
# fast it reads (the kernel keeps what readahead brought in as large folios, what small writes made as
# single pages).
bench_recache() { # <file>...
  python3 - "$@" <<'PY'
import os, sys
for path in sys.argv[1:]:
    fd = os.open(path, os.O_RDONLY)
    os.fsync(fd)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)
PY
  cat "$@" >/dev/null
}

# Reads each file until it is wholly in the page cache (five tries); a file that stays short is
# reported on standard error and counted in $bench_not_resident, which the script prints at the end.
bench_not_resident=0
bench_resident() { # <file>...
  local file res size try
  for file in "$@"; do
    for try in 1 2 3 4 5 6; do
      read -r res size < <(fincore --bytes --noheadings --output RES,SIZE "$file")
      [ "$res" = "$size" ] && break
      if [ "$try" = 6 ]; then
        echo "$file is not wholly resident in the page cache ($res of $size bytes)" >&2
        bench_not_resident=$((bench_not_resident + 1))
      else
        cat "$file" >/dev/null
      fi
    done
  done
}

bench_report_page_cache() {
  if [ "$bench_not_resident" = 0 ]; then
    echo "page cache: every source file was wholly resident before every run (fincore)"
  else
    echo "page cache: $bench_not_resident times a source file was not wholly resident before a run"
  fi
}

# Empties the server's log before a run.
bench_clear_log() {
  : >"$work/nginx/access.log"
}

# From the first byte of the first request to the last byte of the last answer of the run, as the server
# logged them: prints "seconds requests connections" once the log holds the requests expected (nginx
# writes a line just after the answer's last byte); fails when an answer was not 200 or 206.
bench_server_span() { # <requests expected>
  for _ in $(seq 200); do
    [ "$(wc -l <"$work/nginx/access.log")" -ge "$1" ] && break
    sleep 0.01
  done
  awk '$3 != 200 && $3 != 206 {bad = 1}
       {start = $2 - $1; if (NR == 1 || start < first) first = start; if ($2 > last) last = $2}
       !seen[$4]++ {connections++}
       END {if (bad || NR == 0) exit 1; printf "%.3f %d %d\n", last - first, NR, connections}' \
    "$work/nginx/access.log" || {
    echo "the server's log of the run is not usable:" >&2
    cat "$work/nginx/access.log" >&2
    return 1
  }
}

# One run of the command, timed as a whole process (with the children it waits for): prints
# "wall cpu peak_kib" (cpu = user + system; peak = the largest resident set of one process).
bench_measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2
    return 1
  }
  awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$work/time"
}

# The median of the values (the mean of the middle two for an even count).
bench_median() {
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2}'
}

# "median (min-max)" of the values.
bench_spread() {
  local sorted
  sorted=$(printf '%s\n' "$@" | sort -g)
  printf '%.3f (%.3f-%.3f)' "$(bench_median "$@")" "$(head -1 <<<"$sorted")" "$(tail -1 <<<"$sorted")"
}

# One side's line of a case: first request to last byte with the throughput it gives, then the whole
# process. Reads the arrays <prefix>_span, _wall, _cpu and _mem.
bench_report_side() { # <label> <MiB moved> <prefix>
  local -n span="$3_span" wall="$3_wall" cpu="$3_cpu" mem="$3_mem"
  printf '  %s %s s %5.0f MiB/s | process: wall %s s  cpu %s s  peak %.1f MiB\n' "$1" \
    "$(bench_spread "${span[@]}")" "$(echo "$2 / $(bench_median "${span[@]}")" | bc -l)" \
    "$(bench_spread "${wall[@]}")" "$(bench_spread "${cpu[@]}")" "$(echo "$(bench_median "${mem[@]}") / 1024" | bc -l)"
}
