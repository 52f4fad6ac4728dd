# Futures orders: an edit of the order form, and decoding a page of 200 futures orders.
velmor_bench(futures_orders ${CMAKE_CURRENT_LIST_DIR}/futures_orders.cpp DEPS velmor_futures velmor_model velmor_rest)
