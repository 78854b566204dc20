# Warnings for every target of the project. GCC 12 reports a false -Wrestrict
# inside libstdc++ at -O2 and above, so that one is turned off.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                    -Wold-style-cast -Wcast-align -Woverloaded-virtual)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(VELT1_WERROR)
  add_compile_options(-Werror)
endif()
