# Which headers a target's sources can include. No include path leads into the source tree:
# each target has an include root of its own in the build tree, holding links to its public
# headers at their paths from the source root (include/zeph_core/platform/core/clock.h links to
# platform/core/clock.h). The target and whatever links it see that root, so
# `#include "platform/core/clock.h"` compiles where the link is and fails where it is not. The
# headers in a folder's private/ get a second root that only the folder's own target sees, and
# the tests that ask for it (zeph_test ... PRIVATE_OF). docs/layers.md tells the whole rule.

# Links each header (a path from the current source folder) into root, at its path from the
# source root. The root is made afresh, so that a header moved or removed leaves no link.
function(zeph_link_headers root)
  file(REMOVE_RECURSE ${root})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(header ${ARGN})
    get_filename_component(dir ${root}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
endfunction()

# zeph_headers(TARGET [HEADERS a.h ...]): the target's public headers are the ones named, else
# every .h of its folder (a subfolder is a target of its own). An executable keeps its headers
# to itself.
function(zeph_headers target)
  cmake_parse_arguments(H "" "" "HEADERS" ${ARGN})
  if(NOT H_HEADERS)
    file(GLOB H_HEADERS CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.h)
  endif()
  get_target_property(type ${target} TYPE)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  zeph_link_headers(${root} ${H_HEADERS})
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
    return()
  elseif(type STREQUAL EXECUTABLE)
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  file(GLOB private CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} private/*.h)
  if(private)
    set(private_root ${CMAKE_BINARY_DIR}/include-private/${target})
    zeph_link_headers(${private_root} ${private})
    target_include_directories(${target} PRIVATE ${private_root})
    set_target_properties(${target} PROPERTIES ZEPH_PRIVATE_HEADERS ${private_root})
  endif()
endfunction()

# Lets target (a test, or a test's helper library) see the private headers of each library.
function(zeph_see_private target scope)
  foreach(library ${ARGN})
    target_include_directories(${target} ${scope}
                               $<TARGET_PROPERTY:${library},ZEPH_PRIVATE_HEADERS>)
  endforeach()
endfunction()
