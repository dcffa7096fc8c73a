#!/usr/bin/env bash
# The result grid on a result of 1,000,000 rows x 10 columns, without a screen
# (offscreen platform): each step against the one-second budget, and sorting,
# filtering and binding against Qt's QSortFilterProxyModel over a plain table
# model of the same result (the peer, measured in the same run).
# Needs TABRIX_BENCH_BIN (set by bench/run.sh). GRID_BENCH_ROWS changes the size.
set -euo pipefail
bin="${TABRIX_BENCH_BIN:?}"
QT_QPA_PLATFORM=offscreen "$bin/grid_bench" "${GRID_BENCH_ROWS:-1000000}"
