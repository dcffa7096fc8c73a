# Tests of the .xls reader and writer (src/workbook/biff/).
tabrix_add_gtest(workbook_xls_corpus_tests SOURCES XlsCorpusTest.cpp LIBS tabrix_workbook Qt6::Core LABELS oracle slow)
tabrix_add_gtest(workbook_xls_reader_tests SOURCES XlsReaderTest.cpp LIBS tabrix_workbook PkgConfig::GSF LABELS unit)
tabrix_add_gtest(workbook_xls_writer_tests SOURCES XlsWriterTest.cpp LIBS tabrix_workbook Qt6::Core LABELS oracle)
