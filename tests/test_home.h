#pragma once

// A home of the test program's own: what Qt and the OpenGL driver keep between runs (the file
// dialog's recent folders in QtProject.conf, shader caches) goes there and goes with it, so that
// a run of the tests leaves the user's home as it found it. The driver's shader cache alone is
// shared, in the build tree.

#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quorvane::test {

class TestHome {
public:
    // Points HOME and the XDG folders under it at a new temporary folder, for this process and
    // the processes it starts. Qt reads them when it first needs them, so this comes before the
    // application is made.
    TestHome() {
        namespace fs = std::filesystem;
        Set("HOME", folder_.Path());
        Set("XDG_CONFIG_HOME", folder_ / ".config");
        Set("XDG_CACHE_HOME", folder_ / ".cache");
        Set("XDG_DATA_HOME", folder_ / ".local/share");
        Set("XDG_STATE_HOME", folder_ / ".local/state");
        // Qt wants a runtime folder that only its owner may enter, and makes one in /tmp (with
        // a warning) when there is none.
        const fs::path runtime = folder_ / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        Set("XDG_RUNTIME_DIR", runtime);
#ifdef QUORVANE_BINARY_DIR
        // The shaders the OpenGL driver compiles are kept for every test program in the build
        // tree, not compiled again in each new home: a window's first frame then takes a third
        // less time.
        setenv("MESA_SHADER_CACHE_DIR", QUORVANE_BINARY_DIR "/test-shader-cache", 0);
#endif
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    static void Set(const char* variable, const std::filesystem::path& path) {
        setenv(variable, path.c_str(), 1);
    }

    TempFolder folder_;
};

} // namespace quorvane::test
