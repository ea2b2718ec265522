#!/usr/bin/env bash
# Static checks of the product sources (image/, platform/, common/, input/, d88cut/, d88info/, not their tests):
# formatting of every C++ file, clang-tidy with .clang-tidy, cppcheck.
# Needs a configured build/default (for compile_commands.json).
set -euo pipefail
cd "$(dirname "$0")/.."

product=$(git ls-files 'image/*.cpp' 'platform/*.cpp' 'common/*.cpp' 'input/*.cpp' 'd88cut/*.cpp' 'd88info/*.cpp' | grep -v -e '_test\.cpp$' -e 'test_support')
all=$(git ls-files '*.cpp' '*.h')

echo "== clang-format"
clang-format --dry-run -Werror $all

echo "== clang-tidy"
# Its "N warnings generated" counts the suppressed ones in system headers.
clang-tidy --quiet -p build/default $product 2>&1 | { grep -v 'warnings generated\.$' || true; }

echo "== cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++17 --error-exitcode=1 \
  --inline-suppr --quiet -I . $product
echo "static checks clean"
