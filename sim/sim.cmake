target_sources(brelin_sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/simdevice.h
  ${CMAKE_CURRENT_LIST_DIR}/simdevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents.h
  ${CMAKE_CURRENT_LIST_DIR}/documents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/homepage.cpp)
