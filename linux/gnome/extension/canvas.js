// The program's canvas: a memfd it passed once, mapped here without a copy. A file the
// program could shrink under the mapping would end the shell (SIGBUS) on the next read, so
// only a memfd sealed against shrinking is taken: gjs cannot read the seals, but a sealed
// memfd refuses to be truncated.
const largestCanvas = 16384;  // pixels a side; far past any stage, and short of overflows

// An error for the caller to see, with a D-Bus error name.
class RefusedCall extends Error {
    constructor(name, message) {
        super(message);
        this.dbusName = name;
    }
}

function badArguments(message) {
    return new RefusedCall('org.freedesktop.DBus.Error.InvalidArgs', message);
}

function isMemfd(fd) {
    try {
        return GLib.file_read_link(`/proc/self/fd/${fd}`).startsWith('/memfd:');
    } catch (e) {
        return false;
    }
}

// Whether the memfd refuses to shrink. Truncating to nothing is a shrink whatever its size
// (and whatever other seals it has); one that gives way is grown back at once, so the program
// that sent it keeps its memory, if not its pixels, and only hears the refusal.
function sealedAgainstShrinking(fd) {
    let stream;
    try {
        stream = Gio.File.new_for_path(`/proc/self/fd/${fd}`).open_readwrite(null);
    } catch (e) {
        return false;
    }
    try {
        const size = stream.query_info('standard::size', null).get_size();
        try {
            stream.truncate(0, null);
        } catch (e) {
            return size > 0 && e.matches(Gio.IOErrorEnum, Gio.IOErrorEnum.PERMISSION_DENIED);
        }
        stream.truncate(size, null);
        return false;
    } finally {
        stream.close(null);
    }
}

// Maps the memfd fd (which stays the caller's to close) as a canvas of that geometry, or
// throws a RefusedCall that says what is wrong with it.
function mapCanvas(fd, x, y, width, height, stride) {
    if (width <= 0 || height <= 0 || width > largestCanvas || height > largestCanvas)
        throw badArguments(`A canvas of ${width}×${height} pixels: each side must be 1 to ${largestCanvas}`);
    if (stride < width * 4 || stride % 4 !== 0)
        throw badArguments(`A stride of ${stride} bytes for ${width} pixels: it must be a multiple of 4, at least ${width * 4}`);
    if (!isMemfd(fd))
        throw badArguments('The canvas must be a memfd');
    if (!sealedAgainstShrinking(fd))
        throw badArguments('The canvas must be sealed against shrinking (F_SEAL_SHRINK)');
    const needed = stride * height;
    let mapped;
    try {
        mapped = GLib.MappedFile.new_from_fd(fd, false);
    } catch (e) {
        throw badArguments(`The canvas cannot be mapped: ${e.message}`);
    }
    const size = mapped.get_length();
    if (size < needed)
        throw badArguments(`The canvas holds ${size} bytes, fewer than the ${needed} of ${height} rows of ${stride}`);
    const bytes = mapped.get_bytes();
    return {bytes, pixels: bytes.toArray(), x, y, width, height, stride};
}
