# The login chain: from the password login to the current account (login, account
# configuration, user information, current account) against the loopback exchange, with the
# client's own CPU time per login beside the same three requests sent bare.
velmor_bench(login_chain ${CMAKE_CURRENT_LIST_DIR}/login_chain.cpp DEPS velmor_rest velmor_model velmor_testsupport)
