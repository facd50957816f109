#!/bin/sh
# The call protocol's floor prints the answers 经典负载 prints, at sizes that
# run in a moment; trees at 16 rounds passes the first heap block's
# threshold, so the floor's collector runs too.
#
#   tests/tools/floor_answers.sh BENCH-DIR
set -eu
status=0
for run in "fib 20" "loop 100000" "trees 16"; do
  # shellcheck disable=SC2086 # the workload and its size are two words
  ours=$("$1/经典负载" $run)
  # shellcheck disable=SC2086
  floor=$("$1/底线负载" $run)
  if [ "$ours" != "$floor" ]; then
    echo "$run: 经典负载 prints $ours, the floor $floor"
    status=1
  fi
done
exit $status
