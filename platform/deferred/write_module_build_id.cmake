# Writes the deferred layers' module's GNU build id into a header for the program that loads it,
# touching the header only when the id has changed.
#   cmake -DREADELF=... -DMODULE=... -DHEADER=... -P write_module_build_id.cmake
execute_process(COMMAND ${READELF} -n ${MODULE} OUTPUT_VARIABLE notes RESULT_VARIABLE failed)
string(REGEX MATCH "Build ID: ([0-9a-f]+)" found "${notes}")
if(failed OR NOT found)
  message(FATAL_ERROR "${MODULE} has no build id")
endif()
file(CONFIGURE OUTPUT ${HEADER} CONTENT
"// Generated at build time: the build id of the deferred layers' module built with this program.
#pragma once

namespace tavu {

inline constexpr char kDeferredModuleBuildId[] = \"${CMAKE_MATCH_1}\";

}  // namespace tavu
")
