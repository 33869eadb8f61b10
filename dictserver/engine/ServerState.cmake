# The dictionary server's state and start-up checks over the two libraries and the map
# database: run by quenvault and by the in-process binding alike.
add_library(dictstate STATIC ServerState.cpp UserMapDatabase.cpp)
target_include_directories(dictstate PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(dictstate PUBLIC wordlib mapdb common)
target_compile_definitions(dictstate PRIVATE TARNLOW_VERSION="${PROJECT_VERSION}")
project_warnings(dictstate)
