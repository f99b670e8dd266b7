file(REMOVE_RECURSE
  "CMakeFiles/factory_e2"
  "e2.rom"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/factory_e2.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
