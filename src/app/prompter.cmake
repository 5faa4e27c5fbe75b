target_sources(brelin_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/prompter.cpp ${CMAKE_CURRENT_LIST_DIR}/prompter.h)
