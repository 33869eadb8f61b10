add_executable(flashplayer_bench FlashPlayerBench.cpp)
target_link_libraries(flashplayer_bench PRIVATE swfwidget benchmark::benchmark)
target_compile_definitions(flashplayer_bench PRIVATE SHARED_DATA_DIR="${SHARED_DATA_DIR}")
project_warnings(flashplayer_bench)
