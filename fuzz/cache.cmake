# The fuzz build's settings (scripts/fuzz build: cmake -C fuzz/cache.cmake). The whole tree gets
# the sanitizers (VELA_SANITIZE) and libFuzzer's coverage counters; only the drivers link the
# fuzzer's main. -O1 keeps runs fast; a Debug build keeps the product's assertions.
set(CMAKE_C_COMPILER clang CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE Debug CACHE STRING "")
set(CMAKE_C_FLAGS "-O1 -fsanitize=fuzzer-no-link" CACHE STRING "")
set(CMAKE_CXX_FLAGS "-O1 -fsanitize=fuzzer-no-link" CACHE STRING "")
set(VELA_SANITIZE ON CACHE BOOL "")
set(VELA_FUZZ ON CACHE BOOL "Add the libFuzzer drivers of fuzz/")
