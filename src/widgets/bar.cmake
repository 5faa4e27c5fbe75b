target_sources(brelin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/barscale.cpp ${CMAKE_CURRENT_LIST_DIR}/barscale.h)
target_sources(brelin_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/bar.cpp ${CMAKE_CURRENT_LIST_DIR}/bar.h)
