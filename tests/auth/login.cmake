brelin_add_test(test_login ${CMAKE_CURRENT_LIST_DIR}/login_test.cpp)
target_link_libraries(test_login PRIVATE brelin_test_window)
