file(REMOVE_RECURSE
  "CMakeFiles/kelva_headless.dir/src/headless/headless_host.cpp.o"
  "CMakeFiles/kelva_headless.dir/src/headless/headless_host.cpp.o.d"
  "libkelva_headless.a"
  "libkelva_headless.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kelva_headless.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
