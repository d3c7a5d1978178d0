#pragma once

#include "platform/vx/bitmap.h"
#include "temp_folder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace quorvane::test {

using Bytes = std::vector<uint8_t>;

// A size x size bitmap of valid premultiplied pixels that runs through many alphas, fully
// transparent and opaque ones included; the top-left pixels are opaque (10, 20, 30) and
// half-transparent red (128, 0, 0, 128).
inline std::unique_ptr<TvxBitmap> MakeIcon(int size, uint32_t seed = 1) {
    auto bitmap = std::make_unique<TvxBitmap>(size, size);
    uint32_t state = seed * 2654435761u + 12345u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int y = 0; y < size; ++y) {
        uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < size; ++x) {
            uint8_t* p = row + 4 * x;
            const uint32_t pick = next() % 8;
            const uint32_t a = pick == 0 ? 0 : pick == 1 ? 255 : next() % 256;
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<uint8_t>(next() % (a + 1));
            }
            p[3] = static_cast<uint8_t>(a);
        }
    }
    const uint8_t first[8] = {10, 20, 30, 255, 128, 0, 0, 128};
    std::copy(std::begin(first), std::end(first), bitmap->ScanLine(0));
    return bitmap;
}

// A size x size bitmap of one premultiplied colour.
inline std::unique_ptr<TvxBitmap> MakeUniform(int size, std::array<uint8_t, 4> pixel) {
    auto bitmap = std::make_unique<TvxBitmap>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::copy(pixel.begin(), pixel.end(), bitmap->ScanLine(y) + 4 * x);
        }
    }
    return bitmap;
}

inline std::unique_ptr<TvxBitmap> MakeTransparent(int size) {
    return std::make_unique<TvxBitmap>(size, size);
}

// The straight RGBA bytes of a premultiplied bitmap, rows from the top: colour x 255 / alpha,
// rounded, at most 255; 0 where alpha is 0.
inline std::vector<uint8_t> StraightRgba(const TvxBitmap& bitmap) {
    std::vector<uint8_t> out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* p = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 4) {
            const double a = p[3];
            for (int c = 0; c < 3; ++c) {
                out.push_back(
                    a == 0 ? 0
                           : static_cast<uint8_t>(std::min(255L, std::lround(p[c] * 255.0 / a))));
            }
            out.push_back(p[3]);
        }
    }
    return out;
}

// The RGBA bytes of an image file as Qt reads it (straight alpha).
inline std::vector<uint8_t> ReadRgba(const QImage& image) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<uint8_t> out;
    for (int y = 0; y < rgba.height(); ++y) {
        const uint8_t* row = rgba.constScanLine(y);
        out.insert(out.end(), row, row + 4 * rgba.width());
    }
    return out;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string bytes = ReadWhole(path);
    return {bytes.begin(), bytes.end()};
}

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    WriteWhole(path, {reinterpret_cast<const char*>(data), size});
}

// Bytes written as hexadecimal pairs, spaces allowed between them: "6A 50 20 20".
inline std::vector<uint8_t> HexBytes(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

inline uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

inline uint32_t LittleEndian16(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}

inline uint32_t LittleEndian32(const uint8_t* p) {
    return LittleEndian16(p) | LittleEndian16(p + 2) << 16;
}

struct ToolResult {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command and gathers its standard output and error.
inline ToolResult RunTool(const std::string& command) {
    ToolResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return result;
    }
    std::array<char, 4096> chunk{};
    size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        result.output.append(chunk.data(), n);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    quoted.append(path.string()).append("'");
    return quoted;
}

// What Pillow read from an icon file: what it printed (the sizes the file lists) and the image
// of each size asked for, as straight RGBA bytes, rows from the top.
struct PillowImages {
    ToolResult run;
    std::map<int, std::vector<uint8_t>> rgba;
};

// Has Pillow open an icon file and save its image of each size as a PNG file beside it. select
// is the Python statement that picks the image of a size: each format has its own.
inline PillowImages ReadWithPillow(const std::filesystem::path& icon, const std::vector<int>& sizes,
                                   const std::string& select) {
    std::string script = "import sys\n"
                         "from PIL import Image\n"
                         "im = Image.open(sys.argv[1])\n"
                         "print(sorted(im.info['sizes']))\n"
                         "for size in (";
    for (const int size : sizes) {
        script += std::to_string(size) + ", ";
    }
    script += "):\n    " + select + "\n";
    script += "    im.load()\n"
              "    im.convert('RGBA').save(f'{sys.argv[2]}/pil_{size}.png')\n";
    const auto folder = icon.parent_path();
    WriteWhole(folder / "read.py", script);
    PillowImages images;
    images.run = RunTool("/usr/bin/python3 " + Quoted(folder / "read.py") + " " + Quoted(icon) +
                         " " + Quoted(folder));
    for (const int size : sizes) {
        const auto png = folder / ("pil_" + std::to_string(size) + ".png");
        images.rgba[size] = ReadRgba(QImage(QString::fromStdString(png.string())));
    }
    return images;
}

} // namespace quorvane::test
