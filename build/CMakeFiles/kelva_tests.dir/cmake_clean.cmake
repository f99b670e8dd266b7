file(REMOVE_RECURSE
  "CMakeFiles/kelva_tests.dir/tests/unit/smoke_test.cpp.o"
  "CMakeFiles/kelva_tests.dir/tests/unit/smoke_test.cpp.o.d"
  "kelva_tests"
  "kelva_tests.pdb"
  "kelva_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kelva_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
