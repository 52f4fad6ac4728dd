# socket.io client: push events per second and send-to-callback latency over loopback TLS,
# beside the JavaScript reference client against the same server in the same run.
velmor_bench(sio_push ${CMAKE_CURRENT_LIST_DIR}/sio_push.cpp DEPS velmor_sio velmor_testsupport)
velmor_bench(sio_packet ${CMAKE_CURRENT_LIST_DIR}/sio_packet.cpp DEPS velmor_sio)
