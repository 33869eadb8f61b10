# The dictionary server over the bus, against dictd asked over its socket for the same headwords.
# bench/run-server-bench.sh installs dictd and runs it.
add_executable(dictserver_bench DictionaryServerBench.cpp)
target_link_libraries(dictserver_bench PRIVATE dictclient dictbuild_core privatebus benchmark::benchmark)
target_compile_definitions(dictserver_bench PRIVATE SHARED_DATA_DIR="${SHARED_DATA_DIR}")
project_warnings(dictserver_bench)
add_dependencies(dictserver_bench quenvault)
