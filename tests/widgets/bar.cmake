brelin_add_test(test_bar ${CMAKE_CURRENT_LIST_DIR}/bar_test.cpp)
target_link_libraries(test_bar PRIVATE brelin_gui)
