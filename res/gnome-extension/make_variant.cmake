# Writes one form of the GNOME Shell extension into OUT_DIR from the one source beside this
# script: FORM "script" for GNOME 43 and 44 (imports.*, an init() entry), FORM "module" for
# GNOME 45 and later (ES modules, a default-exported Extension). Run by the build with
#   cmake -DFORM=<form> -DOUT_DIR=<dir> -DPROTOCOL=<n> -P make_variant.cmake
cmake_minimum_required(VERSION 3.25)
set(src ${CMAKE_CURRENT_LIST_DIR})
if(FORM STREQUAL "script")
  set(shell_versions "\"43\", \"44\"")
  set(imports [=[
const {Gio, GLib, Meta, Shell, St} = imports.gi;
const Main = imports.ui.main;
const Config = imports.misc.config;]=])
  set(entry [=[
function init() {
    return new Kreuzlicht();
}]=])
elseif(FORM STREQUAL "module")
  set(shell_versions "\"45\", \"46\", \"47\", \"48\", \"49\"")
  set(imports [=[
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import St from 'gi://St';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import * as Config from 'resource:///org/gnome/shell/misc/config.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';]=])
  set(entry [=[
export default class KreuzlichtExtension extends Extension {
    enable() {
        this._kreuzlicht = new Kreuzlicht();
        this._kreuzlicht.enable();
    }

    disable() {
        this._kreuzlicht.disable();
        this._kreuzlicht = null;
    }
}]=])
else()
  message(FATAL_ERROR "FORM must be script or module, not '${FORM}'")
endif()

file(READ ${src}/extension.js body)
string(REPLACE "// @IMPORTS@" "${imports}" body "${body}")
string(REPLACE "// @ENTRY@" "${entry}" body "${body}")
string(CONFIGURE "${body}" body @ONLY)
file(WRITE ${OUT_DIR}/extension.js "${body}")

set(SHELL_VERSIONS ${shell_versions})
configure_file(${src}/metadata.json.in ${OUT_DIR}/metadata.json @ONLY)
