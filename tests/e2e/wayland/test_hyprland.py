"""Where Hyprland's request socket answers `cursorpos`, the program asks it for the pointer: the
cross stands at the position answered and follows the next one. An answer that is not exactly
"<x>, <y>" moves nothing, and a socket that keeps answering so gets one German notice; the
program goes on asking and follows again once the answers are good. Hyprland is played by a
socket of our own in the session's XDG_RUNTIME_DIR, on headless sway for the bars."""
import os
import re
import socket
import threading
import time

import waysession as ws

BLUE = (0, 0, 255)
SIGNATURE = "kreuzlicht_e2e_1"
NOTICE = "Hyprland beantwortet Kreuzlichts Fragen"
# NOTE: the positions are ones at which sway 1.7's pixman renderer stretches the bars' 1x1
# buffers to within a pixel of their size; at some widths (480, 530) it leaves 4 columns out.


class FakeHyprland:
    """Hyprland's request socket as far as `cursorpos` goes: one request a connection, answered
    with reply, then closed."""

    def __init__(self, s):
        base = os.path.join(s.runtime, "hypr")
        for d in (base, os.path.join(base, SIGNATURE)):
            os.mkdir(d)
            os.chown(d, s.uid, s.gid)
        path = os.path.join(base, SIGNATURE, ".socket.sock")
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        os.chown(path, s.uid, s.gid)
        self.listener.listen(16)
        self.reply = b"0, 0"
        threading.Thread(target=self.serve, daemon=True).start()
        s.env["HYPRLAND_INSTANCE_SIGNATURE"] = SIGNATURE

    def serve(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            with conn:
                conn.settimeout(1)
                try:
                    request = conn.recv(64)
                    conn.sendall(self.reply if request == b"cursorpos" else b"unknown request")
                except OSError:
                    pass


with ws.Session(background="#0000ff") as s:
    hyprland = FakeHyprland(s)
    hyprland.reply = b"600, 300"
    s.start()
    ws.check_cross(s, 600, 300, BLUE)
    hyprland.reply = b"900, 500"
    ws.check_cross(s, 900, 500, BLUE)
    if "meldet Kreuzlicht die Position des Mauszeigers nicht" in s.log():
        ws.fail(f"the program found no position source: {s.log()!r}")

    # Close to a position, but not the exact form: the cross stays, and the notice comes once.
    hyprland.reply = b"700, 400 and more"
    ws.wait_for("the notice that Hyprland stopped answering", lambda: NOTICE in s.log())
    time.sleep(1)
    log = s.log()
    if log.count(NOTICE) != 1 or not re.search("unverständliche Antworten: [1-9]", log):
        ws.fail(f"wanted one notice of unintelligible answers: {log!r}")
    if s.program.poll() is not None:
        ws.fail(f"the program ended with {s.program.returncode}: {log!r}")
    ws.check_cross(s, 900, 500, BLUE)

    hyprland.reply = b"400, 400"
    ws.check_cross(s, 400, 400, BLUE)
    hyprland.listener.close()
print("ok")
