# Indicator keys read from stored chart templates: key reading, clamping and normal form, the
# registry's counts.
if(TARGET velmor_indicators)
  velmor_fuzz(indicators_key ${CMAKE_CURRENT_LIST_DIR}/indicators_key.cpp DEPS velmor_indicators)
endif()
