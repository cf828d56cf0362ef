# A plain window for the KWin tests: TITLE WIDTH HEIGHT (the client area; KWin adds its frame).
import sys

from PyQt5.QtWidgets import QApplication, QWidget

app = QApplication(sys.argv)
window = QWidget()
window.setWindowTitle(sys.argv[1])
window.resize(int(sys.argv[2]), int(sys.argv[3]))
window.show()
app.exec_()
