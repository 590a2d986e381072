#!/usr/bin/env bash
# Rewrites the expected screens of the golden transcripts from the current build; review the
# diff before committing. Optional argument: a ctest regular expression to pick transcripts.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build --preset default
MORVEL_UPDATE_GOLDEN=1 ctest --preset default -L golden ${1:+-R "$1"}
git --no-pager diff --stat -- tests
