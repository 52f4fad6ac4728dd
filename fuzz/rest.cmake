# Reply decoders of every REST request kind.
if(TARGET velmor_rest)
  velmor_fuzz(rest_replies ${CMAKE_CURRENT_LIST_DIR}/rest_replies.cpp DEPS velmor_rest)
endif()
