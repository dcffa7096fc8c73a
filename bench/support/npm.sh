# The npm peers of the benchmarks (SheetJS `xlsx`, `exceljs`, `@duckdb/node-api`),
# installed with npm into build-bench/npm-peers when missing; never by the
# test command. After `source bench/support/npm.sh` (from a run script that
# sourced common.sh), `npm_peers` installs them if needed and sets NODE_PATH;
# it prints a line and returns 1 when node or npm is missing or the
# installation fails, so that a run goes on without those peers.
npm_peers() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build-bench/npm-peers"
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "(node or npm is not installed: the npm peers are left out)"
    return 1
  fi
  local missing=0
  for p in xlsx exceljs @duckdb/node-api; do
    [ -d "$root/node_modules/$p" ] || missing=1
  done
  if [ "$missing" = 1 ]; then
    mkdir -p "$root"
    echo "installing the npm peers into $root ..."
    if ! (cd "$root" && npm install --no-audit --no-fund --prefix . xlsx exceljs @duckdb/node-api >/dev/null); then
      echo "(npm install failed: the npm peers are left out)"
      return 1
    fi
  fi
  export NODE_PATH="$root/node_modules"
}

# The wall and processor seconds and the peak memory of COMMAND... as GNU time
# measures the whole process, as a line of key=value pairs like the programs
# print (for commands that print none: the floors): timed COMMAND...
timed() {
  local stats
  stats="$(mktemp)"
  /usr/bin/time -o "$stats" -f '%e %U %S %M' "$@" >/dev/null
  awk '{ printf "seconds=%.3f cpu_seconds=%.3f peak_rss_kb=%d baseline_rss_kb=0\n", $1, $2 + $3, $4 }' "$stats"
  rm -f "$stats"
}
