// lumora: the game, in a window or headless.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <regex>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"

using namespace Lumora::Engine;

int main(int argc, char** argv) {
    CLI::App cli{"Lumora - tap left or right to jump the glowing ball; light every block to win."};
    AppConfig cfg;
    std::string size = "1080x1920";
    std::string dataDir;
    cli.add_flag("--headless", cfg.headless, "Run with no window and no audio device, on a fixed 1/60 s frame clock");
    cli.add_option("--frames", cfg.frames, "Quit after N frames");
    cli.add_option("--seconds", cfg.seconds, "Quit after S seconds of game time");
    cli.add_option("--screenshot", cfg.screenshotPath, "Save what the player sees to this PNG file");
    cli.add_option("--frame", cfg.screenshotFrame, "Frame at which to take the screenshot (default: the last frame)");
    cli.add_option("--size", size, "Size WxH of the headless screen in pixels (default 1080x1920)");
    cli.add_option("--data-dir", dataDir, "Keep preferences and save files in this folder instead of the user's data folder");
    CLI11_PARSE(cli, argc, argv);

    std::smatch m;
    if (!std::regex_match(size, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
        std::fprintf(stderr, "--size must look like 1080x1920\n");
        return 2;
    }
    if (cfg.headless) {
        cfg.width = std::stoi(m[1]);
        cfg.height = std::stoi(m[2]);
    }
    if (!dataDir.empty()) Files::SetDataDir(dataDir);

    App app(cfg);
    std::string error;
    if (!app.Init(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return app.Run();
}
