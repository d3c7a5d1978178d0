#pragma once

#include "platform/vx/bitmap.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace quorvane::test {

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
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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

// A fresh folder that outsiders may enter, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::all,
                                     std::filesystem::perm_options::add, ignored);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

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
    return "'" + path.string() + "'";
}

} // namespace quorvane::test
