"""On a headless KWin the program loads its KWin script, and the script's reports move the bars
after KWin's own pointer: the cross stands where the pointer went, and moves with it. SIGTERM
ends the program as closing it does (exit 0, the script unloaded); one killed outright leaves its
script loaded in KWin, and the next start replaces it and is fed."""
import kwinsession
import waysession as ws

BLACK = (0, 0, 0)  # KWin's empty desktop
BAR = ws.blend((0, 255, 0), BLACK, 127)


def cross_at(s, x, y):
    """The middle of each of the four bars is bar, the cross's centre is not."""
    shot = s.screenshot()
    on_bars = [(x, y - 200), (x, y + 200), (x - 300, y), (x + 300, y)]
    return all(ws.close(shot.pixel(*p), BAR) for p in on_bars) and \
        ws.close(shot.pixel(x, y), BLACK)


def bars_shown(s):
    """Some bar stands on the top or the bottom row: the script has reported."""
    shot = s.screenshot()
    return shot.runs(0, BAR) or shot.runs(shot.height - 1, BAR)


def running_script(s):
    """Waits until the script loaded for the program has reported its first position. NOTE:
    KWin reads a script's file after loadScript has answered; a script that starts to run
    after a move made meanwhile may be given the pointer's position from before it."""
    ws.wait_for("the KWin script", lambda: s.script_loaded("kreuzlicht"))
    ws.wait_for("the bars at the script's first report", lambda: bars_shown(s),
                explain=s.log)


with kwinsession.KWinSession() as s:
    s.start()
    running_script(s)
    for x, y in [(600, 300), (900, 450)]:
        s.move_pointer(x, y)
        ws.wait_for(f"the cross at KWin's pointer ({x}, {y})", lambda: cross_at(s, x, y))
    s.program.terminate()
    if s.program.wait(timeout=ws.TIMEOUT) != 0:
        ws.fail(f"SIGTERM: the program ended with {s.program.returncode}: {s.log()}")
    if s.script_loaded("kreuzlicht"):
        ws.fail("the program ended by SIGTERM left its KWin script loaded")
    s.log_file.close()
    s.start()
    ws.wait_for("the KWin script", lambda: s.script_loaded("kreuzlicht"))
    s.program.kill()
    s.program.wait()
    s.log_file.close()
    ws.wait_for("the killed copy's bars gone", lambda: not bars_shown(s))
    s.start()
    running_script(s)
    s.move_pointer(500, 400)

    def second_cross():
        # KWin frees an unloaded script only later; a load under its name until then fails.
        if "KWin hat das Skript" in s.log():
            ws.fail(f"the second start could not load the KWin script: {s.log()}")
        return cross_at(s, 500, 400)
    ws.wait_for("the cross of the second start at (500, 400)", second_cross,
                explain=lambda: f"script loaded: {s.script_loaded('kreuzlicht')}; log: {s.log()}")
print("ok")
