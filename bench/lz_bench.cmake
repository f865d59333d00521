# The LZ codec beside zlib and LZ4 on the same bytes.
target_link_libraries(${name} PRIVATE z lz4)
