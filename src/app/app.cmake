target_sources(brelin_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/form1.cpp ${CMAKE_CURRENT_LIST_DIR}/form1.h
  ${CMAKE_CURRENT_LIST_DIR}/address.cpp
  ${CMAKE_CURRENT_LIST_DIR}/passwordstore.cpp ${CMAKE_CURRENT_LIST_DIR}/passwordstore.h)
