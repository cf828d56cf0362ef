# Many plain windows for the KWin measurements, in one process: COUNT WIDTH HEIGHT. They
# are shown a few at a time: all at once overflow the Wayland connection.
import sys

from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget

app = QApplication(sys.argv)
count, width, height = (int(v) for v in sys.argv[1:4])
windows = []


def show_some():
    for _ in range(min(10, count - len(windows))):
        window = QWidget()
        window.setWindowTitle(f"many {len(windows)}")
        window.resize(width, height)
        window.show()
        windows.append(window)
    if len(windows) == count:
        timer.stop()
        print("shown", count, flush=True)


timer = QTimer()
timer.timeout.connect(show_some)
timer.start(20)
app.exec_()
