# The programs as they are published: each one's symbols in a debug file beside it, the
# program stripped and naming that file (so a crash dump can still be read), then signed
# when TARNWELL_SIGN is on. Two builds of one commit give the same unsigned bytes.
if(NOT TARNWELL_RELEASE)
  if(TARNWELL_SIGN)
    message(FATAL_ERROR "TARNWELL_SIGN signs the published programs: it needs TARNWELL_RELEASE")
  endif()
  return()
endif()

set(published_dir ${PROJECT_BINARY_DIR}/published)

# Symbols for the debug files, with the build and source folders mapped to fixed names so
# that neither the debug files nor the programs depend on where the tree lies. The build
# folder usually lies inside the source folder; the later map is tried first.
add_compile_options(-g
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=/tarnwell
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=/tarnwell/build)

# publish_program(TARGET NAME RESULT): published/NAME and published/NAME.debug from TARGET,
# and the target TARGET-published; RESULT is set to the program's path. objcopy writes the
# time of day into a PE header unless SOURCE_DATE_EPOCH says otherwise; 0 matches the link.
function(publish_program target name result)
  set(program ${published_dir}/${name})
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  set(sign)
  if(TARNWELL_SIGN)
    set(sign COMMAND bash ${PROJECT_SOURCE_DIR}/release/sign.sh ${program})
  endif()
  add_custom_command(OUTPUT ${program} ${program}.debug
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:${target}> ${program}.debug
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${program}.debug $<TARGET_FILE:${target}> ${program}
    ${sign}
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/release/sign.sh
    VERBATIM)
  add_custom_target(${target}-published ALL DEPENDS ${program})
  set(${result} ${program} PARENT_SCOPE)
endfunction()
