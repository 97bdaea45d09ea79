"""Writes a PPM of the area argv[2:6] (x y width height) of KWin's layout to argv[1], through
org.kde.KWin.ScreenShot2 (run as the session's user, on its bus)."""
import os
import sys

import dbus

shots = dbus.Interface(dbus.SessionBus().get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"),
                       "org.kde.KWin.ScreenShot2")
read_fd, write_fd = os.pipe()
x, y, w, h = (int(a) for a in sys.argv[2:6])
reply = shots.CaptureArea(x, y, w, h, {}, dbus.types.UnixFd(write_fd))
os.close(write_fd)
with os.fdopen(read_fd, "rb") as f:
    data = f.read()
width, height, stride = int(reply["width"]), int(reply["height"]), int(reply["stride"])
# NOTE: the raw image is a QImage: format 5 (ARGB32) or 6 (ARGB32_Premultiplied), one
# little-endian 32-bit word per pixel, B G R A in memory.
if int(reply["format"]) not in (4, 5, 6):
    sys.exit(f"unexpected image format {int(reply['format'])}")
pixels = b"".join(data[row * stride:row * stride + width * 4] for row in range(height))
rgb = bytearray(width * height * 3)
rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb))
