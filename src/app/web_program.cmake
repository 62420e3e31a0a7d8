# kvt for a web page: kvt.js and kvt.wasm, which the page in
# src/platform/web/page loads (./scripts/build-web.sh puts them together).
add_executable(kvt web_main.cpp)
target_link_libraries(kvt PRIVATE kvt_program_loop kvt_explore kvt_web kvt_store)
target_compile_definitions(kvt PRIVATE KVT_VERSION="${PROJECT_VERSION}")
set_target_properties(kvt PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR} SUFFIX ".js")
target_link_options(kvt PRIVATE
  # Waiting for a key suspends the program until the page has one.
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=262144
  -sALLOW_MEMORY_GROWTH=1
  -sMODULARIZE=1
  -sEXPORT_NAME=createKvt
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_kvt_web_map_key,_kvt_web_upload_problem,_kvt_web_check_data_file
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency
  -lidbfs.js
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/examples/KVT.DAT@/seed/KVT.DAT")
# The seed is inside kvt.js: a changed example file links it again.
set_property(TARGET kvt APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/examples/KVT.DAT)
