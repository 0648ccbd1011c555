# Packs kvor.exe, hook.dll and img\ from BIN into the zip file ZIP, through a clean
# staging folder so that nothing else from BIN (tests, leftovers) is packed.
foreach(var BIN STAGING ZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "package.cmake needs -D${var}=...")
  endif()
endforeach()

set(files kvor.exe hook.dll img/STEP1.GIF img/STEP2.GIF img/STEP3.GIF)
foreach(f ${files})
  if(NOT EXISTS ${BIN}/${f})
    message(FATAL_ERROR "cannot pack: ${BIN}/${f} is missing")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING}/img)
foreach(f ${files})
  get_filename_component(dir ${f} DIRECTORY)
  file(COPY ${BIN}/${f} DESTINATION ${STAGING}/${dir})
endforeach()

file(REMOVE ${ZIP})
find_program(ZIP_PROGRAM zip REQUIRED)
execute_process(COMMAND ${ZIP_PROGRAM} -q -X -r ${ZIP} ${files}
  WORKING_DIRECTORY ${STAGING} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zip failed (${result})")
endif()
message(STATUS "Packed ${ZIP}")
