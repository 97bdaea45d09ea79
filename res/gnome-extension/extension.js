// Kreuzlicht's GNOME Shell extension: the program's eyes and hands inside the shell. It reports
// where the pointer is and draws the bars the program lays out; it computes nothing of the cross.
//
// It serves only the process that owns the program's bus name (de.kreuzlicht.Kreuzlicht). That
// process calls Attach on the shell's own bus connection (destination org.gnome.Shell, object
// /de/kreuzlicht/Kreuzlicht); from then on the extension sends it, and only it, PointerMoved and
// MonitorsChanged as signals addressed to it, takes its batches of bars (Apply, applied together
// before the next redraw) and grabs its hotkey (GrabAccelerator). When the name goes away the
// bars and the grab go with it. While no program runs, the extension only watches the name.
//
// One source for every GNOME version: the build puts the imports and the entry point of either
// form around it (extensions of GNOME 45 and later are ES modules).
// @IMPORTS@

const PROGRAM_NAME = 'de.kreuzlicht.Kreuzlicht';
const OBJECT_PATH = '/de/kreuzlicht/Kreuzlicht';
const INTERFACE = 'de.kreuzlicht.Kreuzlicht.Shell';
// What the program checks before it takes this route; raised with every change of the interface.
const PROTOCOL = @PROTOCOL@;

const INTERFACE_XML = `<node><interface name="${INTERFACE}">
  <property name="Protocol" type="u" access="read"/>
  <method name="Attach">
    <arg name="protocol" type="u" direction="out"/>
    <arg name="shellVersion" type="s" direction="out"/>
  </method>
  <method name="Apply"><arg name="bars" type="a(uiiiiuyb)" direction="in"/></method>
  <method name="GrabAccelerator">
    <arg name="accelerator" type="s" direction="in"/>
    <arg name="grabbed" type="b" direction="out"/>
  </method>
  <signal name="Hello"><arg name="protocol" type="u"/></signal>
  <signal name="PointerMoved"><arg name="x" type="i"/><arg name="y" type="i"/></signal>
  <signal name="MonitorsChanged">
    <arg name="monitors" type="a(iiii)"/><arg name="primary" type="i"/>
  </signal>
  <signal name="AcceleratorActivated"/>
</interface></node>`;

// NOTE: GNOME 43 has the cursor tracker per display and the laters as free functions; 44 and
// later reach both through the backend and the compositor.
function cursorTracker() {
    if (global.backend && global.backend.get_cursor_tracker)
        return global.backend.get_cursor_tracker();
    return Meta.CursorTracker.get_for_display(global.display);
}

function addBeforeRedraw(callback) {
    if (global.compositor && global.compositor.get_laters)
        return global.compositor.get_laters().add(Meta.LaterType.BEFORE_REDRAW, callback);
    return Meta.later_add(Meta.LaterType.BEFORE_REDRAW, callback);
}

function removeLater(id) {
    if (global.compositor && global.compositor.get_laters)
        global.compositor.get_laters().remove(id);
    else
        Meta.later_remove(id);
}

function hex(byte) {
    return byte.toString(16).padStart(2, '0');
}

class Kreuzlicht {
    enable() {
        this._owner = null;  // the unique name of the program's bus name's owner
        this._bars = null;  // index -> actor, while attached
        this._pending = new Map();  // index -> the look of Apply, until the next redraw
        this._later = 0;
        this._action = 0;  // the grabbed accelerator's action
        this._service = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._service.export(Gio.DBus.session, OBJECT_PATH);
        this._watch = Gio.bus_watch_name_on_connection(Gio.DBus.session, PROGRAM_NAME,
            Gio.BusNameWatcherFlags.NONE,
            (connection, name, owner) => this._programAppeared(owner),
            () => this._programGone());
    }

    disable() {
        Gio.bus_unwatch_name(this._watch);
        this._programGone();
        this._service.unexport();
        this._service = null;
    }

    get Protocol() {
        return PROTOCOL;
    }

    AttachAsync(params, invocation) {
        const sender = invocation.get_sender();
        // The name watcher may not have heard of a program that has just started: ask the bus.
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetNameOwner', new GLib.Variant('(s)', [PROGRAM_NAME]),
            new GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, -1, null,
            (connection, result) => {
                let owner = null;
                try {
                    [owner] = connection.call_finish(result).deepUnpack();
                } catch (e) {
                    owner = null;
                }
                if (this._service === null)
                    return;  // disabled meanwhile
                if (owner === null || owner !== sender) {
                    this._deny(invocation);
                    return;
                }
                if (this._owner !== owner)
                    this._programAppeared(owner, false);
                this._attach();
                invocation.return_value(
                    new GLib.Variant('(us)', [PROTOCOL, Config.PACKAGE_VERSION]));
            });
    }

    ApplyAsync([bars], invocation) {
        if (!this._fromOwner(invocation))
            return;
        if (this._bars !== null) {
            for (const bar of bars)
                this._pending.set(bar[0], bar);
            if (this._later === 0) {
                this._later = addBeforeRedraw(() => {
                    this._later = 0;
                    this._flush();
                    return false;
                });
            }
        }
        invocation.return_value(null);
    }

    GrabAcceleratorAsync([accelerator], invocation) {
        if (!this._fromOwner(invocation))
            return;
        this._releaseAccelerator();
        let grabbed = false;
        if (accelerator !== '') {
            const action = global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE);
            if (action !== Meta.KeyBindingAction.NONE) {
                this._action = action;
                // NOTE: the shell passes a grabbed accelerator on only in the modes it allows.
                Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
                    Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW |
                    Shell.ActionMode.POPUP);
                this._activatedId = global.display.connect('accelerator-activated',
                    (display, activated) => {
                        if (activated === this._action)
                            this._emit('AcceleratorActivated', null);
                    });
                grabbed = true;
            }
        }
        invocation.return_value(new GLib.Variant('(b)', [grabbed]));
    }

    _fromOwner(invocation) {
        if (this._owner !== null && invocation.get_sender() === this._owner)
            return true;
        this._deny(invocation);
        return false;
    }

    _deny(invocation) {
        invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
            `Only the owner of ${PROGRAM_NAME} may call this.`);
    }

    // A new owner of the program's name: whatever the last one had goes. The program attaches
    // when it hears Hello (the extension came after it) or on its own (it came after the
    // extension).
    _programAppeared(owner, greet = true) {
        if (owner === this._owner)
            return;
        this._programGone();
        this._owner = owner;
        if (greet)
            this._emit('Hello', new GLib.Variant('(u)', [PROTOCOL]));
    }

    _programGone() {
        this._releaseAccelerator();
        this._detach();
        this._owner = null;
    }

    _attach() {
        if (this._bars === null) {
            this._bars = new Map();
            this._tracker = cursorTracker();
            // NOTE: GNOME 43 reports every motion unasked (its track_position is private).
            if (this._tracker.track_position)
                this._tracker.track_position();
            this._motionId = this._tracker.connect('position-invalidated',
                () => this._reportPointer());
            this._monitorsId = Main.layoutManager.connect('monitors-changed',
                () => this._reportMonitors());
        }
        this._lastPointer = null;
        this._reportMonitors();
        this._reportPointer();
    }

    _detach() {
        if (this._later !== 0) {
            removeLater(this._later);
            this._later = 0;
        }
        this._pending.clear();
        if (this._bars === null)
            return;
        this._tracker.disconnect(this._motionId);
        if (this._tracker.untrack_position)
            this._tracker.untrack_position();
        this._tracker = null;
        Main.layoutManager.disconnect(this._monitorsId);
        for (const actor of this._bars.values()) {
            Main.layoutManager.removeChrome(actor);
            actor.destroy();
        }
        this._bars = null;
    }

    _releaseAccelerator() {
        if (this._action === 0)
            return;
        global.display.disconnect(this._activatedId);
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(this._action),
            Shell.ActionMode.NONE);
        global.display.ungrab_accelerator(this._action);
        this._action = 0;
    }

    _bar(index) {
        let actor = this._bars.get(index);
        if (actor === undefined) {
            // Clicks go through: not reactive, and outside the input region the shell keeps.
            actor = new St.Widget({reactive: false, can_focus: false, visible: false});
            actor._kreuzlichtColor = -1;
            Main.layoutManager.addTopChrome(actor, {affectsInputRegion: false});
            this._bars.set(index, actor);
        }
        return actor;
    }

    _flush() {
        for (const [index, x, y, width, height, rgb, alpha, visible] of this._pending.values()) {
            const actor = this._bar(index);
            actor.set_position(x, y);
            actor.set_size(Math.max(width, 0), Math.max(height, 0));
            if (actor._kreuzlichtColor !== rgb) {
                actor._kreuzlichtColor = rgb;
                actor.set_style(
                    `background-color: #${hex(rgb >> 16 & 255)}${hex(rgb >> 8 & 255)}${hex(rgb & 255)};`);
            }
            actor.opacity = alpha;
            actor.visible = visible && width > 0 && height > 0;
        }
        this._pending.clear();
    }

    _reportPointer() {
        const [x, y] = global.get_pointer();
        if (this._lastPointer !== null && this._lastPointer[0] === x && this._lastPointer[1] === y)
            return;
        this._lastPointer = [x, y];
        this._emit('PointerMoved', new GLib.Variant('(ii)', [x, y]));
    }

    _reportMonitors() {
        const monitors = Main.layoutManager.monitors.map(m => [m.x, m.y, m.width, m.height]);
        this._emit('MonitorsChanged',
            new GLib.Variant('(a(iiii)i)', [monitors, Main.layoutManager.primaryIndex]));
    }

    // A signal addressed to the program alone.
    _emit(name, params) {
        if (this._owner === null)
            return;
        try {
            Gio.DBus.session.emit_signal(this._owner, OBJECT_PATH, INTERFACE, name, params);
        } catch (e) {
            logError(e, 'Kreuzlicht');
        }
    }
}

// @ENTRY@
