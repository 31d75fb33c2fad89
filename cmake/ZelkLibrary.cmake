# zelk_library(NAME DEPS...): three targets for the current folder.
# - NAME: a static library of every .cc that is not a test and not under testing/; the
#   programs link only these.
# - NAME_testing: the test support of the folder (every .cc under its testing/ subfolder:
#   fakes, in-memory layers, fixtures), on top of NAME and of the test support of each
#   library in DEPS. Tests, fuzz targets and benches link it; the programs never do.
# - NAME_tests (when tests are on): one test program of every *_test.cc in the folder,
#   testing/ included, linked with NAME_testing.
# New files are picked up at the next build without touching any CMakeLists.
function(zelk_library name)
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  set(lib_sources "")
  set(testing_sources "")
  set(test_sources "")
  foreach(src IN LISTS all_sources)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    if(rel MATCHES "_test\\.cc$")
      list(APPEND test_sources ${src})
    elseif(rel MATCHES "^testing/")
      list(APPEND testing_sources ${src})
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

  # The floors below are added first, so their test-support libraries exist by now.
  set(testing_deps ${name})
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep}_testing)
      list(APPEND testing_deps ${dep}_testing)
    endif()
  endforeach()
  if(testing_sources)
    add_library(${name}_testing STATIC ${testing_sources})
    target_link_libraries(${name}_testing PUBLIC ${testing_deps})
  else()
    add_library(${name}_testing INTERFACE)
    target_link_libraries(${name}_testing INTERFACE ${testing_deps})
  endif()

  if(ZELK_TESTS AND test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name}_testing GTest::gtest GTest::gtest_main
                                                GTest::gmock)
    # Tests find checked-in fixtures and the optional shared sample downloads through these.
    target_compile_definitions(${name}_tests PRIVATE
      ZELK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      ZELK_SHARED_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
