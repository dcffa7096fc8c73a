# tabrix_add_gtest(<name> SOURCES ... LIBS ... [QT] [LABELS ...])
#   Builds one GoogleTest program and registers its tests with CTest.
#   QT: the program gets a QApplication on the offscreen platform (widget tests).
function(tabrix_add_gtest name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE tabrix_test_qt_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE tabrix_test_support GTest::gtest GTest::gmock ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    TABRIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TABRIX_CORPUS_DIR="${PROJECT_SOURCE_DIR}/tests/data/corpus"
    TABRIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1"
               LABELS "${T_LABELS}"
               TIMEOUT 600)
endfunction()
