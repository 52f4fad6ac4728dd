# REST client: overhead per request beyond the network (URL and form, decoding a reply), a
# 100-row order-history decode, and requests per second against the loopback exchange, one by
# one and as a burst of 20 private requests.
velmor_bench(rest_client ${CMAKE_CURRENT_LIST_DIR}/rest_client.cpp DEPS velmor_rest velmor_testsupport)
