# Writes one GNOME Shell version's extension into OUT: extension.js from the version's
# prelude, its upload, the version-neutral body (BODY, comma-separated) and its entry;
# metadata.json for the shell versions VERSIONS (comma-separated); and the interface's XML,
# which the extension reads at run time.
# cmake -DSOURCE=DIR -DENTRY=43|45 -DBODY=a.js,b.js -DVERSIONS=45,46 -DUUID=... -DPROJECT_VERSION=... -DOUT=DIR -P entry.cmake
string(REPLACE "," ";" body "${BODY}")
file(MAKE_DIRECTORY ${OUT})
set(script "// Built from Tarnwell's linux/gnome/extension/ for GNOME Shell ${VERSIONS}.\n")
foreach(part prelude-${ENTRY}.js upload-${ENTRY}.js ${body} entry-${ENTRY}.js)
  file(READ ${SOURCE}/${part} text)
  string(APPEND script "\n${text}")
endforeach()
file(WRITE ${OUT}/extension.js "${script}")

set(uuid ${UUID})
string(REPLACE "," "\", \"" shell_versions "\"${VERSIONS}\"")
configure_file(${SOURCE}/metadata.json.in ${OUT}/metadata.json @ONLY)
configure_file(${SOURCE}/org.tarnwell.Shell1.xml ${OUT}/org.tarnwell.Shell1.xml COPYONLY)
