# The map database: access objects, result sets, record objects and the schema.
find_package(Qt6 REQUIRED COMPONENTS Sql)
find_package(SQLite3 REQUIRED)

add_library(mapdb STATIC
  AddFirstECMap.cpp
  LessonTreeSink.cpp
  MapSchema.cpp
  RecordCursor.cpp
  RowsBlobWriter.cpp
  SqliteReadGuard.cpp
  clsAdo.cpp
  clsDao.cpp
  clsEC_Map.cpp
  clsLessonList.cpp
  clsLessonMap.cpp
  clsMapSearch.cpp
  clsRecordset.cpp
)
target_link_libraries(mapdb PUBLIC common Qt6::Sql SQLite::SQLite3)
project_warnings(mapdb)
qt_add_resources(mapdb mapdb_schema PREFIX /mapdb BASE schema FILES schema/WordMapDB.sql)

project_gtest(mapdb_tests
  tests/clsRecordsetTest.cpp
  tests/MapAccessTest.cpp
  tests/RecordObjectsTest.cpp
  tests/AddFirstECMapTest.cpp
)
target_link_libraries(mapdb_tests PRIVATE mapdb)
