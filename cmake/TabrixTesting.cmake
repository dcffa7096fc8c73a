# tabrix_add_gtest(<name> SOURCES ... LIBS ... [QT] [LABELS label ...])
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
  # A test that skips itself (GTEST_SKIP, e.g. a LibreOffice check without
  # LibreOffice) is reported as skipped, not as passed.
  set(properties
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "QTWEBENGINE_DISABLE_SANDBOX=set:1"
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
    TIMEOUT 600)
  # NO_PRETTY_VALUES: a case is named by its name generator (or index), never by
  # a dump of its parameter's bytes, so the names are the same on every build.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    TEST_LIST ${name}_TESTS
    PROPERTIES ${properties})
  # Properties pass through gtest_discover_tests as one flat list, which cannot
  # carry a list of labels: a script read after the discovered tests sets them.
  if(T_LABELS)
    set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${label_script}"
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_script}")
  endif()
endfunction()
