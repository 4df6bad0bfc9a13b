# One static library per source folder; every .cpp in the folder belongs to it,
# so adding a file needs no edit here. A folder of headers only becomes an
# interface library.

function(nuvora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wnull-dereference -Wdouble-promotion -Wformat=2)
  if(NUVORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# nuvora_layer(<name> <folder under src/> DEPS <targets...>)
function(nuvora_layer name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp"
       "${PROJECT_SOURCE_DIR}/src/${folder}/*.h")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(nuvora_${name} STATIC ${sources})
    target_include_directories(nuvora_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(nuvora_${name} PUBLIC ${ARG_DEPS})
    nuvora_warnings(nuvora_${name})
  else()
    add_library(nuvora_${name} INTERFACE ${sources})
    target_include_directories(nuvora_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(nuvora_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# nuvora_test_suite(<folder under tests/> DEPS <targets...>)
function(nuvora_test_suite folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp"
       "${PROJECT_SOURCE_DIR}/tests/${folder}/*.h")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" suite "${folder}")
  add_executable(test_${suite} ${sources})
  target_link_libraries(test_${suite} PRIVATE nuvora_test_support ${ARG_DEPS} GTest::gmock)
  nuvora_warnings(test_${suite})
  gtest_discover_tests(test_${suite}
                       DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
