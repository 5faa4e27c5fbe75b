brelin_add_test(test_monitor
  ${CMAKE_CURRENT_LIST_DIR}/readouts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/refresh_test.cpp)
target_link_libraries(test_monitor PRIVATE brelin_test_window)
