# The .xlsx reader and writer.
tabrix_add_gtest(workbook_xlsx_corpus_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XlsxCorpusTest.cpp
  LIBS tabrix_workbook Qt6::Core
  LABELS oracle slow)
tabrix_add_gtest(workbook_xlsx_reader_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XlsxReaderTest.cpp
  LIBS tabrix_workbook PkgConfig::LIBZIP
  LABELS unit)
tabrix_add_gtest(workbook_xlsx_cells_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XlsxCellsTest.cpp
  LIBS tabrix_workbook PkgConfig::LIBZIP
  LABELS unit)
tabrix_add_gtest(workbook_xlsx_writer_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XlsxWriterTest.cpp
  LIBS tabrix_workbook Qt6::Core PkgConfig::LIBZIP
  LABELS oracle slow)
tabrix_add_gtest(workbook_xlsx_segments_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XlsxSegmentsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PlainXmlScannerTest.cpp
  LIBS tabrix_workbook PkgConfig::LIBZIP
  LABELS unit)
