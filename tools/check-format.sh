#!/usr/bin/env bash
# Checks with clang-format (the repository's .clang-format) the C and C++ files that the last
# commit changed, together with whatever is changed and not yet committed. The base is
# HEAD~1, or ORVEL_FORMAT_BASE when set (a branch's fork point, say); a first commit has no
# base and is not checked. Files nobody touched are never looked at, so the result on a clean
# clone depends only on the commits themselves.
#
# Fix what it reports with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check-format: clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi
if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check-format: not a git checkout; nothing to compare against"
  exit 0
fi

base="${ORVEL_FORMAT_BASE:-HEAD~1}"
if ! git rev-parse --verify --quiet "${base}^{commit}" >/dev/null; then
  echo "check-format: no base commit ${base}; nothing to check"
  exit 0
fi

# Added, copied, modified or renamed files only: a deleted file has nothing to check.
mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- \
  '*.cpp' '*.cc' '*.c' '*.h' '*.hpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C or C++ file changed since ${base}"
  exit 0
fi

bad=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -ne 0 ]; then
  echo "check-format: these files changed since ${base} are not formatted:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "run: clang-format -i ${bad[*]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} changed files formatted"
