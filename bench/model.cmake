# Market model: merging a depth update and publishing its snapshot, taking the newest
# snapshot on the reader side, parsing a pushed ticker.
velmor_bench(model_market ${CMAKE_CURRENT_LIST_DIR}/model_market.cpp DEPS velmor_model)
# K-line series: rebuilding the longer periods, and applying one poll answer to a full group.
velmor_bench(model_kline ${CMAKE_CURRENT_LIST_DIR}/model_kline.cpp DEPS velmor_model)
