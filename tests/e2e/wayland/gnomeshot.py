"""Writes a PPM of GNOME's whole screen to argv[1], taken by GNOME Shell itself
(org.gnome.Shell.Screenshot, which answers a caller that owns org.gnome.Screenshot). Run as the
session's user, on its bus."""
import os
import sys

import dbus
from PIL import Image


bus = dbus.SessionBus()
bus.request_name("org.gnome.Screenshot")
shots = dbus.Interface(bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot"),
                       "org.gnome.Shell.Screenshot")
png = sys.argv[1] + ".png"
ok, used = shots.Screenshot(False, False, png)
if not ok:
    sys.exit("GNOME Shell took no screenshot")
with Image.open(str(used)) as image:
    image.convert("RGB").save(sys.argv[1], "PPM")
os.remove(str(used))
