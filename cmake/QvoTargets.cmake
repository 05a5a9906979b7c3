# Shared settings for every target of ours: strict warnings, no Qt keywords, no implicit URL casts.
function(qvo_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_URL_CAST_FROM_STRING)
endfunction()

# qvo_add_library(qvo_protocol SOURCES a.cpp b.cpp LIBS Qt6::Core ...)
# One static library per src/ folder; the folder's parent directory (src/) is the include root,
# so headers are included as "protocol/qvo_message.h".
function(qvo_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  qvo_target_defaults(${name})
endfunction()

# qvo_add_test(tst_host_server LABEL integration SOURCES tst_host_server.cpp LIBS qvo_network)
# With VARIANTS a b and VARIANT_VAR NAME, one program runs as a test per variant, named
# name_a, name_b, each with NAME set to its variant in the environment.
function(qvo_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT;VARIANT_VAR" "SOURCES;LIBS;ENV;VARIANTS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  qvo_target_defaults(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_VARIANTS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
  endif()
  foreach(variant ${ARG_VARIANTS})
    add_test(NAME ${name}_${variant} COMMAND ${name})
    set_tests_properties(${name}_${variant} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_VARIANT_VAR}=${variant};${ARG_ENV}")
  endforeach()
endfunction()
