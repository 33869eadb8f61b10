# The dictionary browser on the full dictionary (build/bin/Word), its server on a private bus.
add_executable(browser_bench BrowserBench.cpp)
target_link_libraries(browser_bench PRIVATE browsercore privatebus benchmark::benchmark)
project_warnings(browser_bench)
add_dependencies(browser_bench quenvault)
