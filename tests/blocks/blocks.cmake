brelin_add_test(test_blocks
  ${CMAKE_CURRENT_LIST_DIR}/sha256_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base64_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/earfcn_test.cpp)
target_link_libraries(test_blocks PRIVATE OpenSSL::Crypto)
