#!/usr/bin/env bash
# Rewrites the expected screens of the golden transcripts from the current build and lists the
# files it created or changed; review their diff before committing. Optional argument: a ctest
# regular expression to pick transcripts.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Every expected screen with its checksum, to tell new and changed files afterwards.
screens() { find tests -name '*.screen' -type f -exec md5sum {} + | sort -k 2; }
before=$(screens)
cmake --preset default >/dev/null
cmake --build --preset default
MORVEL_UPDATE_GOLDEN=1 ctest --preset default -L golden ${1:+-R "$1"}
after=$(screens)
join -1 2 -2 2 -a 2 -e none -o 0,1.1,2.1 <(echo "$before") <(echo "$after") |
  while read -r file old new; do
    if [ "$old" = none ]; then
      echo "new:     $file"
    elif [ "$old" != "$new" ]; then
      echo "changed: $file"
    fi
  done
