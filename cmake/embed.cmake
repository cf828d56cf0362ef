# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DNAME=symbol -P embed.cmake: writes a C++ file that
# defines the bytes of INPUT as `const char NAME[]` (with a NUL after them) and their count
# as `const std::size_t NAMESize`, so a program carries the file instead of finding it.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
# Sixteen a line.
string(REPEAT "'[^']*'," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.part" "// ${source}, made into bytes by embed.cmake.
#include <cstddef>

extern const char ${NAME}[] = {
    ${bytes}'\\0'};
extern const std::size_t ${NAME}Size = ${size};
")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
