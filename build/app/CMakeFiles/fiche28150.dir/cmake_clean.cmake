file(REMOVE_RECURSE
  "CMakeFiles/fiche28150.dir/main.cpp.o"
  "CMakeFiles/fiche28150.dir/main.cpp.o.d"
  "fiche28150"
  "fiche28150.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/fiche28150.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
