// Reads a program's resources from its file, as Explorer and the loader see them: the icon
// group 1, the manifest, the version and the size of a data resource.
#include "driver.h"

#include <cstdio>

namespace {

#pragma pack(push, 2)
// The layout of one entry in an icon group resource, 14 bytes long. Without the packing to 2 the
// compiler would pad it to 16, and every entry after the first would be read from the wrong place.
struct IconEntry {
    // A width of 0 stands for 256, which does not fit in a byte.
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    // The number of the RT_ICON resource that holds this entry's image.
    WORD id;
};
#pragma pack(pop)

// Resource bytes of the module, or an empty string when there is no such resource.
std::string resource(HMODULE module, const wchar_t* type, const wchar_t* name)
{
    HRSRC found = FindResourceW(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    // Copies the bytes, so the result stays valid after the module is freed.
    return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
}

// FNV-1a, enough to tell two images apart.
unsigned long long digest(const std::string& bytes)
{
    // With no bytes the loop does nothing and this start value is the result, so an entry whose
    // image is missing prints cbf29ce484222325.
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

void icons(HMODULE module)
{
    std::string group = resource(module, RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    // The group starts with a 6-byte header of three WORDs, the last of which, at offset 4, is the
    // number of entries.
    if (group.size() < 6)
        return say("icon-group-1=none");
    WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
    // The size test keeps a count larger than the data from reading past its end: two entries need
    // 6 + 2 * 14 = 34 bytes.
    for (WORD i = 0; i < count && 6 + (i + 1) * sizeof(IconEntry) <= group.size(); ++i) {
        const auto* entry = reinterpret_cast<const IconEntry*>(group.data() + 6 + i * sizeof(IconEntry));
        std::string image = resource(module, RT_ICON, MAKEINTRESOURCEW(entry->id));
        char line[128];
        // An image counts as png if it begins with the PNG signature's first four bytes, and as
        // bmp otherwise.
        std::snprintf(line, sizeof line, "icon=%d %d-bit %s %016llx", entry->width ? entry->width : 256, entry->bits,
            image.compare(0, 4, "\x89PNG") == 0 ? "png" : "bmp", digest(image));
        say(line);
    }
}

// The value of attribute NAME after the first occurrence of ELEMENT in the manifest.
std::string attribute(const std::string& text, const std::string& element, const std::string& name)
{
    std::size_t at = text.find("<" + element);
    at = at == std::string::npos ? at : text.find(name + "=\"", at);
    if (at == std::string::npos)
        return "none";
    // Skips the name, the equals sign and the opening quote: for level that is 5 + 2 = 7
    // characters. The value runs to the next quote.
    at += name.size() + 2;
    return text.substr(at, text.find('"', at) - at);
}

// The version of the assembly NAME that the manifest depends on.
std::string dependency(const std::string& text, const std::string& name)
{
    // Finds the assembly by its name, then goes back to the start of that tag, because version may
    // stand before name in it.
    std::size_t at = text.find("name=\"" + name + "\"");
    at = at == std::string::npos ? at : text.rfind("<assemblyIdentity", at);
    return at == std::string::npos ? "none" : attribute(text.substr(at), "assemblyIdentity", "version");
}

// The text inside the first ELEMENT of the manifest.
std::string content(const std::string& text, const std::string& element)
{
    // For dpiAware, a hit on <dpiAwareness has an n where the name should end, so the search moves
    // on to the next hit.
    std::size_t at = text.find("<" + element);
    // Not a longer name that begins the same (dpiAware, dpiAwareness).
    while (at != std::string::npos && std::string(" >").find(text[at + element.size() + 1]) == std::string::npos)
        at = text.find("<" + element, at + 1);
    at = at == std::string::npos ? at : text.find('>', at);
    if (at == std::string::npos)
        return "none";
    ++at;
    return text.substr(at, text.find('<', at) - at);
}

std::wstring versionString(const std::string& block, const wchar_t* name)
{
    wchar_t* text = nullptr;
    UINT length = 0;
    // Looks only in the string table for US English (0409) in Unicode (04b0); strings kept under
    // another language print as none.
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || !text)
        return L"none";
    // The pointer leads into the block; returning it as a wstring makes a copy.
    return text;
}

void version(const wchar_t* path)
{
    DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    // Must live to the end of the function, since fixed and the strings read later point into it.
    std::string block(size, '\0');
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, block.data())
        || !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length))
        return say("version=none");
    char line[96];
    // Each DWORD holds two parts of the version, the high half first: 0x00010002 gives 1.2.
    std::snprintf(line, sizeof line, "file-version=%lu.%lu.%lu.%lu", fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
        fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
    say(line);
    std::snprintf(line, sizeof line, "product-version=%lu.%lu.%lu.%lu", fixed->dwProductVersionMS >> 16,
        fixed->dwProductVersionMS & 0xFFFF, fixed->dwProductVersionLS >> 16, fixed->dwProductVersionLS & 0xFFFF);
    say(line);
    for (const wchar_t* name : {L"FileDescription", L"ProductName", L"FileVersion", L"ProductVersion"})
        say(utf8(name) + "=" + utf8(versionString(block, name)));
}

}  // namespace

int resourcesCommand(int argc, wchar_t** argv)
{
    if (argc != 2)
        return misused;
    // Mapped as data, so none of the program's code runs.
    HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return failed;
    icons(module);
    // Without a manifest the text is empty, and each of the manifest lines below says none.
    // Missing resources do not fail the command; the printed values show them.
    std::string manifest = resource(module, RT_MANIFEST, MAKEINTRESOURCEW(1));
    say("execution-level=" + attribute(manifest, "requestedExecutionLevel", "level"));
    say("supported-os=" + attribute(manifest, "supportedOS", "Id"));
    say("common-controls=" + dependency(manifest, "Microsoft.Windows.Common-Controls"));
    say("dpi-aware=" + content(manifest, "dpiAware"));
    say("dpi-awareness=" + content(manifest, "dpiAwareness"));
    // Prints 0 when there is no such resource.
    say("rcdata-101=" + std::to_string(resource(module, RT_RCDATA, MAKEINTRESOURCEW(101)).size()));
    FreeLibrary(module);
    version(argv[1]);
    return passed;
}
