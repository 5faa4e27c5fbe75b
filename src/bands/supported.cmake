target_sources(brelin_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/supported.cpp)
