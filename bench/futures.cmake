# Futures model: revaluing the current account's 40 positions on a ticker change, and
# decoding a positions reply of 40 positions.
velmor_bench(futures_model ${CMAKE_CURRENT_LIST_DIR}/futures_model.cpp DEPS velmor_futures velmor_model velmor_rest)
