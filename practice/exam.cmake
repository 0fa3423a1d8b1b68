# The mock exam: paper generation, scoring and the result window (kv_exam), and the exam flow on
# the question page, which is part of kv_practice.
# Paths are relative to this file so that it can be included from anywhere.
if(NOT TARGET kv_exam)
  add_library(kv_exam STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ExamPaper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExamScore.cpp
  )
  target_include_directories(kv_exam PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kv_exam PUBLIC kv_settings kv_data kv_common kv_platform Qt6::Core)

  if(TARGET kv_materials)
    target_sources(kv_exam PRIVATE ${CMAKE_CURRENT_LIST_DIR}/uExamResult.cpp ${CMAKE_CURRENT_LIST_DIR}/uExamResult.h)
    target_link_libraries(kv_exam PUBLIC kv_materials Qt6::Widgets)
  endif()
  if(TARGET kv_practice)
    target_sources(kv_practice PRIVATE ${CMAKE_CURRENT_LIST_DIR}/uExamFlow.cpp ${CMAKE_CURRENT_LIST_DIR}/uExamFlow.h)
    target_link_libraries(kv_practice PUBLIC kv_exam)
  endif()
endif()
