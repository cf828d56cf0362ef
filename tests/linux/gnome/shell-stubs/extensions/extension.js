// The base class of a 45+ extension, as far as the shell's own goes: made from the metadata,
// with the extension's folder as dir.
export class Extension {
    constructor(metadata) {
        this.metadata = metadata;
        this.uuid = metadata.uuid;
        this.dir = metadata.dir;
        this.path = metadata.path;
    }
}
