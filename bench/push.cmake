# Push client: decoding tickers, trade batches and depth updates, routing an event, and depth
# updates from the loopback exchange to the model on the UI thread, beside the JavaScript
# socket.io client receiving the same stream in the same run.
velmor_bench(push_model ${CMAKE_CURRENT_LIST_DIR}/push_model.cpp DEPS velmor_push velmor_sio velmor_testsupport velmor_win32)
