// Reads a shell link back through the shell's own interface, as Explorer would see it.
#include "driver.h"

#include <shlobj.h>

namespace {

void field(const char* name, const wchar_t* value)
{
    say(std::string(name) + "=" + utf8(value));
}

// Every exit but one returns failed: only a link file that loads and has its fields printed gives
// passed, so the interfaces got on the way are released on each path.
int readLink(const wchar_t* path)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(&link))))
        return failed;
    int result = failed;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path, STGM_READ))) {
            // One buffer serves all the text fields. INFOTIPSIZE is larger than MAX_PATH, so it
            // holds the paths as well as the longer arguments and description.
            wchar_t text[INFOTIPSIZE] = L"";
            int index = -1;
            WORD hotKey = 0;
            int show = 0;
            link->GetPath(text, MAX_PATH, nullptr, 0);
            field("path", text);
            link->GetWorkingDirectory(text, MAX_PATH);
            field("directory", text);
            link->GetArguments(text, INFOTIPSIZE);
            field("arguments", text);
            link->GetIconLocation(text, MAX_PATH, &index);
            // Joins file and index with a comma, so index 0 of C:\a.ico prints as icon=C:\a.ico,0.
            field("icon", (std::wstring(text) + L"," + std::to_wstring(index)).c_str());
            link->GetDescription(text, INFOTIPSIZE);
            field("description", text);
            link->GetHotkey(&hotKey);
            link->GetShowCmd(&show);
            say("hotkey=" + std::to_string(hotKey));
            say("show=" + std::to_string(show));
            result = passed;
        }
        file->Release();
    }
    link->Release();
    return result;
}

}  // namespace

int linkCommand(int argc, wchar_t** argv)
{
    if (argc != 2)
        return misused;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return failed;
    // readLink releases its interfaces before it returns, so COM is shut down only after the last
    // of them is gone.
    int result = readLink(argv[1]);
    CoUninitialize();
    return result;
}
