# Every channel handler's decode and delivery, and the routing of pushed "m" texts.
if(TARGET velmor_push)
  velmor_fuzz(push_handlers ${CMAKE_CURRENT_LIST_DIR}/push_handlers.cpp DEPS velmor_push)
endif()
