#pragma once

// The files the save command writes, and their images as readers nobody here wrote decode them.

#include "export/icon_fixture.h"
#include "temp_folder.h"

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane::test {

struct SavedFormat {
    int format;       // its index in the format pop-up
    std::string name; // the file's name
    // A shell command that writes the images of the file named after it as PNG files into the
    // folder {out} stands for.
    std::string decode;
    std::vector<int> sizes; // the sides of its images, ascending
};

inline const std::vector<SavedFormat>& SavedFormats() {
    static const std::vector<SavedFormat> formats = {
        {0, "icon.icns", "icns2png -x -o {out}", {16, 32, 48, 128, 256}},
        {1, "icon.ico", "icotool -x -o {out}", {16, 32, 48, 64, 128, 256}},
        {2,
         "icon.png",
         "/usr/bin/python3 -c \"import sys; from PIL import Image; "
         "Image.open(sys.argv[2]).convert('RGBA').save(sys.argv[1] + '/icon.png')\" {out}",
         {256}},
    };
    return formats;
}

// The images of a saved file, smallest first, as its format's reader decodes them into the
// folder out (which it makes). A reader that fails is a test failure, and gives no images.
inline std::vector<QImage> DecodedImages(const SavedFormat& saved,
                                         const std::filesystem::path& file,
                                         const std::filesystem::path& out) {
    std::filesystem::create_directory(out);
    std::string command = saved.decode;
    command.replace(command.find("{out}"), 5, Quoted(out));
    const ToolResult run = RunTool(command + " " + Quoted(file));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<QImage> images;
    for (const std::string& name : FolderContents(out)) {
        images.emplace_back(QString::fromStdString((out / name).string()));
    }
    std::sort(images.begin(), images.end(),
              [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    return images;
}

} // namespace quorvane::test
