# Most of a source's compile time goes to the headers it shares with the
# other sources of its target and to the templates each source instantiates
# again. So the sources of a target are compiled ORV_BATCH at a time, one
# translation unit each, which does that work once per batch: a third to
# two thirds less CPU time than compiling them one by one. Sources that
# include the same fixture headers and use the same namespaces share a batch
# (file-local helpers of one name in two sources would clash, as would two
# namespaces' names of one name). The sources whose set no other source
# shares make up one more group: a source among them whose file-local names
# would clash with another's keeps them in a namespace named after its file.
# Sources that match the ALONE pattern (their path in the source tree) are
# compiled alone, and so is every source with ORV_BATCH=1. The batch files
# include the sources by their path in the source tree, so that a compiler
# cache finds them in any checkout.
set(ORV_BATCH 16 CACHE STRING "Sources compiled together in one translation unit (1: each alone)")

# orv_batches(NAME OUT [ALONE PATTERN] SOURCES...): the sources of target
# NAME, batched, into OUT.
function(orv_batches name out)
  cmake_parse_arguments(ARG "" "ALONE" "" ${ARGN})
  set(files)
  set(keys)
  foreach(src ${ARG_UNPARSED_ARGUMENTS})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(ORV_BATCH LESS 2 OR (ARG_ALONE AND rel MATCHES "${ARG_ALONE}"))
      list(APPEND files ${src})
      continue()
    endif()
    file(STRINGS ${src} shared REGEX "^(#include \"[^\"]*fixture[^\"]*\"|using namespace )")
    string(MD5 key "${shared}")
    list(APPEND keys ${key})
    list(APPEND group_${key} ${rel})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  set(group_mixed)
  foreach(key ${keys})
    list(LENGTH group_${key} count)
    if(count EQUAL 1)
      list(APPEND group_mixed ${group_${key}})
      list(REMOVE_ITEM keys ${key})
    endif()
  endforeach()
  list(APPEND keys mixed)
  set(dir ${CMAKE_BINARY_DIR}/batches/${name})
  file(GLOB stale ${dir}/*.cpp)
  foreach(key ${keys})
    string(SUBSTRING ${key} 0 8 tag)
    list(LENGTH group_${key} count)
    if(count EQUAL 0)
      continue()
    elseif(count EQUAL 1)
      list(APPEND files ${PROJECT_SOURCE_DIR}/${group_${key}})
      continue()
    endif()
    math(EXPR last "${count} - 1")
    set(batch 0)
    set(content "")
    foreach(i RANGE ${last})
      list(GET group_${key} ${i} rel)
      string(APPEND content "#include \"${rel}\"\n")
      math(EXPR filled "(${i} + 1) % ${ORV_BATCH}")
      if(filled EQUAL 0 OR i EQUAL last)
        # Written only when changed, so that an unchanged batch is not rebuilt.
        set(file ${dir}/${tag}_${batch}.cpp)
        file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
        # A class of a source's own that derives from a file-local one is
        # no fault of the batch.
        set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
        list(APPEND files ${file})
        list(REMOVE_ITEM stale ${file})
        math(EXPR batch "${batch} + 1")
        set(content "")
      endif()
    endforeach()
  endforeach()
  if(stale)
    file(REMOVE ${stale})
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# orv_folder_library(NAME [DEPS ...] [EXCLUDE_DIRS ...] [ALONE PATTERN]
# [OPT FLAGS]): one library from every .cpp below the current folder, less
# the named subfolders (libraries of their own), batched as orv_batches
# does, optimised with OPT in place of the product's level when given. A
# folder with no sources yet is an interface library.
function(orv_folder_library name)
  cmake_parse_arguments(ARG "" "ALONE;OPT" "DEPS;EXCLUDE_DIRS" ${ARGN})
  if(NOT DEFINED ARG_OPT)
    set(ARG_OPT ${ORV_PRODUCT_OPT})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(dir ${ARG_EXCLUDE_DIRS})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(srcs)
    set(alone)
    if(ARG_ALONE)
      set(alone ALONE "${ARG_ALONE}")
    endif()
    orv_batches(${name} batched ${alone} ${srcs})
    add_library(${name} STATIC ${batched})
    target_compile_options(${name} PRIVATE ${ARG_OPT})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orv_program(NAME SOURCE [DEPS ...]): a thin main over the libraries.
function(orv_program name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${ORV_PRODUCT_OPT})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# orv_library_files(TARGET OUT): the files of TARGET and of every library of
# the project it links, as a list.
function(orv_library_files target out)
  set(files)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending lib)
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(imported ${lib} IMPORTED)
    get_target_property(type ${lib} TYPE)
    if(imported OR NOT type MATCHES "^(STATIC_LIBRARY|INTERFACE_LIBRARY)$")
      continue()
    endif()
    if(type STREQUAL "STATIC_LIBRARY")
      get_target_property(dir ${lib} BINARY_DIR)
      list(APPEND files ${dir}/${CMAKE_STATIC_LIBRARY_PREFIX}${lib}${CMAKE_STATIC_LIBRARY_SUFFIX})
    endif()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
