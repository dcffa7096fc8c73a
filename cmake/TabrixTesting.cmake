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
  # Test properties pass through gtest_discover_tests as one flat list, so no
  # value may itself be a list: one variable per property, LABELS only when given.
  # A test that skips itself (GTEST_SKIP, e.g. a LibreOffice check without
  # LibreOffice) is reported as skipped, not as passed.
  set(properties
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "QTWEBENGINE_DISABLE_SANDBOX=set:1"
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
    TIMEOUT 600)
  list(LENGTH T_LABELS label_count)
  if(label_count EQUAL 1)
    list(APPEND properties LABELS ${T_LABELS})
  elseif(label_count GREATER 1)
    message(FATAL_ERROR "tabrix_add_gtest(${name}): give at most one label")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
endfunction()
