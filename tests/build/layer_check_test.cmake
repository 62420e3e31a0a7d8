cmake_minimum_required(VERSION 3.25)
# The layer rule on links it must refuse and links it must allow; run as
# cmake -DKVT_SOURCE_DIR=<repo> -P layer_check_test.cmake.
include(${KVT_SOURCE_DIR}/cmake/layers.cmake)

set(failed FALSE)
# expect(<what> <library> <expected fault or ""> <linked>...)
function(expect what library expected)
  kvt_layer_faults(faults ${library} ${ARGN})
  if(expected STREQUAL "")
    if(faults)
      message(SEND_ERROR "${what}: refused: ${faults}")
    endif()
  elseif(NOT faults MATCHES "${expected}")
    message(SEND_ERROR "${what}: expected a fault matching \"${expected}\", got \"${faults}\"")
  endif()
endfunction()

expect("downward links" kvt_evaluation "" kvt_program_state kvt_toolkit kvt_diagram kvt_relaxation kvt_store
       kvt_platform kvt_model)
expect("its own layer" kvt_headless "" kvt_key_script kvt_platform)
expect("system and imported libraries" kvt_report "" nlohmann_json::nlohmann_json GSL::gsl dl "::@(0x1234)")
expect("the core linking a dialogue" kvt_relaxation "kvt_relaxation .* links kvt_evaluation .* above it"
       kvt_model kvt_evaluation)
expect("a link hidden in LINK_ONLY" kvt_toolkit "links kvt_shell .* above it" "$<LINK_ONLY:kvt_shell>")
expect("the store using the import" kvt_store "kvt_store \\(store\\) links kvt_import \\(import\\) beside it"
       kvt_import)
expect("one screen using another" kvt_explore "links kvt_evaluation \\(evaluation\\) beside it" kvt_evaluation)
expect("the platform knowing materials" kvt_platform "links kvt_store .* beside it" kvt_store)
expect("a library in no layer" kvt_somewhere_new "kvt_somewhere_new is in no layer" kvt_model)
