export const Ornament = {NONE: 0, DOT: 1, CHECK: 2};
export class PopupMenuItem {}
export class PopupSeparatorMenuItem {}
