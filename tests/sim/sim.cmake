find_package(Qt6 REQUIRED COMPONENTS Qml)
brelin_add_test(test_sim ${CMAKE_CURRENT_LIST_DIR}/test_sim.cpp)
target_link_libraries(test_sim PRIVATE Qt6::Qml)
target_compile_definitions(test_sim PRIVATE BRELIN_SIM_EXE="$<TARGET_FILE:brelin-sim>")
