# Sourced by the programs' binary tests. expect_imports EXE LIST: the functions the program
# imports, as "dll function" lines, are exactly those of the reviewed LIST (lines after
# '#' are comments), so that a new import is a decision someone made.
expect_imports() {
    local actual expected
    actual=$(x86_64-w64-mingw32-objdump -p "$1" | awk '
        /DLL Name:/ { dll = tolower($3) }
        /^\t[0-9a-f]+\t/ && dll != "" { print dll, $NF }' | sort)
    expected=$(sed 's/#.*//; /^[[:space:]]*$/d' "$2" | sort)
    [ -n "$actual" ] || fail "no imports read from $1"
    [ "$actual" = "$expected" ] || fail "the imports of $(basename "$1") differ from $(basename "$(dirname "$2")")/$(basename "$2") (< built, > reviewed):
$(diff <(printf '%s\n' "$actual") <(printf '%s\n' "$expected") | grep '^[<>]')"
}
