# Decoders of the futures records: the user-information account, holding replies, pushed
# positions, and the figures and texts made from what they decode.
if(TARGET velmor_futures)
  velmor_fuzz(futures_decode ${CMAKE_CURRENT_LIST_DIR}/futures_decode.cpp DEPS velmor_futures)
endif()
