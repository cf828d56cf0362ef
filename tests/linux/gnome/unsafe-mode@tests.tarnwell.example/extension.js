// The tests' way into the shell: unsafe mode opens org.gnome.Shell.Eval and lets any
// caller take screenshots.
function init() {}

function enable() {
    global.context.unsafe_mode = true;
}

function disable() {
    global.context.unsafe_mode = false;
}
