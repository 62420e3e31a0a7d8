# The layers of src/, lowest first (doc/architecture.md). Each entry is
# "LEVEL LAYER LIBRARY...": a library may link a library of its own layer or
# of a lower level; never one of a higher level, nor one of another layer at
# its own level (store, lab, import and relaxation stand beside each other and
# use only model). Every kvt_ library must be in one layer.
set(KVT_LAYERS
  "0 model kvt_model"
  # The file steps behind one seam and the one safe writer; beside model, they know no materials.
  "0 files kvt_files"
  # System libraries loaded by their first use (src/system).
  "0 system kvt_on_demand kvt_sqlite kvt_tinfo"
  "1 platform kvt_fonts kvt_platform kvt_key_script kvt_headless kvt_terminal kvt_window kvt_window_module kvt_iterm_module kvt_browser_keys"
  "1 store kvt_store"
  "1 lab kvt_lab"
  "1 import kvt_import"
  "1 relaxation kvt_relaxation kvt_relaxation_gsl kvt_relaxation_series"
  # What the user is told, one table per language (it names the core's problems).
  "2 messages kvt_messages"
  # The browser's back end keeps the data file through the store's file-system seam.
  "2 platform-web kvt_web"
  "3 report kvt_report"
  "3 state kvt_program_state"
  "4 classroom kvt_classroom"
  # The scientific figures (cairo); the teaching screens draw with diagram.
  "4 plot kvt_plot kvt_plot_cairo kvt_plot_in_process kvt_plot_through_module kvt_figure_module"
  "5 diagram kvt_diagram"
  "5 toolkit kvt_toolkit"
  "6 evaluation kvt_evaluation"
  "6 editor kvt_editor"
  "6 theory kvt_theory"
  "6 explore kvt_explore"
  "7 cli kvt_cli"
  # main, the back-end choice, the program's loop and main menu above the screens, the commands' wiring.
  "8 app kvt_backend_choice kvt_program_loop kvt")

# kvt_layer_of(<library> <level-var> <layer-var>): the library's level and
# layer, or empty strings.
function(kvt_layer_of library level_var layer_var)
  foreach(entry IN LISTS KVT_LAYERS)
    string(REPLACE " " ";" fields "${entry}")
    list(POP_FRONT fields level layer)
    if(library IN_LIST fields)
      set(${level_var} ${level} PARENT_SCOPE)
      set(${layer_var} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${level_var} "" PARENT_SCOPE)
  set(${layer_var} "" PARENT_SCOPE)
endfunction()

# kvt_layer_faults(<result-var> <library> <linked>...): one line for each link
# the table refuses (and for a library in no layer); empty when all are allowed.
# Names that are not kvt_ libraries (system libraries, imported targets) pass.
function(kvt_layer_faults result_var library)
  set(faults "")
  kvt_layer_of(${library} level layer)
  if(level STREQUAL "")
    list(APPEND faults "${library} is in no layer of cmake/layers.cmake: add it to KVT_LAYERS")
  else()
    foreach(item IN LISTS ARGN)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" linked "${item}")
      if(NOT linked MATCHES "^kvt")
        continue()
      endif()
      kvt_layer_of(${linked} linked_level linked_layer)
      if(linked_level STREQUAL "")
        continue()  # not a library of ours
      elseif(linked_layer STREQUAL layer)
        continue()
      elseif(linked_level GREATER level)
        list(APPEND faults "${library} (${layer}, level ${level}) links ${linked} (${linked_layer}, level ${linked_level}) above it")
      elseif(linked_level EQUAL level)
        list(APPEND faults "${library} (${layer}) links ${linked} (${linked_layer}) beside it at level ${level}")
      endif()
    endforeach()
  endif()
  set(${result_var} "${faults}" PARENT_SCOPE)
endfunction()

# kvt_level_of_layer(<layer> <level-var>): the layer's level, or an empty string.
function(kvt_level_of_layer layer level_var)
  foreach(entry IN LISTS KVT_LAYERS)
    string(REPLACE " " ";" fields "${entry}")
    list(GET fields 0 level)
    list(GET fields 1 name)
    if(name STREQUAL layer)
      set(${level_var} ${level} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${level_var} "" PARENT_SCOPE)
endfunction()

# kvt_layer_of_file(<path> <layer-var>): the layer a file of src/ belongs to
# (path relative to src/): its folder's, except where one folder holds two.
function(kvt_layer_of_file path layer_var)
  if(path MATCHES "^platform/web/" AND NOT path MATCHES "^platform/web/(browser_keys|screen_taps|screen_text|upload_check)\\.")
    set(layer platform-web)
  else()
    string(REGEX REPLACE "/.*" "" layer "${path}")
  endif()
  set(${layer_var} ${layer} PARENT_SCOPE)
endfunction()

# kvt_include_faults(<result-var> <file> <included>...): the same rule for the
# headers a file of src/ includes (paths relative to src/), so that a header
# used without a link cannot reach upward either.
function(kvt_include_faults result_var file)
  set(faults "")
  kvt_layer_of_file(${file} layer)
  kvt_level_of_layer(${layer} level)
  if(level STREQUAL "")
    list(APPEND faults "${file}: its folder is in no layer of cmake/layers.cmake")
  else()
    foreach(included IN LISTS ARGN)
      kvt_layer_of_file(${included} included_layer)
      kvt_level_of_layer(${included_layer} included_level)
      if(included_layer STREQUAL layer)
        continue()
      elseif(included_level STREQUAL "")
        list(APPEND faults "${file} includes ${included}, which is in no layer")
      elseif(included_level GREATER level)
        list(APPEND faults "${file} (${layer}) includes ${included} (${included_layer}) above it")
      elseif(included_level EQUAL level)
        list(APPEND faults "${file} (${layer}) includes ${included} (${included_layer}) beside it")
      endif()
    endforeach()
  endif()
  set(${result_var} "${faults}" PARENT_SCOPE)
endfunction()

# The include faults of every source and header under `src`.
function(kvt_source_include_faults src result_var)
  file(GLOB_RECURSE files RELATIVE ${src} ${src}/*.h ${src}/*.cpp)
  set(all_faults "")
  foreach(file IN LISTS files)
    file(STRINGS ${src}/${file} lines REGEX "^#include \"[a-z_]+/")
    set(included "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      if(EXISTS ${src}/${header})
        list(APPEND included ${header})
      endif()
    endforeach()
    kvt_include_faults(faults ${file} ${included})
    list(APPEND all_faults ${faults})
  endforeach()
  set(${result_var} "${all_faults}" PARENT_SCOPE)
endfunction()

# Outside headers and the libraries that bring them: "HEADER-REGEX@LINK-REGEX".
# A library whose sources include such a header must link (directly or
# through what it links) a library matching the second pattern, so that a
# header never reaches a layer that does not link its library.
set(KVT_OUTSIDE_HEADERS
  "^CLI/@^CLI11::CLI11$"
  "^nlohmann/@^nlohmann_json::nlohmann_json$"
  "^Eigen/@^Eigen3::Eigen$"
  "^SDL[_.]@^SDL2::SDL2"
  "^X11/@^X11::X11$"
  "^png\\.h$@^(PNG::PNG|kvt_png|png)$"
  "^zlib\\.h$@^(ZLIB::ZLIB|kvt_zlib|z)$"
  "^sqlite3\\.h$@^(SQLite::SQLite3|kvt_sqlite|kvt_on_demand|sqlite3|PkgConfig::SQLITE3?)$"
  "^(term|curses|ncurses)\\.h$@^(kvt_tinfo|kvt_on_demand|Curses|PkgConfig::(NCURSESW?|TINFO)|ncursesw?|tinfo)$"
  "^chafa@^PkgConfig::CHAFA$"
  "^cairo@^(PkgConfig::CAIRO|Cairo::Cairo|cairo)$"
  "^libintl\\.h$@^(Intl::Intl|intl)?$")

# kvt_outside_header_faults(<result-var> <library> HEADERS <included>... LINKS <linked>...):
# one line for each outside header included without its library among the links.
function(kvt_outside_header_faults result_var library)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINKS" ${ARGN})
  set(faults "")
  foreach(header IN LISTS ARG_HEADERS)
    foreach(entry IN LISTS KVT_OUTSIDE_HEADERS)
      string(FIND "${entry}" "@" bar)
      string(SUBSTRING "${entry}" 0 ${bar} header_pattern)
      math(EXPR rest "${bar} + 1")
      string(SUBSTRING "${entry}" ${rest} -1 link_pattern)
      if(NOT header MATCHES "${header_pattern}")
        continue()
      endif()
      set(found FALSE)
      if("" MATCHES "${link_pattern}")
        set(found TRUE)  # part of the C library
      endif()
      foreach(linked IN LISTS ARG_LINKS)
        if(linked MATCHES "${link_pattern}")
          set(found TRUE)
        endif()
      endforeach()
      if(NOT found)
        list(APPEND faults "${library} includes <${header}> but links no library that brings it")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES faults)
  set(${result_var} "${faults}" PARENT_SCOPE)
endfunction()

# kvt_link_closure(<library> <result-var>): everything the library links,
# directly or through the targets it links.
function(kvt_link_closure library result_var)
  set(seen "")
  set(queue ${library})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(item IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      list(APPEND queue ${item})
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${library})
  set(${result_var} "${seen}" PARENT_SCOPE)
endfunction()

# kvt_outside_headers_of(<library> <result-var>): the outside headers its
# sources and their headers of the same name include.
function(kvt_outside_headers_of library result_var)
  get_target_property(sources ${library} SOURCES)
  get_target_property(dir ${library} SOURCE_DIR)
  set(headers "")
  if(NOT sources)
    set(${result_var} "" PARENT_SCOPE)
    return()
  endif()
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${dir}/${source}")
    endif()
    string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
    foreach(file IN ITEMS "${source}" "${header}")
      if(EXISTS "${file}" AND file MATCHES "\\.(cpp|h)$")
        file(STRINGS "${file}" lines REGEX "^#include <")
        foreach(line IN LISTS lines)
          string(REGEX REPLACE "^#include <([^>]+)>.*" "\\1" included "${line}")
          list(APPEND headers "${included}")
        endforeach()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  set(${result_var} "${headers}" PARENT_SCOPE)
endfunction()

# Every library target defined under `dir` and its subfolders.
function(kvt_libraries_under dir result_var)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(libraries "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "LIBRARY$")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    kvt_libraries_under(${subdir} below)
    list(APPEND libraries ${below})
  endforeach()
  set(${result_var} "${libraries}" PARENT_SCOPE)
endfunction()

# Checks every library of src/ and the program, and every include of src/,
# against the table; a refused link or include stops the configure step with
# them named.
function(kvt_check_layers)
  kvt_libraries_under(${PROJECT_SOURCE_DIR}/src libraries)
  if(TARGET kvt)
    list(APPEND libraries kvt)
  endif()
  set(all_faults "")
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${library} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    list(REMOVE_DUPLICATES links)
    kvt_layer_faults(faults ${library} ${links})
    list(APPEND all_faults ${faults})
    kvt_outside_headers_of(${library} headers)
    kvt_link_closure(${library} closure)
    kvt_outside_header_faults(faults ${library} HEADERS ${headers} LINKS ${closure})
    list(APPEND all_faults ${faults})
  endforeach()
  kvt_source_include_faults(${PROJECT_SOURCE_DIR}/src include_faults)
  list(APPEND all_faults ${include_faults})
  if(all_faults)
    list(JOIN all_faults "\n  " text)
    message(FATAL_ERROR "Links and includes against the layers (cmake/layers.cmake):\n  ${text}")
  endif()
endfunction()
