add_library(wordlib STATIC
  BalancedTree.cpp
  ExactMatchTable.cpp
  ContentHash.cpp
  KeyFold.cpp
  LibraryImage.cpp
  clsFieldBuffer.cpp
  clsFieldManger.cpp
  clsFixIDTreeIndex.cpp
  clsHeadList.cpp
  clsHeardStruct.cpp
  clsOrvoWordLibrary.cpp
  clsTreeIndex.cpp
  clsVersion.cpp
)
target_include_directories(wordlib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(wordlib PUBLIC common Qt6::Core)
project_warnings(wordlib)

project_gtest(wordlib_tests
  tests/DamagedFileTest.cpp
  tests/LibraryFileTest.cpp
  tests/TreeIndexTest.cpp
  tests/WordLibraryTest.cpp
)
target_link_libraries(wordlib_tests PRIVATE wordlib)
