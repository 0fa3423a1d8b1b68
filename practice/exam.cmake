# The mock exam: paper generation, scoring and the result window.
# Included by practice/CMakeLists.txt; paths are relative to this file so it can be included from anywhere.
if(NOT TARGET kv_exam)
  add_library(kv_exam STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ExamPaper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExamScore.cpp
  )
  target_include_directories(kv_exam PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kv_exam PUBLIC kv_settings kv_data kv_common kv_platform Qt6::Core)
endif()
