# Spot trading model: order-entry recomputation on an edit, balance revaluation on a ticker.
velmor_bench(spot_model ${CMAKE_CURRENT_LIST_DIR}/spot_model.cpp DEPS velmor_spot)
