#!/usr/bin/env bash
# The core test suite again: built with clang under AddressSanitizer and UndefinedBehaviorSanitizer, then run once under valgrind memcheck; any report fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Sanitizers (preset asan): every report stops the program with a non-zero status, and leaks
# count. _GLIBCXX_ASSERTIONS adds the library's own bounds checks on operator[] and front/back.
# -O1 keeps a writer fast enough for the killed-writer case, which kills it within 20 ms.
cmake --preset asan >/dev/null
cmake --build --preset asan
# The suite runs copies of itself as another user; they inherit these settings.
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
    build/asan/tests/kestrix_tests --gtest_brief=1

# Memcheck, on a gcc build as CI ships it. The game and the unprivileged copies of the suite
# are started with exec and are not traced. Some cases cannot hold under valgrind and run only above:
# - valgrind drops CLONE_VM, so posix_spawn cannot tell the parent that an exec failed, and the
#   cases of a game that cannot be started see a started game;
# - the killed-writer case kills a writer within 20 ms, before a writer this slow has written.
not_under_valgrind=(
    LaunchGameTest.GameThatCannotBeStartedIsReportedInBothModes
    FaultLaunchTest.AGameThatCannotStartIsReportedAndOneThatEndsAtOnceIsNot
    FileKeyStoreTest.AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole
)
cmake --preset valgrind >/dev/null
cmake --build --preset valgrind
# GoogleTest prints a test parameter that has no PrintTo as its raw bytes, padding and unused
# storage included; those reads are its own and say nothing about our code.
cat >build/valgrind/gtest.supp <<'SUPP'
{
   gtest-prints-a-parameter-as-raw-bytes-value
   Memcheck:Value8
   ...
   fun:_ZN7testing8internal20PrintBytesInObjectToEPKhmPSo
}
{
   gtest-prints-a-parameter-as-raw-bytes-cond
   Memcheck:Cond
   ...
   fun:_ZN7testing8internal20PrintBytesInObjectToEPKhmPSo
}
# glibc's AVX2 wmemcmp loads whole 32-byte vectors and masks off what lies past the strings;
# this valgrind takes the load for a read past the block. ASan above sees the real accesses.
{
   glibc-avx2-wmemcmp-reads-whole-vectors
   Memcheck:Addr32
   fun:__wmemcmp_avx2_movbe
}
SUPP
# Children forked by a test inherit the error count, so any report also fails those children.
valgrind --error-exitcode=1 --leak-check=full --trace-children=no --quiet \
    --suppressions=build/valgrind/gtest.supp \
    build/valgrind/tests/kestrix_tests --gtest_brief=1 \
    --gtest_filter="-$(IFS=:; echo "${not_under_valgrind[*]}")"
