#pragma once

#include "chunk_writer.h"
#include "import/3ds/errors.h"
#include "import/3ds/file.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace quorvane::test {

// A reader loaded from written bytes; the stream lives as long as the reader.
struct LoadedFile {
    explicit LoadedFile(const ChunkWriter& writer) : stream(writer.Stream()) {
        file.LoadFromStream(*stream);
    }
    TChunk3DS& Root() { return *file.Database().RootChunk; }

    std::unique_ptr<TMemoryStream> stream;
    TFile3DS file;
};

// What a call raised: "E3DSError: <message>", "EReadError: <message>", "<other>: <message>",
// or "" when it returned.
inline std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const E3DSError& e) {
        return "E3DSError: " + e.Message();
    } catch (const EReadError& e) {
        return "EReadError: " + e.Message();
    } catch (const EListError& e) {
        return "EListError: " + e.Message();
    } catch (const Exception& e) {
        return "Exception: " + e.Message();
    }
    return "";
}

inline std::string Reader3DSError(const char* message) {
    return std::string("E3DSError: ") + message;
}

inline const std::string kStreamReadError = "EReadError: Stream read error";

} // namespace quorvane::test
