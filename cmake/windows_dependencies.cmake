# The libraries of the Windows cross build, taken from Debian's packages
# without the host's /usr/include on the cross compiler's path.

# nlohmann json is header-only: its folder alone is offered, through a link
# in the build tree, under the target name the native build gets from
# find_package.
set(QUIB_NLOHMANN_JSON_DIR "/usr/include/nlohmann" CACHE PATH "nlohmann json's header folder")
if(NOT EXISTS "${QUIB_NLOHMANN_JSON_DIR}/json.hpp")
  message(FATAL_ERROR "nlohmann json not found in ${QUIB_NLOHMANN_JSON_DIR} (nlohmann-json3-dev)")
endif()
set(quib_json_include "${CMAKE_BINARY_DIR}/third_party_include")
file(MAKE_DIRECTORY "${quib_json_include}")
file(CREATE_LINK "${QUIB_NLOHMANN_JSON_DIR}" "${quib_json_include}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${quib_json_include}")

# GoogleTest built from the source Debian ships (package googletest), with
# the tests; it defines GTest::gtest_main and GTest::gmock like the native
# package's config.
if(QUIB_BUILD_TESTS)
  set(QUIB_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's source folder")
  if(NOT EXISTS "${QUIB_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest's source not found in ${QUIB_GOOGLETEST_SOURCE} (googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${QUIB_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()
