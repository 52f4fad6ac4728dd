# Decoders of pushed market payloads: tickers, depth (both forms and the merge), trades and
# the contract list.
if(TARGET velmor_model)
  velmor_fuzz(model_push ${CMAKE_CURRENT_LIST_DIR}/model_push.cpp DEPS velmor_model)
endif()
