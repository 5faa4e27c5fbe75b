target_sources(brelin_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/format.cpp ${CMAKE_CURRENT_LIST_DIR}/format.h
  ${CMAKE_CURRENT_LIST_DIR}/earfcn.cpp ${CMAKE_CURRENT_LIST_DIR}/earfcn.h)
