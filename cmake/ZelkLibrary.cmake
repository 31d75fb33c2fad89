# zelk_library(NAME DEPS...): a static library of every .cc in the current folder that is
# not a test, and (when tests are on) one test program NAME_tests of every *_test.cc in it.
# New files are picked up at the next build without touching any CMakeLists.
function(zelk_library name)
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  set(lib_sources "")
  set(test_sources "")
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cc$")
      list(APPEND test_sources ${src})
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()
  if(lib_sources)
    add_library(${name} STATIC ${lib_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    # A floor that holds only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
  if(ZELK_TESTS AND test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} GTest::gtest GTest::gtest_main GTest::gmock)
    # Tests find checked-in fixtures and the optional shared sample downloads through these.
    target_compile_definitions(${name}_tests PRIVATE
      ZELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      ZELK_SHARED_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
