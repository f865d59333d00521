# qm_warnings(target): the project's warning set on one target's own sources.
function(qm_warnings target)
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
endfunction()

# The kit's libraries and test programs build with more: a declaration that
# hides a member or an outer name, and a class with virtual functions but no
# virtual destructor (the kit deletes backends and slots through their base).
set(QM_KIT_WARNINGS -Wshadow -Wnon-virtual-dtor)
function(qm_kit_warnings target)
  target_compile_options(${target} PRIVATE ${QM_WARNINGS} ${QM_KIT_WARNINGS})
endfunction()

# qm_glob_sources(out dir...): every .cpp below the given folders.
function(qm_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# qm_cp932(target): every narrow literal of the target's sources becomes
# cp932 (GCC only). The game writes its texts with the _sj suffix of
# util/text/Cp932.h instead, which every compiler builds alike; this stays for
# the kit's own tests.
function(qm_cp932 target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP932)
endfunction()
