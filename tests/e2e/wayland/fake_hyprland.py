"""Hyprland's request socket as far as `cursorpos` goes, in a test session's XDG_RUNTIME_DIR,
for the tests of the Hyprland position source."""
import os
import socket
import threading

SIGNATURE = "kreuzlicht_e2e_1"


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
        self.requests = 0  # answered so far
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
                    self.requests += 1
                except OSError:
                    pass
