# test_app: the window, the address settings, single instance, the store without a keyring.
brelin_add_test(test_app
  ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/address_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance_test.cpp)
target_link_libraries(test_app PRIVATE brelin_test_window)
target_compile_definitions(test_app PRIVATE BRELIN_MONITOR_EXE="$<TARGET_FILE:brelin-monitor>")
add_dependencies(test_app brelin-monitor)

# test_keyring: the password store against a real Secret Service in a private D-Bus session,
# set up by with-keyring.sh around the test program.
add_executable(test_keyring ${CMAKE_CURRENT_LIST_DIR}/keyring_test.cpp)
target_link_libraries(test_keyring PRIVATE brelin_test_window)
add_test(NAME test_keyring
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/with-keyring.sh $<TARGET_FILE:test_keyring>)
set_tests_properties(test_keyring PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
  TIMEOUT 600)
