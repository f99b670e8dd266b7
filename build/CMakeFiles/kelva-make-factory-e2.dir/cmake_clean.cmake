file(REMOVE_RECURSE
  "CMakeFiles/kelva-make-factory-e2.dir/src/devtools/make_factory_e2.cpp.o"
  "CMakeFiles/kelva-make-factory-e2.dir/src/devtools/make_factory_e2.cpp.o.d"
  "kelva-make-factory-e2"
  "kelva-make-factory-e2.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kelva-make-factory-e2.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
