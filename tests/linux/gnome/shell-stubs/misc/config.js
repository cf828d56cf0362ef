// The newest shell the 45+ entry names, so that its upload takes the GNOME 48 branch.
export const PACKAGE_VERSION = '48.0';
