// GNOME Shell 43 and 44 load an extension as a script, its libraries from imports.
const {Clutter, Cogl, Gio, GLib, St, cairo} = imports.gi;
const Main = imports.ui.main;
const PanelMenu = imports.ui.panelMenu;
const PopupMenu = imports.ui.popupMenu;
const ExtensionUtils = imports.misc.extensionUtils;
