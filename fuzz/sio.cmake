# The socket.io packet decoder: every text frame a server may send. The codec's sources are
# compiled into the target itself, so that they carry the fuzzer's coverage instrumentation.
velmor_fuzz(sio_packet ${CMAKE_CURRENT_LIST_DIR}/sio_packet_fuzz.cpp)
target_sources(fuzz_sio_packet PRIVATE
  ${CMAKE_SOURCE_DIR}/platform/sio/sio_packet.cpp
  ${CMAKE_SOURCE_DIR}/platform/sio/sio_message.cpp)
velmor_include_scope(fuzz_sio_packet PRIVATE platform/sio)
