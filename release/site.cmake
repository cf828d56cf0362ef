# The update site's downloads folder: the published files, the update files that the update
# checks of the Windows and the X11 program read (the build number, then CR LF) and
# SHA256SUMS of everything in the folder.
# cmake -DBUILD_NUMBER=N -DSITE=DIR -P site.cmake -- FILE...
if(NOT BUILD_NUMBER MATCHES "^[1-9][0-9]*$" OR BUILD_NUMBER GREATER 2147483647)
  message(FATAL_ERROR "BUILD_NUMBER must be a whole number from 1 to 2147483647, not '${BUILD_NUMBER}'")
endif()
if(NOT SITE)
  message(FATAL_ERROR "SITE names the folder to write")
endif()

set(files)
set(listed FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(listed)
    list(APPEND files "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(listed TRUE)
  endif()
endforeach()

# A fresh folder each time, so a file no longer published is not summed.
set(downloads ${SITE}/downloads)
file(REMOVE_RECURSE ${downloads})
file(MAKE_DIRECTORY ${downloads})
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  file(COPY_FILE "${file}" "${downloads}/${name}")
endforeach()
foreach(platform windows linux)
  file(WRITE ${downloads}/tarnwell-${platform}-build.txt "${BUILD_NUMBER}\r\n")
endforeach()

file(GLOB names RELATIVE ${downloads} ${downloads}/*)
list(SORT names)
set(sums)
foreach(name IN LISTS names)
  file(SHA256 "${downloads}/${name}" hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${downloads}/SHA256SUMS "${sums}")
