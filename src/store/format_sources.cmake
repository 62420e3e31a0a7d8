# The data file format without any file I/O: shared by kvt_store and the
# standalone fuzzing build (fuzz/CMakeLists.txt).
set(KVT_STORE_FORMAT_SOURCES
  header_line.cpp
  line_reader.cpp
  material_file_error.cpp
  material_text_read.cpp
  material_text_rewrite.cpp
  number_reader.cpp
  quoted_text.cpp
  row_writer.cpp
)
# and, from the numbers library, the fixed-point formatting the row writer uses:
set(KVT_STORE_FORMAT_EXTRA_SOURCES numbers/fixed_point.cpp numbers/decimal_conversion.cpp)
