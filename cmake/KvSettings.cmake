# The one place for compile settings shared by all of our code.
add_library(kv_settings INTERFACE)
target_compile_features(kv_settings INTERFACE cxx_std_20)
target_compile_options(kv_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
# ./test and CI build with KV_WERROR=ON: a warning in our code stops the build there.
if(KV_WERROR)
  target_compile_options(kv_settings INTERFACE -Werror)
endif()
target_compile_definitions(kv_settings INTERFACE SQLITE_HAS_CODEC)
# Hardened as Debian builds its packages: checked string and memory calls, a guarded stack, and
# every symbol bound at load with the relocation tables then made read-only.
target_compile_options(kv_settings INTERFACE -fstack-protector-strong -Wformat -Werror=format-security)
target_link_options(kv_settings INTERFACE LINKER:-z,relro LINKER:-z,now)
# Every library names the C library it runs on, also a module that calls nothing of it directly
# (the linker would otherwise leave it out).
target_link_options(kv_settings INTERFACE LINKER:--push-state,--no-as-needed,-lc,--pop-state)
if(NOT KV_FUZZ AND NOT KV_SANITIZE)
  # Only with optimisation: without it glibc warns and checks nothing.
  target_compile_definitions(kv_settings INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
# No build path in a binary or its debug information: the same source gives the same program
# wherever it is built. The build folder's map comes last: the compiler tries the last one given
# first, and the build folder may lie inside the source folder.
target_compile_options(kv_settings INTERFACE -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                                             -ffile-prefix-map=${CMAKE_BINARY_DIR}=./build)
# Instrumented builds: every target links kv_settings, so these reach all of our code.
if(KV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KV_FUZZ needs clang: configure with CC=clang CXX=clang++ (scripts/fuzz does)")
  endif()
  target_compile_options(kv_settings INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(kv_settings INTERFACE -fsanitize=address,undefined)
elseif(KV_SANITIZE)
  target_compile_options(kv_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                               -fno-sanitize-recover=undefined)
  target_link_options(kv_settings INTERFACE -fsanitize=address,undefined)
endif()

# Programs of other makers that load our libraries (Python's ctypes in the outside checks) need the
# sanitizers' runtime loaded first; kv_sanitizer_environment(<test>) gives such a test what it needs.
set(KV_SANITIZER_PRELOAD "")
if(KV_SANITIZE)
  foreach(lib libasan.so libubsan.so)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${lib}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND KV_SANITIZER_PRELOAD ${path})
  endforeach()
  list(JOIN KV_SANITIZER_PRELOAD ":" KV_SANITIZER_PRELOAD)
endif()
function(kv_sanitizer_environment test)
  if(KV_SANITIZER_PRELOAD)
    # The interpreter's own allocations are not ours to account for.
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
                 "LD_PRELOAD=${KV_SANITIZER_PRELOAD}" "ASAN_OPTIONS=detect_leaks=0")
  endif()
endfunction()
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Test executables live outside the program folder but find its libraries.
function(kv_test_output target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "$ORIGIN/../bin"
    INSTALL_RPATH "$ORIGIN/../bin")
endfunction()

# Adds every subfolder of the current folder that holds a CMakeLists.txt, in name order (tests/,
# bench/, outside/). Targets are named, never tested for, so the order does not matter.
function(kv_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT dirs)
  foreach(d ${dirs})
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
