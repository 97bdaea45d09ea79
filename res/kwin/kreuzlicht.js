// Kreuzlicht's position source on KDE Plasma (KWin 5.27 and later): reports every change of
// the pointer position to Kreuzlicht's D-Bus service. Kreuzlicht loads this script into KWin
// when it starts and unloads it when it ends.
function reportPointer() {
    var pos = workspace.cursorPos;
    callDBus("de.kreuzlicht.Kreuzlicht", "/de/kreuzlicht/Kreuzlicht", "de.kreuzlicht.Kreuzlicht",
             "PointerMoved", pos.x, pos.y);
}

workspace.cursorPosChanged.connect(reportPointer);
reportPointer();
