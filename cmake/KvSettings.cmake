# The one place for compile settings shared by all of our code.
add_library(kv_settings INTERFACE)
target_compile_features(kv_settings INTERFACE cxx_std_20)
target_compile_options(kv_settings INTERFACE -Wall -Wextra)
target_compile_definitions(kv_settings INTERFACE SQLITE_HAS_CODEC)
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
