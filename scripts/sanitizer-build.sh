# Sourced by scripts/test and scripts/fuzz: the one build folder that both the sanitizer test run
# and the fuzz targets use. clang instruments every library once, with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage, so the tests and the fuzz targets link the
# same objects and CI compiles the code for them only once.
#   configure_sanitizer_build  → sets build_dir and configures it

configure_sanitizer_build() {
  build_dir="${QVO_SANITIZE_BUILD_DIR:-build-sanitize}"
  cmake --preset sanitize -B "$build_dir" >/dev/null
}
