cmake_minimum_required(VERSION 3.25)
# The layer rule on links and includes it must refuse and ones it must allow,
# and the includes of src/ as they are; run as
# cmake -DKVT_SOURCE_DIR=<repo> -P layer_check_test.cmake.
include(${KVT_SOURCE_DIR}/cmake/layers.cmake)

set(failed FALSE)
# judge(<what> <expected fault or ""> <faults>): no faults where none is
# expected, else one matching the expected.
function(judge what expected faults)
  if(expected STREQUAL "")
    if(faults)
      message(SEND_ERROR "${what}: refused: ${faults}")
    endif()
  elseif(NOT faults MATCHES "${expected}")
    message(SEND_ERROR "${what}: expected a fault matching \"${expected}\", got \"${faults}\"")
  endif()
endfunction()

# expect(<what> <library> <expected fault or ""> <linked>...)
function(expect what library expected)
  kvt_layer_faults(faults ${library} ${ARGN})
  judge("${what}" "${expected}" "${faults}")
endfunction()

# expect_outside(<what> <expected fault or ""> HEADERS <included>... LINKS <linked>...)
function(expect_outside what expected)
  kvt_outside_header_faults(faults kvt_some ${ARGN})
  judge("${what}" "${expected}" "${faults}")
endfunction()

expect_outside("the command-line library in a layer that does not link it" "includes <CLI/CLI.hpp> but links"
               HEADERS CLI/CLI.hpp vector LINKS kvt_report nlohmann_json::nlohmann_json)
expect_outside("a header whose library is linked" "" HEADERS CLI/CLI.hpp nlohmann/json.hpp png.h
               LINKS CLI11::CLI11 nlohmann_json::nlohmann_json kvt_png)
expect_outside("the system's shared library under its own name" "" HEADERS sqlite3.h zlib.h LINKS sqlite3 ZLIB::ZLIB)
expect_outside("the C++ library and the system's headers" "" HEADERS string unistd.h sys/stat.h libintl.h LINKS)

expect("downward links" kvt_evaluation "" kvt_program_state kvt_toolkit kvt_diagram kvt_relaxation kvt_store
       kvt_platform kvt_model)
expect("its own layer" kvt_headless "" kvt_key_script kvt_platform)
expect("system and imported libraries" kvt_report "" nlohmann_json::nlohmann_json GSL::gsl dl "::@(0x1234)")
expect("the core linking a dialogue" kvt_relaxation "kvt_relaxation .* links kvt_evaluation .* above it"
       kvt_model kvt_evaluation)
expect("a link hidden in LINK_ONLY" kvt_toolkit "links kvt_program_loop .* above it" "$<LINK_ONLY:kvt_program_loop>")
expect("the store using the import" kvt_store "kvt_store \\(store\\) links kvt_import \\(import\\) beside it"
       kvt_import)
expect("one screen using another" kvt_explore "links kvt_evaluation \\(evaluation\\) beside it" kvt_evaluation)
expect("the platform knowing materials" kvt_platform "links kvt_store .* beside it" kvt_store)
expect("a library in no layer" kvt_somewhere_new "kvt_somewhere_new is in no layer" kvt_model)

# The same rule for includes, with the folders that hold two layers.
function(expect_include what file expected)
  kvt_include_faults(faults ${file} ${ARGN})
  judge("${what}" "${expected}" "${faults}")
endfunction()

expect_include("a screen using the toolkit and the core" evaluation/evaluation_dialogue.cpp "" toolkit/toolkit.h
               relaxation/hn_model.h model/charset.h)
expect_include("the main loop calling the screens" app/main_loop.cpp "" evaluation/evaluation_dialogue.h
               app/main_menu.h toolkit/toolkit.h)
expect_include("the toolkit calling a screen" toolkit/number_entry.cpp
               "toolkit/number_entry.cpp \\(toolkit\\) includes evaluation/evaluation_readings.h \\(evaluation\\) above it"
               evaluation/evaluation_readings.h)
expect_include("the toolkit calling the main loop" toolkit/frame.cpp "includes app/main_loop.h \\(app\\) above it"
               app/main_loop.h)
expect_include("the core including a header of the store" relaxation/hn_model.h
               "includes store/material_store.h \\(store\\) beside it" store/material_store.h)
expect_include("the web back end using the store's seam" platform/web/web_backend.cpp "" store/file_system.h
               platform/screen.h)
expect_include("the platform knowing materials" platform/graphics_device.cpp "includes store/file_system.h"
               store/file_system.h)
expect_include("a folder in no layer" gadgets/widget.cpp "its folder is in no layer" model/charset.h)

# And the sources as they are.
kvt_source_include_faults(${KVT_SOURCE_DIR}/src faults)
if(faults)
  message(SEND_ERROR "the sources include against the layers: ${faults}")
endif()

# doc/architecture.md draws the table: each level's line names exactly the
# folders of that level's layers (a layer without a folder, such as the
# archives, is not drawn).
file(READ ${KVT_SOURCE_DIR}/doc/architecture.md doc)
string(REGEX MATCH "\n```\n([^`]*)\n```" drawing "${doc}")
string(REPLACE "\n" ";" drawn_lines "${CMAKE_MATCH_1}")
set(drawn_levels "")
foreach(line IN LISTS drawn_lines)
  if(NOT line MATCHES "^([0-9]+)  +(.*)$")
    continue()
  endif()
  set(level ${CMAKE_MATCH_1})
  string(REGEX REPLACE " +" ";" words "${CMAKE_MATCH_2}")
  set(folders "")
  foreach(word IN LISTS words)
    if(NOT word MATCHES "^[a-z]+/([a-z]+/)?$")
      break()
    endif()
    string(REGEX REPLACE "/$" "" folder "${word}")
    list(APPEND folders ${folder})
  endforeach()
  list(SORT folders)
  set(drawn_${level} "${folders}")
  list(APPEND drawn_levels ${level})
endforeach()
set(table_levels "")
foreach(entry IN LISTS KVT_LAYERS)
  string(REPLACE " " ";" fields "${entry}")
  list(GET fields 0 level)
  list(GET fields 1 layer)
  string(REPLACE "-" "/" folder "${layer}")
  if(IS_DIRECTORY ${KVT_SOURCE_DIR}/src/${folder})
    list(APPEND table_${level} ${folder})
    list(APPEND table_levels ${level})
  endif()
endforeach()
list(REMOVE_DUPLICATES table_levels)
foreach(level IN LISTS table_levels drawn_levels)
  list(SORT table_${level})
  if(NOT "${table_${level}}" STREQUAL "${drawn_${level}}")
    message(SEND_ERROR "doc/architecture.md draws level ${level} as \"${drawn_${level}}\"; "
                       "cmake/layers.cmake has \"${table_${level}}\"")
  endif()
endforeach()
