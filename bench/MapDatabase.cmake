add_executable(mapdb_bench MapDatabaseBench.cpp)
target_link_libraries(mapdb_bench PRIVATE mapdb dictbuild_core benchmark::benchmark)
target_compile_definitions(mapdb_bench PRIVATE SHARED_DATA_DIR="${SHARED_DATA_DIR}")
project_warnings(mapdb_bench)
