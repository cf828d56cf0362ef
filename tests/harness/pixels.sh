# Sourced: counting pixels of screenshots with ImageMagick. A region is WxH+X+Y.

# changed A B REGION: how many pixels of the region differ between two shots.
changed() {
    local a="$harness_dir/crop-a.png" b="$harness_dir/crop-b.png"
    convert "$1" -crop "$3" +repage "$a"
    convert "$2" -crop "$3" +repage "$b"
    # compare prints the count on stderr and exits 1 when the images differ.
    compare -metric AE -fuzz 3% "$a" "$b" null: 2>&1 | cut -d' ' -f1 || true
}

# unlike SHOT REGION COLOUR: how many pixels of the region are not of that colour, black
# ones too (picom now and then shows a frame's flakes black).
unlike() {
    convert "$1" -crop "$2" +repage -fuzz 3% -transparent "$3" -alpha extract \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# bright SHOT REGION: how many pixels of the region are light (snow and flakes over a grey
# desktop).
bright() {
    convert "$1" -crop "$2" +repage -colorspace gray -threshold 70% -format '%[fx:int(mean*w*h+0.5)]' info:
}

# colour SHOT X Y: the colour of one pixel, as ImageMagick names it.
colour() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# area REGION: its number of pixels.
area() {
    local size=${1%%+*}
    echo $((${size%x*} * ${size#*x}))
}

# best_three COUNT...: the largest sum of three counts in a row, as the spill of a moved
# window's snow is judged over a series of shots.
best_three() {
    local -a counts=("$@")
    local i sum best=-100000
    for ((i = 0; i + 3 <= ${#counts[@]}; i++)); do
        sum=$((counts[i] + counts[i + 1] + counts[i + 2]))
        if [ "$sum" -gt "$best" ]; then best=$sum; fi
    done
    echo "$best"
}
