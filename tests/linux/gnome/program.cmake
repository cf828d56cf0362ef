# tarnwell itself on the real gnome-shell with the real extension.
function(gnome_program_test name monitors)
  gnome_test(${name} ${monitors} ${ARGN})
  set_property(TEST gnome-${name} APPEND PROPERTY ENVIRONMENT "TARNWELL=$<TARGET_FILE:tarnwell>")
endfunction()
gnome_program_test(program 2)
