brelin_add_test(test_api
  ${CMAKE_CURRENT_LIST_DIR}/pure_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pure_http_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_sim_test.cpp)
