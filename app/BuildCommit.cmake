# Writes the git commit the runner is built from, and whether the tree had changes, into OUT (only
# when it differs, so an unchanged tree rebuilds nothing). A recording names it: a replay repeats
# only on the build that made it.
execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
set(dirty false)
if(failed OR commit STREQUAL "")
  set(commit "unknown")
else()
  execute_process(COMMAND git status --porcelain WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE changes ERROR_QUIET)
  if(NOT changes STREQUAL "")
    set(dirty true)
  endif()
endif()
set(text "// Generated at build time by app/BuildCommit.cmake.\ninline constexpr const char* kBuildCommit = \"${commit}\";\ninline constexpr bool kBuildDirty = ${dirty};\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
