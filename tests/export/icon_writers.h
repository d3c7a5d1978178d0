#pragma once

#include "export/icns_writer.h"
#include "export/ico_writer.h"
#include "export/icon_fixture.h"
#include "platform/vx/bitmap.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::test {

// One way the save command writes a file from the 256-pixel preview: the .icns and .ico writers,
// with fixed smaller icons beside it, and the PNG saver.
struct IconWriter {
    std::string extension;
    std::function<void(const TvxBitmap& bitmap256, const std::string& fileName)> save;
};

inline std::vector<IconWriter> IconWriters() {
    struct Icons {
        std::unique_ptr<TvxBitmap> b16 = MakeIcon(16), b32 = MakeIcon(32), b48 = MakeIcon(48),
                                   b64 = MakeIcon(64), b128 = MakeIcon(128);
    };
    const auto icons = std::make_shared<const Icons>();
    return {
        {"icns",
         [icons](const TvxBitmap& b256, const std::string& name) {
             SaveIcnsFile(*icons->b16, *icons->b32, *icons->b48, *icons->b128, b256, name);
         }},
        {"ico",
         [icons](const TvxBitmap& b256, const std::string& name) {
             SaveIcoFile(icons->b16.get(), icons->b32.get(), icons->b48.get(), icons->b64.get(),
                         icons->b128.get(), &b256, name);
         }},
        {"png", [](const TvxBitmap& b256, const std::string& name) { b256.SaveToFile(name, ""); }}};
}

} // namespace quorvane::test
