#!/usr/bin/env bash
# Static checks: formatting of every C++ file; clang-tidy with .clang-tidy on
# the product sources (image/, platform/, common/, input/, d88cut/, d88info/),
# the code the tests, benchmarks, fuzzers and page build on (builder/,
# testing/, bench/, fuzz/, web/module_entry.cpp) and every header they
# include; cppcheck on the product sources. Tests (*_test.cpp) are not held to them.
# Needs a configured build/default (for compile_commands.json).
set -euo pipefail
cd "$(dirname "$0")/.."

product=$(git ls-files 'image/*.cpp' 'platform/*.cpp' 'common/*.cpp' 'input/*.cpp' 'd88cut/*.cpp' 'd88info/*.cpp' | grep -v -e '_test\.cpp$' -e 'test_support' -e '_windows\.cpp$')
support=$(git ls-files 'builder/*.cpp' 'testing/*.cpp' 'bench/*.cpp' | grep -v '_test\.cpp$')
# Built only by the fuzz and web presets, so not in build/default's
# compile_commands.json; they need no flags but these.
elsewhere=$(git ls-files 'fuzz/*.cpp' 'web/*.cpp')
all=$(git ls-files '*.cpp' '*.h')

echo "== clang-format"
clang-format --dry-run -Werror $all

echo "== clang-tidy"
# Its "N warnings generated" counts the suppressed ones in system headers.
{
  printf '%s\n' $product $support | xargs -P 4 -n 1 clang-tidy --quiet -p build/default
  clang-tidy --quiet $elsewhere -- -std=c++17 -I.
} 2>&1 | { grep -v 'warnings generated\.$' || true; }

echo "== cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++17 --error-exitcode=1 \
  --inline-suppr --quiet -I . $product
echo "static checks clean"
