#!/usr/bin/env bash
# Lists every C++ file of the tree whose text differs from what clang-format
# makes of it with the tree's .clang-format, and fails if there is one.
#
#   tests/tools/formatted.sh CLANG-FORMAT SOURCE-DIR
#
# Another version of clang-format may lay some lines out differently, so the
# build registers this check only for the version the tree was formatted with.
set -euo pipefail
clang_format=$1
cd "$2"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git working copy: the files to check are the ones git tracks"
  exit 0
fi
unformatted=0
while IFS= read -r -d '' file; do
  if ! "$clang_format" --style=file "$file" | cmp -s - "$file"; then
    echo "not formatted: $file"
    unformatted=1
  fi
done < <(git ls-files -z '*.cpp' '*.h')
exit "$unformatted"
