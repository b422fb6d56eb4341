# Settings of the sanitizer and fuzzing stages of ./test.sh, kept in one place.

# Seconds each fuzz target runs in ./test.sh.
FUZZ_SECONDS=${FUZZ_SECONDS:-20}

# Both stages build with clang: libFuzzer and the sanitizer runtimes come with clang's
# runtime package; llvm-14 brings llvm-symbolizer for readable reports.
ROBUSTNESS_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14)
ROBUSTNESS_CXX=clang++-14

# A report of either sanitizer ends the process with a failure; leaks are reported too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
