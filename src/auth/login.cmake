target_sources(brelin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/login_request.cpp ${CMAKE_CURRENT_LIST_DIR}/login_request.h)
target_sources(brelin_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/login.cpp ${CMAKE_CURRENT_LIST_DIR}/weblogin.cpp)
