#include "demo.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "commands.h"
#include "hosting.h"
#include "paint.h"
#include "png_file.h"
#include "scripted_desktop.h"
#include "world.h"

namespace {

constexpr std::int32_t screenWidth = 1600;
constexpr std::int32_t screenHeight = 900;
constexpr int framesPerSecond = 30;
constexpr int frameCount = 62 * framesPerSecond;
// The preview keeps every sixth frame at 40 % size, so the converter stays within its
// memory limits.
constexpr int previewEvery = 6;
constexpr const char* previewSize = "640x360";

WindowInfo* find(WindowId id)
{
    for (WindowInfo& w : scriptedDesktop)
        if (w.id == id)
            return &w;
    return nullptr;
}

void close(WindowId id)
{
    for (auto it = scriptedDesktop.begin(); it != scriptedDesktop.end(); ++it)
        if (it->id == id) {
            scriptedDesktop.erase(it);
            return;
        }
}

// The script of the sample desktop, one change per frame at most. Snow needs a while to
// pile up, so the first changes come after ten seconds.
void directScene(int frame)
{
    double t = static_cast<double>(frame) / framesPerSecond;
    auto at = [&](double second) { return frame == static_cast<int>(second * framesPerSecond); };
    auto during = [&](double from, double to) { return t >= from && t < to; };

    if (frame == 0) {
        scriptedDesktop = {
            makeWindow(13, {1180, 560, 1520, 820}),  // a viewer
            makeWindow(12, {380, 430, 1080, 800}),   // an editor
            makeWindow(11, {820, 110, 1480, 620}),   // a browser
            makeWindow(10, {110, 200, 700, 560}),    // notes
            makeWindow(1, {0, 860, 1600, 900}, true),
        };
        setLevel(3);
    }
    if (at(6))
        sendSanta();
    if (during(14, 17)) {  // the editor is dragged to the right
        WindowInfo* w = find(12);
        w->rect.left += 4;
        w->rect.right += 4;
    }
    if (at(20))
        sendSnowploughs();
    if (during(28, 30)) {  // the browser is made narrower from its left edge
        WindowInfo* w = find(11);
        w->rect.left += 3;
    }
    if (at(36))
        close(13);
    if (at(40))
        scriptedDesktop.insert(scriptedDesktop.begin(), makeWindow(14, {200, 90, 640, 380}));
    if (at(42))
        setLevel(2);
    if (at(48))
        sendSnowploughs();
    if (at(54))
        close(10);
}

std::string frameName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", frame);
    return name;
}

// Runs ImageMagick's converter directly, without a shell, so no file name is ever parsed as
// a command. The explicit coder prefixes keep names from selecting another format.
bool makePreview(const std::filesystem::path& dir, const std::filesystem::path& gif)
{
    std::vector<std::string> args = {"/usr/bin/convert", "-delay", "20", "-loop", "0"};
    for (int frame = 0; frame < frameCount; frame += previewEvery) {
        args.push_back("png:" + (dir / frameName(frame)).string() + "[" + previewSize + "]");
    }
    args.push_back("-layers");
    args.push_back("Optimize");
    args.push_back("gif:" + gif.string());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int runDemo(const std::string& dirName)
{
    std::filesystem::path dir(dirName);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::cerr << "tarnwell-sim: cannot make \"" << dirName << "\": " << error.message() << '\n';
        return 1;
    }

    // A fixed seed, so every run of the demo shows the same snow.
    randomEngine.seed(20261220);
    resetWorld();
    scriptedDesktop.clear();
    windowSource = serveScriptedDesktop;
    setScreenLayout(0, 0, screenWidth, screenHeight, plainCanvas);

    const float dt = 1 / 30.f;
    for (int frame = 0; frame < frameCount; ++frame) {
        directScene(frame);
        advance(dt);
        std::uint64_t now = static_cast<std::uint64_t>(frame) * 1000 / framesPerSecond;
        paint(now);
        std::string path = (dir / frameName(frame)).string();
        if (!writePng(path, scriptedDesktop, true)) {
            std::cerr << "tarnwell-sim: cannot write \"" << path << "\"\n";
            return 1;
        }
    }
    std::cout << "wrote " << frameCount << " frames of " << screenWidth << "x" << screenHeight << " to "
              << (dir / frameName(0)).string() << " ... " << (dir / frameName(frameCount - 1)).string() << '\n';

    std::filesystem::path gif = dir / "demo.gif";
    if (!makePreview(dir, gif)) {
        std::cerr << "tarnwell-sim: /usr/bin/convert could not make \"" << gif.string() << "\"\n";
        return 1;
    }
    std::cout << "wrote " << gif.string() << " (every " << previewEvery << "th frame at " << previewSize << ")\n";
    return 0;
}
