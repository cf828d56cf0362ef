// Only what the extension reaches for while it loads, enables and disables without a program.
export const layoutManager = {};
export const overview = {};
export const panel = {};
