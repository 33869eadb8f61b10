add_executable(wordlib_bench WordLibraryBench.cpp)
target_link_libraries(wordlib_bench PRIVATE wordlib dictbuild_core benchmark::benchmark SQLite::SQLite3)
target_compile_definitions(wordlib_bench PRIVATE SHARED_DATA_DIR="${SHARED_DATA_DIR}")
project_warnings(wordlib_bench)
