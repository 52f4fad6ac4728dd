# Margin lending: decoding a page of borrow records, the borrow window's checks on an edit.
velmor_bench(lending_model ${CMAKE_CURRENT_LIST_DIR}/lending_model.cpp DEPS velmor_spot)
