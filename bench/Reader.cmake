add_executable(reader_bench ReaderBench.cpp)
target_link_libraries(reader_bench PRIVATE readerheadless benchmark::benchmark)
target_compile_definitions(reader_bench PRIVATE SHARED_DATA_DIR="${SHARED_DATA_DIR}" WORD_DIR="${CMAKE_BINARY_DIR}/bin")
project_warnings(reader_bench)
