add_executable(translator_bench TranslatorBench.cpp)
target_link_libraries(translator_bench PRIVATE trainerfiles benchmark::benchmark)
target_compile_definitions(translator_bench PRIVATE SHARED_DATA_DIR="${SHARED_DATA_DIR}")
project_warnings(translator_bench)
