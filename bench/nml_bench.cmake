# The nml parser is measured beside pugixml parsing the same content as XML.
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
target_link_libraries(nml_bench PRIVATE PkgConfig::PUGIXML)
