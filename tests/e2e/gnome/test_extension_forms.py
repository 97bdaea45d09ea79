"""Both forms the build makes of the GNOME Shell extension from its one source are what their
GNOME loads: the script form (GNOME 43 and 44) parses as a script and has init(), the module
form (GNOME 45 and later) parses as an ES module and exports its Extension by default, and each
metadata.json names the same uuid and protocol and only its own GNOME versions. GJS parses
them (Reflect.parse), as the shell would before running them."""
import json
import os
import subprocess

import gnomesession  # noqa: F401 - puts waysession on the path
import waysession as ws

FORMS_DIR = os.path.join(os.path.dirname(os.path.abspath(ws.PROGRAM)), "gnome-shell")
UUID = "kreuzlicht@kreuzlicht.de"
PARSE = """
const [path, target] = ARGV;
const [, bytes] = imports.gi.Gio.File.new_for_path(path).load_contents(null);
try {
    Reflect.parse(new TextDecoder().decode(bytes), {target});
} catch (e) {
    printerr(`${e}`);
    imports.system.exit(1);
}
"""
# (directory, GJS's parse target, what the entry looks like, GNOME versions it must claim)
CASES = [
    ("43", "script", "\nfunction init() {", ["43", "44"]),
    ("45", "module", "\nexport default class KreuzlichtExtension extends Extension {",
     ["45", "46", "47", "48"]),
]

protocols = set()
for form, target, entry, versions in CASES:
    directory = os.path.join(FORMS_DIR, form, UUID)
    script = os.path.join(directory, "extension.js")
    r = subprocess.run(["gjs", "-c", PARSE, script, target], capture_output=True, text=True)
    if r.returncode != 0:
        ws.fail(f"the {target} form does not parse as a {target}: {r.stderr}")
    with open(script) as f:
        text = f.read()
    if entry not in text or "@" + "PROTOCOL@" in text or "// @" in text:
        ws.fail(f"the {target} form lacks its entry or kept a placeholder")
    with open(os.path.join(directory, "metadata.json")) as f:
        metadata = json.load(f)
    if metadata["uuid"] != UUID or not set(versions) <= set(metadata["shell-version"]):
        ws.fail(f"the {target} form's metadata: {metadata}")
    if any(v in metadata["shell-version"] for _, _, _, other in CASES if other != versions
           for v in other):
        ws.fail(f"the {target} form claims another form's GNOME: {metadata['shell-version']}")
    protocols.add((metadata["version"], f"const PROTOCOL = {metadata['version']};" in text))
if len(protocols) != 1 or not next(iter(protocols))[1]:
    ws.fail(f"the forms disagree on the protocol: {protocols}")
print("ok")
