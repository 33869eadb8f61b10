# The reader's windows: start-up, opening a book, paging; the server on a private bus.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
add_executable(readerwindow_bench ReaderWindowBench.cpp)
target_link_libraries(readerwindow_bench PRIVATE readerwindow privatebus phoneticfont Qt6::Test benchmark::benchmark)
target_compile_definitions(readerwindow_bench PRIVATE SHARED_DATA_DIR="${SHARED_DATA_DIR}" PROGRAM_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(readerwindow_bench tarnlow quenvault)
project_warnings(readerwindow_bench)
