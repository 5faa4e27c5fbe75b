target_sources(brelin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/readouts.cpp ${CMAKE_CURRENT_LIST_DIR}/readouts.h)
target_sources(brelin_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/steps.h
  ${CMAKE_CURRENT_LIST_DIR}/display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/refresh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/periodic.cpp)
