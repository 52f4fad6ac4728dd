# Layout files are outside input: the XML builder must never crash on them.
velmor_fuzz(dui_builder ${CMAKE_CURRENT_LIST_DIR}/dui_builder.cpp DEPS velmor_dui)
