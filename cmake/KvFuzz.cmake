# Fuzz targets (KV_FUZZ=ON, clang). kv_settings carries the fuzzer's coverage and ASan + UBSan into
# every target of such a build (cmake/KvSettings.cmake), so a fuzz target is guided through, and
# checked inside, all the code it drives, whichever library it lives in.
#
# kv_fuzz_target(<name> SOURCES <file>... [LIBS <lib>...] [SEEDS <file-or-folder>...])
#   A libFuzzer program built into build/tests. SEEDS start its corpus (scripts/fuzz copies them into
#   the corpus folder; folders are taken whole). Every target joins the target `fuzz_all`.
# kv_fuzz_finish() (at the end of the top-level CMakeLists) writes <build>/fuzz-targets.txt for
#   scripts/fuzz: one line per target, "name|program|seed,seed,...".
set_property(GLOBAL PROPERTY KV_FUZZ_TARGETS "")

function(kv_fuzz_target name)
  if(NOT KV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS;INCLUDES" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${F_INCLUDES})
  target_link_libraries(${name} PRIVATE kv_settings ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  kv_test_output(${name})
  set_target_properties(${name} PROPERTIES KV_FUZZ_SEEDS "${F_SEEDS}")
  set_property(GLOBAL APPEND PROPERTY KV_FUZZ_TARGETS ${name})
endfunction()

function(kv_fuzz_finish)
  if(NOT KV_FUZZ)
    return()
  endif()
  get_property(names GLOBAL PROPERTY KV_FUZZ_TARGETS)
  set(content "")
  foreach(n ${names})
    get_target_property(seeds ${n} KV_FUZZ_SEEDS)
    if(NOT seeds)
      set(seeds "")
    endif()
    list(JOIN seeds "," seeds)
    string(APPEND content "${n}|$<TARGET_FILE:${n}>|${seeds}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${content}")
  add_custom_target(fuzz_all DEPENDS ${names})
endfunction()
