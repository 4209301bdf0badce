# Run after tavrin_ui_tests is built: asks it for its test classes and writes one ctest entry
# for each to OUTPUT, so that a failure names its class. Qt Test's crash handler is off, so a
# crash ends the entry at once as a plain failure.
#   cmake -D EXECUTABLE=... -D OUTPUT=... -D TIMEOUT=... -P QtTestClasses.cmake
execute_process(COMMAND ${EXECUTABLE} --list
  OUTPUT_VARIABLE classes ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --list failed (${result}): ${errors}")
endif()
string(REGEX REPLACE "\n$" "" classes "${classes}")
string(REPLACE "\n" ";" classes "${classes}")
set(entries "")
foreach(class IN LISTS classes)
  string(APPEND entries
    "add_test([=[${class}]=] [=[${EXECUTABLE}]=] [=[${class}]=] -nocrashhandler)\n"
    "set_tests_properties([=[${class}]=] PROPERTIES\n"
    "  ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT})\n")
endforeach()
file(WRITE ${OUTPUT} "${entries}")
