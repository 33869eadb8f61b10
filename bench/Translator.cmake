add_executable(translator_bench TranslatorBench.cpp)
target_link_libraries(translator_bench PRIVATE trainerfiles benchmark::benchmark)
# The command benchmark runs the mirelight command itself.
target_compile_definitions(translator_bench PRIVATE SHARED_DATA_DIR="${SHARED_DATA_DIR}"
                                                   MIRELIGHT="$<TARGET_FILE:mirelight>")
add_dependencies(translator_bench mirelight)
project_warnings(translator_bench)
