"""The program itself on a real X desktop (harness.sh) and a private bus: its item registers;
the menu reads back; clicks pause (the overlay unmapped) and resume (mapped again), as the
commands' rules say; start at login names the program; a manual update check through a
server that drips its answer ends as a failure while frames keep coming and the menu keeps
answering; a restarted watcher gets the item again; Quit ends the program with 0, and so
do Quit, SIGTERM and --quit while a check drips, paused or not.
Usage (on a private bus, in harness.sh's display, inside with_test_ca.sh): tray_overlay_test.py TARNWELL PORT CA_DIR
"""
import os
import re
import subprocess
import sys
import time

from desktop import (ANSWER_LIMIT, Failure, Menu, NotificationServer, Program, Site, Watcher, bus_names, expect_rows,
                     item_name, log, main, scratch, wait)


def overlay_id():
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    found = re.search(r'^\s*(0x[0-9a-f]+) .*\("tarnwell" "Tarnwell"\)', tree, re.M)
    return found.group(1) if found else None


def mapped():
    id = overlay_id()
    if id is None:
        raise Failure("the overlay window is gone")
    info = subprocess.run(["xwininfo", "-id", id], capture_output=True, text=True).stdout
    return "Map State: IsViewable" in info


def frames_run(folder, what):
    """The overlay presents new frames: two shots a second apart differ where the snow falls.
    A loaded machine can stall a frame or a shot, so a few pairs, for 5 s; a loop stuck on
    the update check stays still for far longer."""
    shots = [os.path.join(folder, name) for name in ("a.png", "b.png")]
    changed = 0

    def moved():
        nonlocal changed
        subprocess.run(["import", "-window", "root", shots[0]], check=True)
        time.sleep(1)
        subprocess.run(["import", "-window", "root", shots[1]], check=True)
        compared = subprocess.run(["compare", "-metric", "AE", shots[0], shots[1], "null:"],
                                  capture_output=True, text=True)
        changed = int(float(compared.stderr.split()[0]))
        return changed >= 50

    try:
        wait(moved, 5, "new frames")
    except Failure:
        raise Failure("the overlay stopped drawing (%s): %d pixels changed in a second" % (what, changed))


def run():
    program_path, port, ca, host = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    folder = scratch()
    config = os.path.join(folder, "config")
    entry = os.path.join(config, "autostart", "tarnwell.desktop")
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_CONFIG_DIRS=os.path.join(folder, "xdg"))
    notifications = NotificationServer()
    watcher = Watcher()
    site = Site(os.path.join(folder, "site"), port, ca, host)
    site.serve()
    site.publish(b"7")

    program = Program([program_path], env)
    name = item_name(program.process.pid)
    wait(lambda: watcher.items, 10, "the item's registration")
    menu = Menu.of(program)
    wait(mapped, 10, "the overlay mapped")
    expect_rows(menu, [])
    # The quiet check at start finds nothing newer and says nothing.
    wait(lambda: site.count("count") == 1, 10, "the quiet check at start")
    notifications.nothing_new(1)
    time.sleep(2)
    frames_run(folder, "at start")

    def click(label, shown, what):
        menu.click(label)
        wait(lambda: mapped() == shown, 5, what)

    click("Pause Snow", False, "the overlay unmapped by the pause")
    expect_rows(menu, [("Pause Snow", "Resume Snow")])
    for label in ("Wind", "Clear Snow"):
        menu.click(label)
        time.sleep(0.5)
        if mapped():
            raise Failure("%s resumed the snow" % label)
    for label in ("Light Flurries", "Send Santa", "Send Snowploughs", "Resume Snow"):
        click(label, True, "'%s' to resume the snow" % label)
        click("Pause Snow", False, "the pause")
    click("Resume Snow", True, "the resume")
    expect_rows(menu, [("Light Flurries", 1), ("Steady Snow", 0), ("Wind", 0)])
    # A storm, so that every second of the frames below shows plenty of change.
    menu.click("Snowstorm")
    expect_rows(menu, [("Steady Snow", 0), ("Snowstorm", 1), ("Wind", 0)])
    time.sleep(2)
    frames_run(folder, "after the resume")

    menu.click("Start at Login")
    wait(lambda: os.path.exists(entry), 5, "the autostart entry")
    if "\nExec=%s\n" % os.path.realpath(program_path) not in open(entry).read():
        raise Failure("the entry reads:\n%s" % open(entry).read())

    # A body that drips one byte a second: the 30-second limit ends it, and meanwhile the
    # snow falls and the menu answers.
    site.serve("hostile")
    site.write("mode", "drip")
    menu.click("Check for Updates...")
    wait(lambda: site.count("requests") == 1, 10, "the drip's request")
    for _ in range(4):
        frames_run(folder, "during the drip")
        started = time.monotonic()
        menu.layout()
        if time.monotonic() - started > ANSWER_LIMIT:
            raise Failure("the menu took %.1f s to answer during the drip" % (time.monotonic() - started))
        time.sleep(3)
    notifications.expect("Could not check for updates.", "the drip's end", 40)
    frames_run(folder, "after the drip")
    site.serve()
    menu.click("Check for Updates...")
    notifications.expect("Tarnwell is up to date.", "the next check")

    watcher.stop()
    watcher = Watcher()
    wait(lambda: watcher.items, 10, "a registration with the restarted watcher")

    menu.click("Quit Tarnwell")
    wait(lambda: program.process.poll() is not None, 10, "the program to end")
    if program.process.returncode != 0:
        raise Failure("the program ended with %d: %s" % (program.process.returncode, program.errors))
    if overlay_id() is not None or name in bus_names():
        raise Failure("the overlay window or the tray item stayed after Quit")

    # Each way of quitting while the quiet check at start drips: the check is cut short,
    # and the program ends with 0 at once, not after the drip or in a crash on the way out.
    # Paused, nothing else wakes the loop: --quit must end it all the same.
    site.serve("hostile")
    site.write("mode", "drip")
    for way in ("Quit Tarnwell", "SIGTERM", "--quit", "--quit while paused"):
        requests = site.count("requests")
        program = Program([program_path], env)
        menu = Menu.of(program)
        wait(lambda: site.count("requests") > requests, 10, "the quiet check's request (%s)" % way)
        time.sleep(2)  # a few bytes into the drip
        if way == "Quit Tarnwell":
            menu.click(way)
        elif way == "SIGTERM":
            program.process.terminate()
        else:
            if way == "--quit while paused":
                wait(mapped, 10, "the overlay mapped (%s)" % way)
                menu.click("Pause Snow")
                wait(lambda: not mapped(), 5, "the overlay unmapped by the pause")
            subprocess.run([program_path, "--quit"], env=env, check=True)
        wait(lambda: program.process.poll() is not None, 5, "the program to end (%s) during the drip" % way)
        if program.process.returncode != 0:
            raise Failure("%s during the drip: the program ended with %d: %s" %
                          (way, program.process.returncode, program.errors))
    site.stop()
    log("the program ran and quit with 0; its output: %s" % (program.errors or "none"))


main(run)
