file(REMOVE_RECURSE
  "CMakeFiles/kelvamqt-headless.dir/src/headless/main.cpp.o"
  "CMakeFiles/kelvamqt-headless.dir/src/headless/main.cpp.o.d"
  "kelvamqt-headless"
  "kelvamqt-headless.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/kelvamqt-headless.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
